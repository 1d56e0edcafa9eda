#pragma once

#include "platform/services/ServiceProvider.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

namespace platform {

// The device's notifications: registration for remote (push) notifications, whose payloads reach the app while it
// runs, and the scheduler of local notifications by id.
class PushService {
public:
    using Handler = std::function<void(const nlohmann::json& payload)>;

    virtual ~PushService() = default;

    static ServiceProvider<PushService>& provider();
    // The service of the run (the desktop one, which has no notifications, unless another was installed).
    static std::shared_ptr<PushService> current();

    // Subscribes the device for the player at the registration address; each notification received while the app
    // runs goes to `handler`. A failure to register is told as platform::Error.
    virtual void registerDevice(const std::string& registerUrl, const std::string& playerId, Handler handler) = 0;
    // A local notification under its "id", with the fields of the entry (title, body, fire time ...).
    virtual void scheduleLocal(const nlohmann::json& entry) = 0;
    virtual void cancelLocal(const nlohmann::json& id) = 0;
    virtual void cancelAllLocal() = 0;
};

} // namespace platform
