#pragma once

namespace standin {

class Gateway;
class Players;
class SessionStore;

// The actions the app's player record sends, for the session's player:
//   "Player_cashCheck" []    {"cash", "coins"}
//   "Player_energyCheck" []  the energy record {"pe", "pe_max", "pe_regen"}, brought up to date
//   "Player_energyAchat" []  a full energy for "COUT_ENERGIE_REFILL_PLIX" plix: {"success": true, "coins",
//                            "energyInfos"}; short of plix {"success": false, "error": {"type": "currency",
//                            "currency": "coins"}}; energy already full {"success": false, "error": {"type":
//                            "message", "key": "_ENERGIE_PLEINE"}}
class PlayerRecordActions {
public:
    static void install(Gateway& gateway, SessionStore& sessions, Players& players);
};

} // namespace standin
