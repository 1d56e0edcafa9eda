#include "standin/DeckActions.h"

#include "content/GameContent.h"
#include "standin/Gateway.h"
#include "standin/LoginActions.h"
#include "standin/Players.h"
#include "standin/SessionStore.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace standin {
namespace {

using json = nlohmann::json;

json refusal(const char* key) {
    return {{"success", false}, {"error", {{"type", "message"}, {"key", key}}}};
}

std::optional<std::int64_t> integerAt(const json& params, std::size_t index) {
    if (!params.is_array() || params.size() <= index || !params[index].is_number_integer()) {
        return std::nullopt;
    }
    return params[index].get<std::int64_t>();
}

std::optional<Players::OwnedDeck> ownedDeck(Players& players, std::int64_t player, std::int64_t deck) {
    for (Players::OwnedDeck& owned : players.decks(player)) {
        if (owned.deckId == deck) {
            return std::move(owned);
        }
    }
    return std::nullopt;
}

bool chosen(const std::vector<std::int64_t>& competences, std::int64_t id) {
    return std::find(competences.begin(), competences.end(), id) != competences.end();
}

std::int64_t idOf(const json& competence) {
    const json id = competence.value("competence", competence.value("id", json()));
    return id.is_number_integer() ? id.get<std::int64_t>() : 0;
}

std::int64_t levelOf(const json& competence) {
    const json level = competence.value("niveau", json());
    return level.is_number_integer() ? level.get<std::int64_t>() : 0;
}

// The content's competence list of a deck with the player's choice written in.
json competenceList(const json& deck, const std::optional<Players::OwnedDeck>& owned) {
    json list = deck.value("competences", json::array());
    if (!list.is_array()) {
        return json::array();
    }
    // Per level: whether one of its competences is chosen.
    std::map<std::int64_t, bool> levels;
    for (const json& competence : list) {
        bool& taken = levels[levelOf(competence)];
        taken = taken || (owned && chosen(owned->competences, idOf(competence)));
    }
    for (json& competence : list) {
        const bool mine = owned && chosen(owned->competences, idOf(competence));
        const std::int64_t level = levelOf(competence);
        bool open = owned.has_value() && !levels[level];
        for (const auto& [lower, taken] : levels) {
            if (lower < level && !taken) {
                open = false;
            }
        }
        competence["possede"] = mine;
        competence["actif"] = mine;
        competence["achetable"] = open;
    }
    return list;
}

json deckRecord(const json& deck, const std::optional<Players::OwnedDeck>& owned) {
    json record = deck;
    record["possede"] = owned.has_value();
    record["active"] = owned && owned->active ? 1 : 0;
    record["competences"] = competenceList(deck, owned);
    return record;
}

const json* contentDeck(Players& players, std::int64_t deck, std::string_view lang) {
    const json& decks = players.content().decks(lang);
    const auto found = decks.find(std::to_string(deck));
    return found == decks.end() || !found->is_object() ? nullptr : &*found;
}

} // namespace

json DeckActions::playerDecks(Players& players, std::int64_t player, std::string_view lang) {
    json out = json::object();
    for (const auto& [key, deck] : players.content().decks(lang).items()) {
        const json id = deck.value("id", json());
        out[key] = deckRecord(deck, id.is_number_integer() ? ownedDeck(players, player, id.get<std::int64_t>())
                                                           : std::nullopt);
    }
    return out;
}

