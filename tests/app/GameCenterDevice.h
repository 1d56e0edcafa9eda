#pragma once

// An iPhone signed in to Game Center with an account of the stand-in's Game Center service, for whole-app tests.

#include "framework/tools/system/DeviceInfo.h"
#include "platform/core/Settings.h"
#include "platform/device/DeviceProfile.h"

#include <string>

namespace apptest {

inline void iphoneWithGameCenter(const std::string& account) {
    framework::DeviceInfo::resetForTesting();
    auto profile = *platform::DeviceProfile::preset("iphone");
    profile.language = "en";
    platform::DeviceProfile::setCurrent(profile);
    auto& settings = platform::Settings::instance();
    settings.set("gamecenter.account", account);
    settings.set("gamecenter.secret", account + "-secret");
    settings.set("gamecenter.alias", account + " GC");
}

// The device's Game Center account forgotten (the session's close brings the device profile back).
inline void forgetGameCenter() {
    for (const char* key : {"gamecenter.account", "gamecenter.secret", "gamecenter.alias"}) {
        platform::Settings::instance().erase(key);
    }
}

} // namespace apptest
