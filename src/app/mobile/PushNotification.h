#pragma once

#include "framework/mobile/push/IPushNotification.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace app {

// The app's notifications: registers the device for the player, takes each remote notification (the one that
// opened the app, and those that come while it runs, held back until the home screen shows), fetches its content
// when it carries only its ids, and then shows an alert, offers to open a web address or runs a server action whose
// answer may name allowed client operations. It also mirrors the server's lists of local notifications.
class PushNotification final : public framework::IPushNotification,
                               public std::enable_shared_from_this<PushNotification> {
public:
    static constexpr const char* ACTION_PAYLOAD = "Notification_getNotificationPayload";
    static constexpr const char* ACTION_LOCAL = "Notification_getLocalNotifications";
    static constexpr const char* ERROR_PREFIX = "ERROR PUSH REMOTE NOTIFICATION => ";
    // A notification that makes no sense is logged with this and dropped, never raised.
    static constexpr const char* DROPPED_PREFIX = "PUSH NOTIFICATION DROPPED => ";

    // The notification that opened the app (a launch argument with "aps"), until a PushNotification handles it.
    static nlohmann::json openerNotificationPayload;

    // Call start() once it is owned by a shared pointer.
    PushNotification(std::string registerUrl, std::string jid);
    // Registers the device and handles the notification that opened the app.
    void start();

    // A notification while the app runs: at once on the home screen, else held until the home screen is built.
    void handleNotificationWhileRunning(const nlohmann::json& data);
    // Handles the held notifications in arrival order (the home screen calls it each time it is built).
    void handleDelayedNotifications();
    // A notification with its "message" is its own content; otherwise the content is asked for by its ids.
    void getNotificationPayloadFromServer(const nlohmann::json& data);

    // Cancels every local notification, then asks the server for the list to schedule.
    void scheduleLocalNotifications();
    void handleNotificationsList(const nlohmann::json& datas) override;

    const std::vector<nlohmann::json>& delayedNotification() const { return delayed_; }
    // The latest one started (one per login), or null.
    static std::shared_ptr<PushNotification> current();
    static void resetForTesting();

private:
    void handleContent(const nlohmann::json& content);
    void runServerAction(const nlohmann::json& content);

    std::string registerUrl_;
    std::string jid_;
    std::vector<nlohmann::json> delayed_;
};

} // namespace app
