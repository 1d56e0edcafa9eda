#pragma once

namespace standin {

class Gateway;
class Players;
class SessionStore;

// The actions of a new player, for the session's player:
//   "Player_changePseudo" [pseudo, sponsorCode]  the nickname of a player who has none, and the sponsor who recruited
//                                                them ("" for none): {"success": true, "pseudo"}; refused with
//                                                {"success": false, "message": key}: "_INSCR_ER_PSEUDO" (not 3 to 24
//                                                characters, "@", blanks at an end), "_INSCR_ER_PSEUDO_PRIS" (another
//                                                player's nickname or identifier, in any case),
//                                                "_CODE_PARRAIN_INVALIDE" (no player has the code, or it is the
//                                                player's own), "_PSEUDO_DEJA_CHOISI" (the player has one). The sponsor
//                                                receives "REWARD_CASH_PARRAIN" crystals.
//   "Player_tutorielFin" []                      the tutorial is done: {"success": true}
class NewPlayerActions {
public:
    static void install(Gateway& gateway, SessionStore& sessions, Players& players);
};

} // namespace standin
