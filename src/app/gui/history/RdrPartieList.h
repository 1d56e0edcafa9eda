#pragma once

#include "ondrel/containers/UIRenderer.h"
#include "platform/geom/Point.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class BitmapData;
class DisplayObject;
class Event;
class MovieClip;
} // namespace platform

namespace app {

class Avatar;

// One past match of the history: the outcome as its background, both nicknames, scores, date, time and avatars; a
// tap turns it into the deck view (both players' cards in play order, each framed won, lost or drawn, beside the
// large scores) and back. Avatars and frames are drawn once into shared caches that `garbage` frees.
class RdrPartieList : public ondrel::UIRenderer {
public:
    enum class Outcome { Win, Lose, Draw };
    // A card's frame in the deck view: none for a card never played.
    enum class Frame { None = 0, Lost = 1, Won = 2, Drawn = 3 };
    struct Slot {
        std::int64_t card = 0;
        Frame frame = Frame::None;
    };
    // The two halves of the deck view, each in slot order from slot 1: the duels in play order, then the cards
    // never played in their deck's order.
    struct Decks {
        std::vector<Slot> player;
        std::vector<Slot> opponent;
    };
    // Nothing when one of the three is not the JSON text of a list: the row then has no deck view.
    static std::optional<Decks> deckSlots(const nlohmann::json& matches, const nlohmann::json& playerDeck,
                                          const nlohmann::json& opponentDeck);

    // The player is side 1 when its id is "jid_1".
    static bool playerIsFirst(const nlohmann::json& match, std::int64_t playerId);
    static Outcome outcomeOf(const nlohmann::json& match, std::int64_t playerId);
    static const char* frameLabel(Outcome outcome);

    RdrPartieList(double width, double height);
    ~RdrPartieList() override;

    // Frees every picture of the shared caches.
    static void garbage();
    static std::size_t cachedAvatars();

    const std::shared_ptr<platform::MovieClip>& clip() const { return clip_; }
    bool deckViewShown() const { return deckShown_; }
    // False for a match whose duels or decks cannot be read: a tap then changes nothing.
    bool hasDeckView() const { return decks_.has_value(); }
    const std::shared_ptr<platform::DisplayObject>& deckView() const { return deckView_; }
    Outcome outcome() const { return outcome_; }
    // The view's score digits and cards, for tests: each card's id and frame in slot order, upper half first.
    const std::optional<Decks>& shownDecks() const { return decks_; }
    void toggle();

protected:
    void onDataChange() override;
    void onDestroy() override;

private:
    void showAvatar(const char* holder, std::int64_t playerId, const nlohmann::json& source);
    void buildDeckView();
    // The nicknames go beside the deck view while it shows (it covers where they stand in the score view).
    void placeNicknames(bool besideDecks);
    // The score drawn whole inside the box at (x, y) of `width` x `height`, centred there.
    std::shared_ptr<platform::DisplayObject> digit(Outcome style, int score, double x, double y, double width,
                                                   double height);
    std::shared_ptr<platform::DisplayObject> card(const Slot& slot, double x, double y, double size);

    std::shared_ptr<platform::MovieClip> clip_;
    std::shared_ptr<platform::DisplayObject> deckView_;
    std::vector<std::shared_ptr<Avatar>> loading_;
    std::optional<Decks> decks_;
    Outcome outcome_ = Outcome::Draw;
    int playerScore_ = 0;
    int opponentScore_ = 0;
    std::string shownMatch_;
    bool deckShown_ = false;
    // The nicknames' places in the score view, taken when the deck view first moves them.
    std::optional<std::pair<platform::Point, platform::Point>> nicknameHomes_;
    double panelRight_ = 0; // of the deck view, in the row's art space
};

} // namespace app
