#pragma once

#include "platform/services/FakeService.h"
#include "platform/services/PushService.h"

#include <map>
#include <memory>
#include <string>

namespace platform {

// Notifications for tests: the calls are logged; the events given at registration are kept so that a test can
// deliver a notification (or a new address) as the device would; `held` is the address a registration answers at
// once, `launch` the notification the app was started from; the scheduled local notifications are kept by id.
class RecordingPushService final : public PushService,
                                   public FakeService,
                                   public std::enable_shared_from_this<RecordingPushService> {
public:
    std::string registerDevice(Form form, const std::string& senderId, Events events) override {
        called("registerDevice", {form == Form::Apple ? "apple" : "google", senderId});
        events_ = std::move(events);
        return held;
    }
    void unregisterDevice() override { called("unregisterDevice"); }
    void takeLaunchNotification(Form, std::function<void(const nlohmann::json&)> done) override {
        called("takeLaunchNotification");
        answerLater(weak_from_this(), 0, [this, done = std::move(done)] {
            done(launch);
            launch = nullptr;
        });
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
    void setLocalFallback(LocalFallback fallback) override { fallback_ = std::move(fallback); }

    // A notification arrives while the app runs, in the Apple form; false when no one registered.
    bool deliver(const nlohmann::json& notification) {
        if (!events_.notification) {
            return false;
        }
        events_.notification(notification);
        return true;
    }
    // The same in the Google form.
    bool deliverMessage(const std::string& payload) {
        if (!events_.message) {
            return false;
        }
        events_.message(payload);
        return true;
    }
    // The layer learns a (new) address.
    bool giveAddress(const std::string& address) {
        if (!events_.address) {
            return false;
        }
        events_.address(address);
        return true;
    }

    std::string held;
    nlohmann::json launch;
    // By id (as JSON text).
    std::map<std::string, nlohmann::json> scheduled;

private:
    Events events_;
    LocalFallback fallback_;
};

} // namespace platform
