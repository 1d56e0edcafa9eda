#pragma once

#include "platform/services/PushService.h"

#include <map>
#include <string>

namespace platform {

// A desktop has no push service: nothing registers and no remote notification comes. Local notifications are kept
// in memory for the run (a desktop shows none), so that what the app scheduled can be looked at.
class DesktopPushService final : public PushService {
public:
    void registerDevice(const std::string& registerUrl, const std::string& playerId, Handler handler) override;
    void scheduleLocal(const nlohmann::json& entry) override;
    void cancelLocal(const nlohmann::json& id) override;
    void cancelAllLocal() override { scheduled_.clear(); }

    const std::map<std::string, nlohmann::json>& scheduled() const { return scheduled_; }

private:
    std::map<std::string, nlohmann::json> scheduled_;
};

} // namespace platform
