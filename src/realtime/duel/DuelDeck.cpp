/*
 * Turns deck and card records of the game content into the benches a duel plays. A deck id leads
 * to its list of card ids, and each of those to a DuelCard whose abilities join the card's own
 * numbers with the shared ability catalogue. Nothing is kept between calls, and an unknown id
 * throws, so no partial bench is returned.
 */
#include "realtime/duel/DuelDeck.h"

#include "content/GameContent.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace realtime {

std::vector<std::int64_t> DuelDeck::ids(const content::GameContent& content) {
    std::vector<std::int64_t> out;
    for (const auto& [key, deck] : content.decks().items()) {
        out.push_back(deck.at("id").get<std::int64_t>());
    }
    // Keys are text, where "10" sorts before "2"; sorting the numbers gives 2, 10.
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<DuelCard> DuelDeck::cards(const content::GameContent& content, std::int64_t deckId) {
    const auto found = content.decks().find(std::to_string(deckId));
    if (found == content.decks().end()) {
        throw std::out_of_range("no deck " + std::to_string(deckId) + " in the game content");
    }
    return cardsOf(content, found->at("cards").get<std::vector<std::int64_t>>());
}

// An id listed twice gives two separate cards, and an empty list an empty bench.
std::vector<DuelCard> DuelDeck::cardsOf(const content::GameContent& content, const std::vector<std::int64_t>& ids) {
    std::vector<DuelCard> out;
    for (const std::int64_t id : ids) {
        const auto found = content.cartes().find(std::to_string(id));
        if (found == content.cartes().end()) {
            throw std::out_of_range("no card " + std::to_string(id) + " in the game content");
        }
        const auto& record = *found;
        DuelCard card;
        card.idCollection = record.at("id").get<std::int64_t>();
        card.force = record.at("force").get<int>();
        card.forceInit = record.at("force_init").get<int>();
        for (const auto& capacite : record.at("capacites")) {
            DuelCard::Ability ability;
            ability.capa = capacite.at("id").get<std::int64_t>();
            // The type comes from the catalogue, while activation and valeur belong to this card.
            // An ability missing there throws nlohmann's own exception, not std::out_of_range.
            ability.type = content.capas().at(std::to_string(ability.capa)).at("type").get<std::string>();
            ability.activation = capacite.at("activation").get<std::vector<int>>();
            ability.valeur = capacite.at("valeur").get<int>();
            card.abilities.push_back(std::move(ability));
        }
        card.record = record;
        out.push_back(std::move(card));
    }
    return out;
}

} // namespace realtime
