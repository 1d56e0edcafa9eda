/*
 * Keeps ratings of players who have fought ranked duels and works out the ranking from those rows
 * when asked. A reported duel goes through record, which computes the new ratings with updated and
 * writes them; rating, entries and answer then read the table. Positions are not stored, so a
 * changed rating needs no renumbering of the others. The order, higher elo first and then smaller
 * id, stands in kBetter, in the index and in the ORDER BY of entries; these must change together,
 * or a player's own position would disagree with the list.
 */
#include "standin/Rankings.h"

#include "standin/BoundedServer.h"
#include "standin/Database.h"
#include "standin/Gateway.h"
#include "standin/JsonReply.h"
#include "standin/LoginActions.h"

#include <algorithm>
#include <cmath>

namespace standin {

namespace {

// Orders the rated players: the best rating first, equal ratings the smaller id first.
constexpr const char* kBetter = "(r.elo > ? OR (r.elo = ? AND r.player_id < ?))";

} // namespace

// The period is raised to at least 1 because answer divides by it. An existing table is left as it
// is, so its ratings carry over.
Rankings::Rankings(Database& db, std::function<std::int64_t()> clock, std::int64_t periodSeconds)
    : db_(db), clock_(std::move(clock)), period_(std::max<std::int64_t>(1, periodSeconds)) {
    db_.execScript(R"(
        CREATE TABLE IF NOT EXISTS player_ratings (
            player_id INTEGER PRIMARY KEY REFERENCES players(id) ON DELETE CASCADE,
            elo INTEGER NOT NULL,
            duels INTEGER NOT NULL
        );
        CREATE INDEX IF NOT EXISTS player_ratings_rank ON player_ratings (elo DESC, player_id);
    )");
}

std::int64_t Rankings::updated(std::int64_t elo, std::int64_t opponent, int result) {
    // The expected score: equal ratings give 0.5, and 1200 against 1000 gives about 0.76. If the
    // 1200 wins it gains 32 * 0.24, rounded to 8; if it loses it drops 32 * 0.76, rounded to 24.
    const double expected = 1.0 / (1.0 + std::pow(10.0, static_cast<double>(opponent - elo) / 400.0));
    const double score = result == 0 ? 1.0 : (result == 1 ? 0.0 : 0.5);
    // A rating stops at 0, so near the bottom a loser can give up fewer points than the winner
    // gains.
    return std::max<std::int64_t>(0, elo + std::llround(kK * (score - expected)));
}

void Rankings::record(const RealtimeReports::Result& result) {
    if (!ranked(result.mode) || result.sides.size() != 2) {
        return;
    }
    db_.transaction([&] {
        // Both new ratings come from the ratings before the duel.
        std::int64_t before[2] = {kComputerElo, kComputerElo};
        bool known[2] = {false, false};
        for (int i = 0; i < 2; ++i) {
            const auto& player = result.sides[static_cast<std::size_t>(i)].player;
            // Such a side keeps kComputerElo in before, so its opponent is still rated against
            // that figure, and no row is written for it.
            if (!player || db_.query("SELECT 1 FROM players WHERE id = ?", {*player}).empty()) {
                continue; // the computer, or a player the stand-in does not hold
            }
            known[i] = true;
            const auto rows = db_.query("SELECT elo FROM player_ratings WHERE player_id = ?", {*player});
            before[i] = rows.empty() ? kStartElo : Database::integer(rows[0][0]);
        }
        for (int i = 0; i < 2; ++i) {
            if (!known[i]) {
                continue;
            }
            const auto& side = result.sides[static_cast<std::size_t>(i)];
            // A first duel inserts the row with duels at 1; a later one hits the primary key,
            // takes the new elo and adds 1 to the count already there.
            db_.run("INSERT INTO player_ratings (player_id, elo, duels) VALUES (?, ?, 1) ON CONFLICT (player_id) "
                    "DO UPDATE SET elo = excluded.elo, duels = duels + 1",
                    {*side.player, updated(before[i], before[1 - i], side.result)});
        }
    });
}

std::optional<Rankings::Rating> Rankings::rating(std::int64_t player) {
    const auto rows = db_.query("SELECT elo, duels FROM player_ratings WHERE player_id = ?", {player});
    if (rows.empty()) {
        return std::nullopt;
    }
    Rating r;
    r.elo = Database::integer(rows[0][0]);
    r.duels = Database::integer(rows[0][1]);
    // One more than the number of players ahead. With ratings 1040 (id 7), 1016 (id 5) and 1016
    // (id 9), player 5 is second and player 9 third.
    r.position = 1 + Database::integer(db_.query(std::string("SELECT COUNT(*) FROM player_ratings r WHERE ") + kBetter,
                                                 {r.elo, r.elo, player})[0][0]);
    return r;
}

nlohmann::json Rankings::entries(std::int64_t offset, std::int64_t count) {
    const auto rows = db_.query("SELECT r.player_id, p.pseudo, p.avatar, r.elo FROM player_ratings r JOIN players p "
                                "ON p.id = r.player_id ORDER BY r.elo DESC, r.player_id LIMIT ? OFFSET ?",
                                {count, offset});
    nlohmann::json list = nlohmann::json::array();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        list.push_back({{"id", Database::integer(rows[i][0])},
                        {"pseudo", Database::text(rows[i][1])},
                        {"classement", offset + static_cast<std::int64_t>(i) + 1},
                        {"avatar", Database::text(rows[i][2])},
                        {"avatarPortail", ""},
                        {"elo", Database::integer(rows[i][3])}});
    }
    return list;
}

nlohmann::json Rankings::answer(std::int64_t player) {
    const std::optional<Rating> own = rating(player);
    nlohmann::json neighbourhood = nullptr;
    if (own) {
        // Position 15 gives first = 4 and a count of 21, so places 5 to 25; position 3 is cut at
        // the top and gives first = 0 and a count of 13, so places 1 to 13.
        const std::int64_t first = std::max<std::int64_t>(0, own->position - 1 - kNeighbours);
        neighbourhood = entries(first, own->position - first + kNeighbours);
    }
    const std::int64_t now = clock_();
    // The result is later than now even on an exact multiple: with a period of 3600, both 7200 and
    // 7250 give 10800.
    return {{"success", true},
            {"classements", {neighbourhood, entries(0, kTop)}},
            {"myPosition", own ? own->position : 0},
            {"time", (now / period_ + 1) * period_}};
}

void Rankings::install(Gateway& gateway, SessionStore& sessions) {
    gateway.registerAction("History_getClassements", [this, &sessions](const Gateway::Call& call) {
        const auto player = LoginActions::sessionPlayer(sessions, call.sessionId);
        return player ? answer(*player) : LoginActions::sessionLost();
    });
}

void Rankings::registerControl(BoundedServer& server) {
    // At most 18 digits are matched, so std::stoll cannot overflow on the id.
    server.Get(R"(/_control/ratings/([0-9]{1,18}))", [this](const httplib::Request& req, httplib::Response& res) {
        const auto r = rating(std::stoll(req.matches[1]));
        if (!r) {
            JsonReply::sendError(res, 404, "not_rated", "the player has played no ranked duel");
            return;
        }
        JsonReply::send(res, 200, {{"elo", r->elo}, {"duels", r->duels}, {"position", r->position}});
    });
}

} // namespace standin
