#pragma once

#include "realtime/duel/DuelCard.h"

#include <cstdint>
#include <vector>

namespace content {
class GameContent;
}

namespace realtime {

// The benches of duels from the game content's decks ("decks", "cartes", "capas"), read by the same reader as
// the stand-in's, so the server plays exactly the cards the players are shown.
class DuelDeck {
public:
    // The deck ids of the content, ascending.
    static std::vector<std::int64_t> ids(const content::GameContent& content);
    // The cards of one deck in its order; throws std::out_of_range for a deck the content lacks (the
    // content's reader has checked that its cards and abilities exist).
    static std::vector<DuelCard> cards(const content::GameContent& content, std::int64_t deckId);
    // The cards of those collection ids, in that order; throws std::out_of_range for a card the content lacks.
    static std::vector<DuelCard> cardsOf(const content::GameContent& content, const std::vector<std::int64_t>& ids);
};

} // namespace realtime