void DeckActions::install(Gateway& gateway, SessionStore& sessions, Players& players) {
    // What every deck action does first: the session's player and a deck of the content as the first argument.
    using Body = std::function<json(const Gateway::Call&, std::int64_t player, std::int64_t deckId, const json& deck)>;
    auto action = [&gateway, &sessions, &players](const char* name, Body body) {
        gateway.registerAction(name, [&sessions, &players, body](const Gateway::Call& call) {
            const std::optional<std::int64_t> player = LoginActions::sessionPlayer(sessions, call.sessionId);
            if (!player || !players.exists(*player)) {
                return LoginActions::sessionLost();
            }
            const std::optional<std::int64_t> deckId = integerAt(call.params, 0);
            const json* deck =
                deckId ? contentDeck(players, *deckId, players.answerLanguage(call.lang, player)) : nullptr;
            if (!deck) {
                return refusal("_ERREUR_GENERALE");
            }
            return body(call, *player, *deckId, *deck);
        });
    };

    action("Collection_acheterDeck",
           [&players](const Gateway::Call&, std::int64_t player, std::int64_t deckId, const json& deck) {
               const json price = deck.value("prix_cash", json(0));
               if (!price.is_number_integer() || price.get<std::int64_t>() < 0) {
                   return refusal("_ERREUR_GENERALE");
               }
               json answer;
               // Ownership is checked and the price taken under one lock, so two purchases cannot both pay.
               players.database().transaction([&] {
                   if (ownedDeck(players, player, deckId)) {
                       answer = refusal("_DECK_DEJA_POSSEDE");
                       return;
                   }
                   if (!players.spend(player, 0, price.get<std::int64_t>())) {
                       answer = {{"success", false}, {"error", {{"type", "currency"}, {"currency", "cash"}}}};
                       return;
                   }
                   players.ownDeck(player, {deckId, false, {}});
                   for (const json& card : deck.value("cards", json::array())) {
                       if (card.is_number_integer()) {
                           players.addCard(player, card.get<std::int64_t>());
                       }
                   }
               });
               if (!answer.is_null()) {
                   return answer;
               }
               const std::optional<Players::Player> after = players.find(player);
               answer = json::object();
               answer[std::to_string(deckId)] = deckRecord(deck, ownedDeck(players, player, deckId));
               answer["monnaies"] = {{"cash", after ? after->cash : 0}, {"coins", after ? after->coins : 0}};
               return answer;
           });

    action("Collection_selectDeck",
           [&players](const Gateway::Call& call, std::int64_t player, std::int64_t deckId, const json&) {
               if (call.params.size() < 2 || !call.params[1].is_boolean()) {
                   return refusal("_ERREUR_GENERALE");
               }
               const bool replaced = call.params[1].get<bool>();
               json answer;
               players.database().transaction([&] {
                   std::optional<Players::OwnedDeck> chosenDeck = ownedDeck(players, player, deckId);
                   if (!chosenDeck) {
                       answer = refusal("_DECK_NON_POSSEDE");
                       return;
                   }
                   chosenDeck->active = true;
                   players.ownDeck(player, *chosenDeck);
                   for (Players::OwnedDeck other : players.decks(player)) {
                       if (replaced && other.deckId != deckId && other.active) {
                           other.active = false;
                           players.ownDeck(player, other);
                       }
                   }
               });
               if (!answer.is_null()) {
                   return answer;
               }
               json active = json::array();
               for (const Players::OwnedDeck& deck : players.decks(player)) {
                   if (deck.active) {
                       active.push_back(deck.deckId);
                   }
               }
               return json{{"success", true}, {"active", active}};
           });

    // A change of the deck's chosen competences: the deck's new list, or a refusal.
    using Change = std::function<bool(const json& list, Players::OwnedDeck& owned)>;
    auto competences = [&players](std::int64_t player, std::int64_t deckId, const json& deck, const Change& change) {
        json answer;
        players.database().transaction([&] {
            std::optional<Players::OwnedDeck> owned = ownedDeck(players, player, deckId);
            if (!owned) {
                answer = refusal("_DECK_NON_POSSEDE");
                return;
            }
            if (!change(competenceList(deck, owned), *owned)) {
                answer = refusal("_COMPETENCE_INDISPONIBLE");
                return;
            }
            players.ownDeck(player, *owned);
            answer = competenceList(deck, owned);
        });
        return answer;
    };

    action("Collection_activerCompetence",
           [competences](const Gateway::Call& call, std::int64_t player, std::int64_t deckId, const json& deck) {
               const std::optional<std::int64_t> competence = integerAt(call.params, 1);
               if (!competence) {
                   return refusal("_ERREUR_GENERALE");
               }
               return competences(player, deckId, deck, [&](const json& list, Players::OwnedDeck& owned) {
                   const bool offered = std::any_of(list.begin(), list.end(), [&](const json& c) {
                       return idOf(c) == *competence && c.value("achetable", false);
                   });
                   if (offered) {
                       owned.competences.push_back(*competence);
                   }
                   return offered;
               });
           });

    action("Collection_reinitCompetence",
           [competences](const Gateway::Call&, std::int64_t player, std::int64_t deckId, const json& deck) {
               return competences(player, deckId, deck, [](const json&, Players::OwnedDeck& owned) {
                   owned.competences.clear();
                   return true;
               });
           });
}

} // namespace standin
