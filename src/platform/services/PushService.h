#pragma once

#include "platform/services/ServiceProvider.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

namespace platform {

// The device's notifications: our push layer, which registers the device and brings the notifications sent to it
// (in the Apple form a record with "aps", in the Google form a text of "key:value" pieces joined by ","), and the
// scheduler of local notifications by id.
class PushService {
public:
    enum class Form { Apple, Google };

    struct Events {
        // The device's push address, each time the layer learns a new one (the first, or a changed one).
        std::function<void(const std::string& address)> address;
        // A notification that came while the app runs: the Apple form's record.
        std::function<void(const nlohmann::json& notification)> notification;
        // The same in the Google form: the payload text.
        std::function<void(const std::string& payload)> message;
        // A failure of the layer (the app goes on without push): only told.
        std::function<void(const std::string& status)> status;
    };
    using LocalFallback = std::function<void(const std::string& title, const std::string& body)>;

    virtual ~PushService() = default;

    static ServiceProvider<PushService>& provider();
    // The service of the run: our push layer at the setting "push.url" when it is set, else the desktop one
    // (no push), unless another was installed.
    static std::shared_ptr<PushService> current();

    // Registers the device in the form; gives the address it holds from an earlier registration (empty when the
    // address is still to come through `events.address`). Events come on later turns of the loop.
    virtual std::string registerDevice(Form form, const std::string& senderId, Events events) = 0;
    // No notification comes any more.
    virtual void unregisterDevice() = 0;
    // The notification the app was started from, in the form, once; null when there is none. Called on a later
    // turn of the loop.
    virtual void takeLaunchNotification(Form form, std::function<void(const nlohmann::json& notification)> done) = 0;

    // A local notification under its "id", with the fields of the entry (title, body, fire time ...).
    virtual void scheduleLocal(const nlohmann::json& entry) = 0;
    virtual void cancelLocal(const nlohmann::json& id) = 0;
    virtual void cancelAllLocal() = 0;
    // Where a due local notification goes when the desktop has no notification service: the app's own alert.
    virtual void setLocalFallback(LocalFallback fallback) = 0;
};

} // namespace platform
