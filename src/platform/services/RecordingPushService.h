#pragma once

#include "platform/services/FakeService.h"
#include "platform/services/PushService.h"

#include <map>
#include <string>

namespace platform {

// Notifications for tests: the calls are logged, the handler given at registration is kept so that a test can
// deliver a payload as the device would, and the scheduled local notifications are kept by id.
class RecordingPushService final : public PushService, public FakeService {
public:
    void registerDevice(const std::string& registerUrl, const std::string& playerId, Handler handler) override {
        called("registerDevice", {registerUrl, playerId});
        handler_ = std::move(handler);
    }
    void scheduleLocal(const nlohmann::json& entry) override {
        called("scheduleLocal", {entry});
        scheduled[entry.value("id", nlohmann::json()).dump()] = entry;
    }
    void cancelLocal(const nlohmann::json& id) override {
        called("cancelLocal", {id});
        scheduled.erase(id.dump());
    }
    void cancelAllLocal() override {
        called("cancelAllLocal");
        scheduled.clear();
    }

    // A notification arrives while the app runs; false when no one registered.
    bool deliver(const nlohmann::json& payload) {
        if (!handler_) {
            return false;
        }
        handler_(payload);
        return true;
    }

    // By id (as JSON text).
    std::map<std::string, nlohmann::json> scheduled;

private:
    Handler handler_;
};

} // namespace platform
