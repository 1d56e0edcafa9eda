/*
 * Builds a player's set of chests, gives one away and sells the others one by one. The free
 * request spends energy, shuffles the contents, draws a reward and stores the remainder in the
 * player's single row, replacing any earlier set. A paid request must name the stored set and
 * draws from what its row still holds. Both requests draw through give() and run in one database
 * transaction, so the payment, the reward and the stored list change together.
 */
#include "standin/ChestShop.h"

#include "content/GameContent.h"
#include "standin/BoosterShop.h"
#include "standin/Database.h"
#include "standin/Gateway.h"
#include "standin/LoginActions.h"
#include "standin/Players.h"
#include "standin/SessionStore.h"

#include "platform/core/JsonText.h"

#include <algorithm>
#include <string>
#include <vector>

namespace standin {
namespace {

using json = nlohmann::json;

constexpr std::int64_t kCrystals[] = {10, 20, 50};

json energyRecord(const Players::Player& p) {
    return {{"pe", p.energy}, {"pe_max", p.energyMax}, {"pe_regen", p.energyRegen}};
}

} // namespace

ChestShop::ChestShop(Database& db, Players& players, BoosterShop& boosters)
    : db_(db), players_(players), boosters_(boosters) {
    // The player's latest set: what its chests still hold.
    db_.execScript(R"(
        CREATE TABLE IF NOT EXISTS player_chests (
            player_id INTEGER PRIMARY KEY REFERENCES players(id) ON DELETE CASCADE,
            set_id INTEGER NOT NULL,
            contents TEXT NOT NULL
        );
    )");
}

// Call it inside the caller's transaction: it changes the player's holdings and `left`, but
// storing the shortened `left` is up to the caller.
std::optional<json> ChestShop::give(std::int64_t player, json& left) {
    const bool holding = boosters_.pending(player).has_value();
    std::vector<std::size_t> open;
    // Indices are collected instead of contents, so the draw can be mapped back to `left`. With a
    // booster pending and contents card, cash, booster, cash, `open` becomes 1 and 3, and a pick
    // of 1 gives the content at index 3.
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (!holding || left[i]["type"] == "cash") {
            open.push_back(i);
        }
    }
    if (open.empty()) {
        return std::nullopt;
    }
    const std::size_t at = open[static_cast<std::size_t>(boosters_.pick(open.size()))];
    json reward = left[at];
    const std::int64_t value = reward["value"].get<std::int64_t>();
    if (reward["type"] == "cash") {
        players_.credit(player, value, 0);
    } else {
        const std::optional<json> held =
            reward["type"] == "card" ? boosters_.holdCard(player, value) : boosters_.holdDraw(player, value);
        // Leaving before the erase keeps the content in `left`, so a card or booster that could
        // not be held stays available for a later chest.
        if (!held) {
            return std::nullopt;
        }
        reward["boosterInfos"] = *held;
    }
    left.erase(at);
    return reward;
}

json ChestShop::prepare(std::int64_t player) {
    json answer;
    db_.transaction([&] {
        // Energy goes first: without a point nothing is drawn, and the earlier set's row stays as
        // it was.
        if (!players_.spendEnergy(player, 1)) {
            answer = {{"result", false}, {"energy_infos", energyRecord(players_.settled(*players_.find(player)))}};
            return;
        }
        // Three crystal amounts, two first-level cards and a booster, in an order of the draw.
        std::vector<std::int64_t> firstLevel;
        for (const auto& [key, card] : players_.content().cartes().items()) {
            // A card without "niveau" counts as first level; one whose id is not a whole number is
            // left out, as the id is later read as an integer.
            if (card.value("niveau", 1) == 1 && card["id"].is_number_integer()) {
                firstLevel.push_back(card["id"].get<std::int64_t>());
            }
        }
        const json& boosters = players_.content().boosters();
        json contents = json::array();
        for (std::int64_t crystals : kCrystals) {
            contents.push_back({{"type", "cash"}, {"value", crystals}});
        }
        // The two draws are independent, so the same card can fill both chests. Without any
        // first-level card, or without boosters below, the set is just smaller.
        for (int i = 0; i < 2 && !firstLevel.empty(); ++i) {
            contents.push_back({{"type", "card"}, {"value", firstLevel[boosters_.pick(firstLevel.size())]}});
        }
        if (!boosters.empty()) {
            contents.push_back({{"type", "booster"}, {"value", boosters[boosters_.pick(boosters.size())]["id"]}});
        }
        // Fisher-Yates shuffle: with six contents, index 5 swaps with one of 0 to 5, then index 4
        // with one of 0 to 4, down to index 1. A content may swap with itself, which an even
        // shuffle needs.
        for (std::size_t i = contents.size(); i > 1; --i) {
            std::swap(contents[i - 1], contents[static_cast<std::size_t>(boosters_.pick(i))]);
        }
        // A copy, because the answer's "contenu" shows the whole set, including the free reward,
        // while the row keeps only what is still to be given.
        json left = contents;
        const std::optional<json> reward = give(player, left);
        const auto last = db_.query("SELECT set_id FROM player_chests WHERE player_id = ?", {player});
        // Set ids count up per player from 1. After set 4 comes set 5, and a paid request that
        // still names 4 is refused.
        const std::int64_t id = last.empty() ? 1 : Database::integer(last[0][0]) + 1;
        db_.run("INSERT OR REPLACE INTO player_chests (player_id, set_id, contents) VALUES (?, ?, ?)",
                {player, id, left.dump()});
        answer = {{"result", true},
                  {"shouldDisplayAd", false},
                  {"energy_infos", energyRecord(players_.settled(*players_.find(player)))},
                  {"coffre_infos", {{"id", id}, {"reward", reward ? *reward : json()}, {"contenu", contents}}}};
    });
    return answer;
}

