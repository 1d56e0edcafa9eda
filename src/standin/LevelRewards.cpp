/*
 * Pays a player once for each level it has reached, and keeps the paid levels as rows of a table
 * in the players' database. The gateway action finds the player through its session and calls
 * reward(), which derives the level from the player's experience, records the unpaid levels,
 * credits the cash and refills the energy in one transaction. The answer is built after those
 * changes, so it shows the new balances.
 */
#include "standin/LevelRewards.h"

#include "standin/Database.h"
#include "standin/Gateway.h"
#include "standin/LoginActions.h"
#include "standin/Players.h"
#include "standin/SessionStore.h"

namespace standin {
namespace {

using json = nlohmann::json;

// The primary key allows one row for a player and level, which backs the rule that a level pays
// once.
constexpr const char* kSchema = R"(
    CREATE TABLE IF NOT EXISTS level_rewards (
        player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
        niveau INTEGER NOT NULL,
        PRIMARY KEY (player_id, niveau)
    );
)";

} // namespace

LevelRewards::LevelRewards(Players& players) : players_(players) {
    players_.database().execScript(kSchema);
}

json LevelRewards::reward(std::int64_t player) {
    // Stays null when the transaction returns early (unknown player or nothing due); install()
    // turns that into {"success": false}.
    json answer;
    Database& db = players_.database();
    db.transaction([&] {
        const std::optional<Players::Player> p = players_.find(player);
        if (!p) {
            return;
        }
        const std::int64_t level = players_.level(p->xp).niveau;
        std::int64_t due = 0;
        // Goes through the whole range, not just the last level: a player first seen at level 4
        // has 2, 3 and 4 due, so three rows are written and 60 crystals paid at the default of 20.
        // A second call finds the rows and pays nothing.
        for (std::int64_t n = 2; n <= level; ++n) {
            if (db.query("SELECT 1 FROM level_rewards WHERE player_id = ? AND niveau = ?", {player, n}).empty()) {
                db.run("INSERT INTO level_rewards (player_id, niveau) VALUES (?, ?)", {player, n});
                ++due;
            }
        }
        if (due == 0) {
            return;
        }
        // A missing, non-integer or negative value falls back to kDefaultCash; 0 is accepted and
        // pays no cash.
        const json perLevel = players_.defines().value("LEVEL_UP_REWARD_CASH", json());
        const std::int64_t cash =
            due * (perLevel.is_number_integer() && perLevel.get<std::int64_t>() >= 0 ? perLevel.get<std::int64_t>()
                                                                                     : kDefaultCash);
        players_.credit(player, cash, 0);
        players_.refillEnergy(player, 0);
        // Read again, because p was taken before the credit and the refill.
        const Players::Player after = players_.settled(*players_.find(player));
        answer = {
            {"success", true},
            {"new_level", level},
            {"rewards", json::array({{{"type", "refill_pe"}}, {{"type", "cash"}, {"amount", cash}}})},
            {"cash", after.cash},
            {"coins", after.coins},
            {"energyInfos", {{"pe", after.energy}, {"pe_max", after.energyMax}, {"pe_regen", after.energyRegen}}}};
    });
    return answer;
}

void LevelRewards::install(Gateway& gateway, SessionStore& sessions) {
    gateway.registerAction("Player_rewardOnNewLevel", [this, &sessions](const Gateway::Call& call) {
        const std::optional<std::int64_t> player = LoginActions::sessionPlayer(sessions, call.sessionId);
        if (!player || !players_.exists(*player)) {
            return LoginActions::sessionLost();
        }
        json answer = reward(*player);
        return answer.is_null() ? json{{"success", false}} : answer;
    });
}

} // namespace standin
