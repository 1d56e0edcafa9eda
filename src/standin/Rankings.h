#pragma once

#include "standin/RealtimeReports.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>

namespace standin {

class BoundedServer;
class Database;
class Gateway;
class SessionStore;

// The overall ranking by rating points, in the table `player_ratings` keyed by player id. Every ranked duel the
// real-time server reports ("pve" and "pvp"; challenges between friends are not ranked) moves both sides' ratings
// by the Elo rule; the computer plays at kComputerElo and keeps it. A player enters the ranking with its first
// ranked duel. Positions order the rated players by rating, equal ratings the smaller id first.
//
//     Rankings rankings(db, clock, 3600);
//     rankings.record(result);                      // a reported duel
//     rankings.rating(player)->elo;
//     json answer = rankings.answer(player);        // "History_getClassements"
//
// "History_getClassements": {"success", "classements": [the player's neighbourhood (kNeighbours either side of
// its row) or null before it is rated, the first kTop], "myPosition" (0 unrated), "time": the next recomputation,
// the next multiple of the recomputation period on the stand-in's clock}. Entries: {"id", "pseudo", "classement",
// "avatar", "avatarPortail", "elo"}.
// Control route for tests: GET /_control/ratings/ID {"elo", "duels", "position"} (404 before the first ranked duel).
class Rankings {
public:
    static constexpr std::int64_t kStartElo = 1000;
    static constexpr std::int64_t kComputerElo = 1000;
    static constexpr int kK = 32;
    static constexpr std::int64_t kTop = 30;
    static constexpr std::int64_t kNeighbours = 10;

    struct Rating {
        std::int64_t elo = kStartElo;
        std::int64_t duels = 0;
        std::int64_t position = 0; // 1 is the first
    };

    // `periodSeconds`: how often the ranking is said to be recomputed (at least 1).
    Rankings(Database& db, std::function<std::int64_t()> clock, std::int64_t periodSeconds);

    static bool ranked(const std::string& mode) { return mode == "pve" || mode == "pvp"; }
    // The rating after a duel against `opponent` (0 won, 1 lost, 2 draw).
    static std::int64_t updated(std::int64_t elo, std::int64_t opponent, int result);

    void record(const RealtimeReports::Result& result);
    std::optional<Rating> rating(std::int64_t player);
    nlohmann::json answer(std::int64_t player);

    void install(Gateway& gateway, SessionStore& sessions);
    void registerControl(BoundedServer& server);

private:
    nlohmann::json entries(std::int64_t offset, std::int64_t count);

    Database& db_;
    std::function<std::int64_t()> clock_;
    std::int64_t period_;
};

} // namespace standin
