#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace standin {

class DataStore;
class Gateway;

// The actions of the app's shell around its screens: "Load_log_page" (each screen shown, kept with its time in the
// record "pageLog"), "Load_getStoresUrl" (the store addresses of the record "storesUrl") and "Game_tick" (the
// record "tickPanels"), "Load_open_params" (the pairs of launch links, kept in the record "openParams") and
// the record "dailyBonus" (DailyBonuses answers "DailyBonus_query" with it without a player),
// "Notification_getNotificationPayload" (a notification's content by its id, record "notificationPayloads") and
// "Notification_getLocalNotifications" (record "localNotifications").
class ShellActions {
public:
    // The page log keeps the latest entries only.
    static constexpr std::size_t kMaxPageLog = 500;

    // `ticked` hears the session of every "Game_tick": the app that sends it is running.
    static void install(Gateway& gateway, DataStore& data, std::function<void(const std::string& sessionId)> ticked);
};

} // namespace standin
