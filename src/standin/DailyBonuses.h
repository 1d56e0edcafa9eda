#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>

namespace standin {

class BoundedServer;
class DataStore;
class Gateway;
class Players;
class SessionStore;

// The daily bonus of each player: the last day (server days, UTC) a reward was claimed and how many days in a row
// led up to it, in the table `daily_bonus` keyed by the player.
//
//   "DailyBonus_query" []  the daily block (see block); without a logged-in player the control record "dailyBonus"
//   "DailyBonus_get" []    today's reward credited once: {"success": true}; claimed already {"success": false,
//                          "error": {"type": "message", "key": "_DAILY_BONUS_DEJA_RECU"}}
//
// A player without a claim yet has day 1 waiting.
//
// Control route (tests): POST /_control/players/ID/daily {"last_day": days from today (0 today, -1 yesterday ...),
// "consecutive_days": n >= 1} sets the player's series.
//
// Rewards: day d of the series gets "DAILY_BONUS_REWARDS"[d - 1] crystals (the fifth entry from the fifth day on),
// every fifth day adds "DAILY_BONUS_BONUS5"; both are defines with the defaults below.
class DailyBonuses {
public:
    static constexpr std::int64_t kDaySeconds = 86400;
    static constexpr std::int64_t kDefaultRewards[] = {10, 15, 20, 25, 30};
    static constexpr std::int64_t kDefaultBonus5 = 50;

    explicit DailyBonuses(Players& players);

    // The daily block of the player now: "success" (a reward waits), "next_check" (the start of the next day),
    // "consecutive_days" (today's day in the series, counting today), "dailyRewards", "daily", "bonus" (fifth days
    // only) and "bonus5".
    nlohmann::json block(std::int64_t player);
    // Credits today's reward in one transaction; false when it was claimed today already.
    bool claim(std::int64_t player);

    // The player's series {"last_day": the last claim in days from today, "consecutive_days": days in a row up to
    // it}; throws std::invalid_argument on another shape.
    void setSeries(std::int64_t player, const nlohmann::json& series);
    static void checkSeries(const nlohmann::json& series);

    void install(Gateway& gateway, DataStore& data, SessionStore& sessions);
    void registerControl(BoundedServer& server);

private:
    struct Today {
        std::int64_t day = 0;
        std::int64_t consecutive = 1;
        bool claimed = false;
    };
    Today today(std::int64_t player);
    std::int64_t reward(std::int64_t day) const;
    std::int64_t bonus5() const;

    Players& players_;
};

} // namespace standin
