/*
 * Registers the small actions of the app that need no player, answered from records of the
 * DataStore. install() sets the records' defaults and adds handlers that read them at call time,
 * so a changed record shows in the next answer. A record of an unexpected JSON type counts as
 * empty. The handlers hold `data` by reference, so it must outlive the gateway's use of them.
 */
#include "standin/ShellActions.h"

#include "standin/DataStore.h"
#include "standin/Gateway.h"

#include <chrono>

namespace standin {

void ShellActions::install(Gateway& gateway, DataStore& data,
                           std::function<void(const std::string& sessionId)> ticked) {
    data.setDefault("pageLog", nlohmann::json::array());
    data.setDefault("storesUrl", {{"ios", "https://apps.example.invalid/dozuzezo"},
                                  {"android", "https://play.example.invalid/dozuzezo"}});

    gateway.registerAction("Load_log_page", [&data](const Gateway::Call& call) {
        if (call.params.empty() || !call.params[0].is_string()) {
            throw Gateway::Error("bad_params", "Load_log_page needs the page name");
        }
        nlohmann::json log = data.get("pageLog");
        if (!log.is_array()) {
            log = nlohmann::json::array();
        }
        const auto now =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        log.push_back({{"page", call.params[0]}, {"time", now}});
        // Drops from the front, where the oldest entries are: 501 entries lose one. A record that
        // was set longer is cut to the limit in one go.
        if (log.size() > kMaxPageLog) {
            log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(log.size() - kMaxPageLog));
        }
        // `log` is a local value, so the new entry counts only once it is set back.
        data.set("pageLog", log);
        return nlohmann::json{{"success", true}};
    });

    // The server's panels and the number of connected players, as the record "tickPanels" holds them.
    data.setDefault("tickPanels", {{"display", nlohmann::json::array()}});
    gateway.registerAction("Game_tick", [&data, ticked = std::move(ticked)](const Gateway::Call& call) {
        // An empty std::function would throw when called, so the listener is optional.
        if (ticked) {
            ticked(call.sessionId);
        }
        nlohmann::json tick = data.get("tickPanels");
        return tick.is_object() ? tick : nlohmann::json::object();
    });

    // The pairs of launch links, kept in the record "openParams" as they came (the latest value of each key).
    data.setDefault("openParams", nlohmann::json::object());
    gateway.registerAction("Load_open_params", [&data](const Gateway::Call& call) {
        if (call.params.empty() || !call.params[0].is_object()) {
            throw Gateway::Error("bad_params", "Load_open_params needs the record of pairs");
        }
        nlohmann::json kept = data.get("openParams");
        if (!kept.is_object()) {
            kept = nlohmann::json::object();
        }
        // Merges instead of replacing: {"a": 1, "b": 2} kept and {"b": 3} received leave {"a": 1,
        // "b": 3}.
        for (auto it = call.params[0].begin(); it != call.params[0].end(); ++it) {
            kept[it.key()] = it.value();
        }
        data.set("openParams", kept);
        return nlohmann::json{{"success", true}, {"internalCalls", nlohmann::json::array()}};
    });

    // The daily bonus asked without a logged-in player (DailyBonuses answers it): whether a reward waits and when to
    // ask again (server seconds).
    data.setDefault("dailyBonus", {{"success", false}, {"next_check", 0}});

    // The content of each notification by its id (record "notificationPayloads"), and the list of local
    // notifications to schedule (record "localNotifications").
    data.setDefault("notificationPayloads", nlohmann::json::object());
    gateway.registerAction("Notification_getNotificationPayload", [&data](const Gateway::Call& call) {
        // Null, objects and arrays cannot name a notification; strings, numbers and booleans go
        // on.
        if (call.params.empty() || call.params[0].is_null() || call.params[0].is_object() ||
            call.params[0].is_array()) {
            throw Gateway::Error("bad_params", "Notification_getNotificationPayload needs the notification's id");
        }
        const nlohmann::json& id = call.params[0];
        // The number 12 and the string "12" reach the same payload. Dumping a string would put
        // quotes into the key.
        const std::string key = id.is_string() ? id.get<std::string>() : id.dump();
        nlohmann::json payloads = data.get("notificationPayloads");
        // An unknown id is answered with an empty object, not an error.
        if (!payloads.is_object() || !payloads.contains(key)) {
            return nlohmann::json::object();
        }
        return payloads[key];
    });
    data.setDefault("localNotifications",
                    {{"addNotifications", nlohmann::json::array()}, {"removeNotifications", nlohmann::json::array()}});
    // Takes no parameters and does not change the record, so asking again gives the same lists
    // until the record is set anew.
    gateway.registerAction("Notification_getLocalNotifications", [&data](const Gateway::Call&) {
        nlohmann::json list = data.get("localNotifications");
        return list.is_object() ? list : nlohmann::json::object();
    });

    // Like the tick and the local notifications, answers an empty object when the record is not an
    // object.
    gateway.registerAction("Load_getStoresUrl", [&data](const Gateway::Call&) {
        nlohmann::json stores = data.get("storesUrl");
        return stores.is_object() ? stores : nlohmann::json::object();
    });
}

} // namespace standin