json ChestShop::openPaid(std::int64_t player, const json& params) {
    const bool whole = params.is_array() && !params.empty() && params[0].is_number_integer();
    json answer = {{"success", false}, {"error", {{"type", "message"}, {"key", "_ERREUR_GENERALE"}}}};
    db_.transaction([&] {
        const auto rows = db_.query("SELECT set_id, contents FROM player_chests WHERE player_id = ?", {player});
        // `whole` is tested first, so params[0] is read only once it is known to exist and to be
        // an integer.
        if (!whole || rows.empty() || Database::integer(rows[0][0]) != params[0].get<std::int64_t>()) {
            return;
        }
        std::optional<json> left = platform::JsonText::tryDecode(Database::text(rows[0][1]));
        const json price = players_.defines().value("COFFRE_PRIX_PLIX", json());
        // A missing price define arrives here as null and refuses the purchase; a price of 0 is
        // accepted.
        if (!left || !left->is_array() || !price.is_number_integer() || price.get<std::int64_t>() < 0) {
            return;
        }
        const bool holding = boosters_.pending(player).has_value();
        const bool crystalsLeft =
            std::any_of(left->begin(), left->end(), [](const json& content) { return content["type"] == "cash"; });
        // Checked before the payment: a pending booster blocks cards and boosters, so without
        // crystals left there would be nothing to give.
        if (left->empty() || (holding && !crystalsLeft)) {
            answer["error"]["key"] = left->empty() ? "_ERREUR_GENERALE" : "_BOUTIQUE_BOOSTERS_EN_COURS";
            return;
        }
        if (!players_.spend(player, price.get<std::int64_t>(), 0)) {
            answer = {{"success", false}, {"error", {{"type", "currency"}, {"currency", "coins"}}}};
            return;
        }
        const std::optional<json> reward = give(player, *left);
        if (!reward) {
            // Nothing to give: the payment is undone with the transaction.
            throw Gateway::Error("chest_empty", "No chest of the set can be given");
        }
        db_.run("UPDATE player_chests SET contents = ? WHERE player_id = ?", {left->dump(), player});
        const Players::Player now = *players_.find(player);
        answer = {{"success", true}, {"playerInfos", {{"coins", now.coins}, {"cash", now.cash}}}, {"contenu", *reward}};
    });
    return answer;
}

// The handlers keep `this` and a reference to `sessions`, so both must outlive the gateway's use
// of them. The exists() check matters because prepare() and openPaid() dereference the result of
// find() unchecked.
void ChestShop::install(Gateway& gateway, SessionStore& sessions) {
    gateway.registerAction("Coffres_getCoffre", [this, &sessions](const Gateway::Call& call) {
        const std::optional<std::int64_t> player = LoginActions::sessionPlayer(sessions, call.sessionId);
        return player && players_.exists(*player) ? prepare(*player) : LoginActions::sessionLost();
    });
    gateway.registerAction("Coffres_ouvrir_coffre", [this, &sessions](const Gateway::Call& call) {
        const std::optional<std::int64_t> player = LoginActions::sessionPlayer(sessions, call.sessionId);
        return player && players_.exists(*player) ? openPaid(*player, call.params) : LoginActions::sessionLost();
    });
}

} // namespace standin
