/*
 * Handles a new player's one-time choice of nickname and sponsor, and the end of the tutorial.
 * Both actions first resolve the session to an existing player and answer sessionLost() otherwise.
 * They then load the player, change it and save it within one database transaction. Refusals are
 * ordinary answers carrying a message key, not exceptions.
 */
#include "standin/NewPlayerActions.h"

#include "standin/Database.h"
#include "standin/Gateway.h"
#include "standin/LoginActions.h"
#include "standin/Players.h"
#include "standin/SessionStore.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <optional>
#include <string>

namespace standin {
namespace {

using json = nlohmann::json;

// A parameter that is absent and one that is not a string look the same to the caller: no value.
std::optional<std::string> textAt(const Gateway::Call& call, std::size_t index) {
    if (index >= call.params.size() || !call.params[index].is_string()) {
        return std::nullopt;
    }
    return call.params[index].get<std::string>();
}

json refused(const char* key) {
    return json{{"success", false}, {"message", key}};
}

// Sponsor codes are handed out in capitals; people type them in any case.
std::string upper(std::string text) {
    // std::toupper is undefined for negative values other than EOF, so a char with its high bit
    // set must pass through unsigned char.
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

} // namespace

void NewPlayerActions::install(Gateway& gateway, SessionStore& sessions, Players& players) {
    gateway.registerAction("Player_changePseudo", [&sessions, &players](const Gateway::Call& call) {
        const std::optional<std::int64_t> id = LoginActions::sessionPlayer(sessions, call.sessionId);
        if (!id || !players.exists(*id)) {
            return LoginActions::sessionLost();
        }
        const std::optional<std::string> pseudo = textAt(call, 0);
        // A missing sponsor code counts as an empty one and means no sponsor, whereas a missing
        // nickname is refused below.
        const std::string code = upper(textAt(call, 1).value_or(std::string()));
        if (!pseudo || !Players::validPseudo(*pseudo)) {
            return refused("_INSCR_ER_PSEUDO");
        }
        // Filled inside the transaction's lambda, whose return statements leave only the lambda;
        // the handler sends it afterwards.
        json answer;
        Database& db = players.database();
        // The checks and the writes in one transaction: two players cannot take one nickname, and the sponsor is
        // rewarded once.
        db.transaction([&] {
            Players::Player me = *players.find(*id);
            // This test also guards the reward: the sponsor is saved together with the nickname,
            // so a second call stops here before crediting anyone.
            if (!me.pseudo.empty()) {
                answer = refused("_PSEUDO_DEJA_CHOISI");
                return;
            }
            // Another account's identifier is taken too: logins look both up.
            if (!db.query("SELECT 1 FROM players WHERE (pseudo = ?1 OR login = ?1) AND id <> ?2", {*pseudo, *id})
                     .empty()) {
                answer = refused("_INSCR_ER_PSEUDO_PRIS");
                return;
            }
            std::optional<std::int64_t> sponsor;
            if (!code.empty()) {
                const auto rows = db.query("SELECT id FROM players WHERE sponsor_code = ?", {code});
                if (rows.empty() || Database::integer(rows[0][0]) == *id) {
                    answer = refused("_CODE_PARRAIN_INVALIDE");
                    return;
                }
                sponsor = Database::integer(rows[0][0]);
            }
            // Every refusal lies above this point, so a refused call has written nothing.
            me.pseudo = *pseudo;
            if (sponsor) {
                me.sponsor = sponsor;
            }
            // Read and written inside the transaction, so the balances written back are the current ones.
            players.save(me);
            if (sponsor) {
                // Without the setting the default is JSON null, which fails the integer test: the
                // sponsor is still recorded, but nothing is credited.
                const json reward = players.defines().value("REWARD_CASH_PARRAIN", json());
                if (reward.is_number_integer() && reward.get<std::int64_t>() > 0) {
                    players.credit(*sponsor, reward.get<std::int64_t>(), 0);
                }
            }
            answer = json{{"success", true}, {"pseudo", *pseudo}};
        });
        return answer;
    });

    gateway.registerAction("Player_tutorielFin", [&sessions, &players](const Gateway::Call& call) {
        const std::optional<std::int64_t> id = LoginActions::sessionPlayer(sessions, call.sessionId);
        if (!id || !players.exists(*id)) {
            return LoginActions::sessionLost();
        }
        players.database().transaction([&] {
            // Loaded inside the transaction because save() writes the whole player back, and an
            // earlier copy could overwrite newer balances. Repeating the action gives the same
            // success.
            Players::Player me = *players.find(*id);
            me.tutoriel.reset();
            players.save(me);
        });
        return json{{"success", true}};
    });
}

} // namespace standin
