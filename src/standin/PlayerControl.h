#pragma once

#include "standin/Players.h"

#include <nlohmann/json.hpp>

namespace standin {

class BoundedServer;
class DailyBonuses;
class LoginActions;

// The control routes through which tests make players in a given state and read a player's state back:
//   POST /_control/players {state}        a new player (gives {"id", "token"}); "starter" (default true) gives the
//                                         starting collection first
//   GET  /_control/players/ID             the player's state
//   POST /_control/players/ID {state}     changes the named facts, adds the named cards, decks and items
// State fields, each optional: "email", "pseudo", "password" (write only), "device", "coins", "cash", "xp",
// "energy", "energy_max", "energy_regen", "admin", "lang", "sound_mute", "volume_fx", "volume_music", "avatar",
// "sponsor_code", "sponsor", "platform", "tutoriel" (null: done), "opt_in"; "cards": [{"card", "xp", "type_cadre",
// "position"}], "chosen": [five collection ids] or [five catalogue ids], "decks": [{"deck", "active",
// "competences"}], "items": {kind: [ids]}; at creation only, "daily": the daily bonus series as
// /_control/players/ID/daily takes it (default: today's claimed, day 1), or null for none yet, as a new sign-up. The
// read state carries the same fields (no password) and "id", "has_password", "credential_version", "created_at" and the
// cards with their "id" (collection id) and "active".
class PlayerControl {
public:
    static void registerRoutes(BoundedServer& server, Players& players, LoginActions& login, DailyBonuses& daily);

    // The facts of `state` written over `base`; throws std::invalid_argument naming the field that is wrong.
    static Players::Player facts(const nlohmann::json& state, Players::Player base);
    // The collection, choice, decks and items of `state` added to the player.
    static void addOwned(Players& players, std::int64_t player, const nlohmann::json& state);
    static nlohmann::json describe(Players& players, std::int64_t player);
};

} // namespace standin
