#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>

namespace standin {

class DataStore;
class Gateway;
class Leagues;
class Players;
class SessionStore;

// The home screen's actions, for the session's player:
//   "Load_on_load_welcome" [n]     {"lvl_up": {"cash", "coins", "energyInfos", "xpInfos"}, "banniereInfos": the
//                                  control record "banniereInfos" ({"bannieres": []} by default), "cartes": the
//                                  catalogue when the app holds another number of records than n, "ligue": the
//                                  league status block once the player is ranked (Leagues::takeStatus)}
//   "Collection_selectCartes" [[five collection ids]]
//                                  {"success": true, "time"}; a choice that breaks the rank rule, names a card
//                                  twice or one the player does not own: {"success": false, "error": text}
//   "Player_setMute" [0 or 1]      stores the option: {"success": true}; anything else is refused
class HomeActions {
public:
    static void install(Gateway& gateway, DataStore& data, SessionStore& sessions, Players& players,
                        Leagues* leagues = nullptr);

    // The player's balances now, brought up to date: {"cash", "coins", "energyInfos", "xpInfos"} (the "lvl_up" of
    // the home screen's answer).
    static nlohmann::json balances(Players& players, std::int64_t player);
};

} // namespace standin
