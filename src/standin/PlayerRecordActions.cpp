/*
 * Answers the app's questions about a player's balances and energy, and sells an energy refill.
 * Each handler starts from the session's player after Players::settled has added the energy
 * regained with time. The purchase itself runs in Players::refillEnergy, and the handler turns its
 * outcome into the answer.
 */
#include "standin/PlayerRecordActions.h"

#include "standin/Gateway.h"
#include "standin/LoginActions.h"
#include "standin/Players.h"
#include "standin/SessionStore.h"

namespace standin {
namespace {

using json = nlohmann::json;

json energyRecord(const Players::Player& p) {
    return {{"pe", p.energy}, {"pe_max", p.energyMax}, {"pe_regen", p.energyRegen}};
}

} // namespace

void PlayerRecordActions::install(Gateway& gateway, SessionStore& sessions, Players& players) {
    // The session's player brought up to date, or nothing.
    auto current = [&sessions, &players](const Gateway::Call& call) -> std::optional<Players::Player> {
        // A session without a player and an id without a row both give nothing, which the handlers
        // answer with sessionLost.
        std::optional<std::int64_t> id = LoginActions::sessionPlayer(sessions, call.sessionId);
        std::optional<Players::Player> found = id ? players.find(*id) : std::nullopt;
        return found ? std::optional(players.settled(*found)) : std::nullopt;
    };

    gateway.registerAction("Player_cashCheck", [current](const Gateway::Call& call) {
        std::optional<Players::Player> p = current(call);
        return p ? json{{"cash", p->cash}, {"coins", p->coins}} : LoginActions::sessionLost();
    });

    gateway.registerAction("Player_energyCheck", [current](const Gateway::Call& call) {
        std::optional<Players::Player> p = current(call);
        return p ? energyRecord(*p) : LoginActions::sessionLost();
    });

    gateway.registerAction("Player_energyAchat", [current, &players](const Gateway::Call& call) {
        std::optional<Players::Player> p = current(call);
        if (!p) {
            return LoginActions::sessionLost();
        }
        // The json() default is null, so a missing price fails the integer test below and the
        // refill is refused rather than given away; a price of 0 is accepted.
        const json price = players.defines().value("COUT_ENERGIE_REFILL_PLIX", json());
        if (!price.is_number_integer() || price.get<std::int64_t>() < 0) {
            return json{{"success", false}, {"error", {{"type", "message"}, {"key", "_ERREUR_GENERALE"}}}};
        }
        switch (players.refillEnergy(p->id, price.get<std::int64_t>())) {
        case Players::Refill::Full:
            return json{{"success", false}, {"error", {{"type", "message"}, {"key", "_ENERGIE_PLEINE"}}}};
        case Players::Refill::Short:
            return json{{"success", false}, {"error", {{"type", "currency"}, {"currency", "coins"}}}};
        case Players::Refill::Done:
            break;
        }
        // Read again, because p still holds the coins and energy from before the purchase.
        const Players::Player after = *players.find(p->id);
        return json{{"success", true}, {"coins", after.coins}, {"energyInfos", energyRecord(after)}};
    });
}

} // namespace standin
