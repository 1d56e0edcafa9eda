#pragma once

#include "platform/services/LocalNotifications.h"
#include "platform/services/PushService.h"

#include <map>
#include <string>

namespace platform {

// A desktop without our push layer: nothing registers and no remote notification comes. Local notifications are
// shown when due, through the desktop's notification service or the app's alert.
class DesktopPushService final : public PushService {
public:
    std::string registerDevice(Form form, const std::string& senderId, Events events) override;
    void unregisterDevice() override {}
    void takeLaunchNotification(Form form, std::function<void(const nlohmann::json&)> done) override;
    void scheduleLocal(const nlohmann::json& entry) override { local_.schedule(entry); }
    void cancelLocal(const nlohmann::json& id) override { local_.cancel(id); }
    void cancelAllLocal() override { local_.cancelAll(); }
    void setLocalFallback(LocalFallback fallback) override { local_.setFallback(std::move(fallback)); }

    std::map<std::string, nlohmann::json> scheduled() const { return local_.scheduled(); }

private:
    LocalNotifications local_;
};

} // namespace platform
