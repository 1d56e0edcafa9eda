#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string_view>

namespace standin {

class Gateway;
class Players;
class SessionStore;

// The deck actions of the session's player (a refusal answers {"success": false, "error": {...}} as the app's common
// error handling reads it, and changes nothing):
//   "Collection_acheterDeck" [deck]          buys a deck for its "prix_cash" crystals and gives its cards:
//                                            {"<deck>": deck record, "monnaies": {"cash", "coins"}}; short of
//                                            crystals {"error": {"type": "currency", "currency": "cash"}}
//   "Collection_selectDeck" [deck, replaced]  the owned deck becomes active, alone when `replaced` is true:
//                                            {"success": true, "active": [active deck ids]}
//   "Collection_activerCompetence" [deck, competence]  chooses a competence the deck offers: the deck's competence
//                                            list
//   "Collection_reinitCompetence" [deck]     forgets the deck's chosen competences: the deck's competence list
// Deck records and competence lists are named in the request's language (Players::answerLanguage).
// A deck offers a competence ("achetable") when it is owned, none of that level is chosen and every lower level of
// the deck has its chosen one.
class DeckActions {
public:
    static void install(Gateway& gateway, SessionStore& sessions, Players& players);

    // Every deck of the content as the player sees it, named in the content's language `lang`: "possede", "active"
    // and, in each competence, "possede", "actif" and "achetable". Keyed by deck id.
    static nlohmann::json playerDecks(Players& players, std::int64_t player, std::string_view lang);
};

} // namespace standin
