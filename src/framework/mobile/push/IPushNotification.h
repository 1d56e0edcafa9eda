#pragma once

#include <nlohmann/json.hpp>

namespace framework {

// What server answers ask of the push and local notification service.
class IPushNotification {
public:
    virtual ~IPushNotification() = default;

    // A "localNotifications" record: schedules the entries of its "addNotifications" and cancels those of its
    // "removeNotifications".
    virtual void handleNotificationsList(const nlohmann::json& list) = 0;
};

} // namespace framework
