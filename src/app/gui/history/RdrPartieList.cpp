/*
 * Shows one match as a row with two views: scores with avatars, and the cards both sides played.
 * onDataChange turns the record so that the local player comes first and fills the score view; a
 * tap runs toggle, which builds the deck view when first needed and swaps the visible parts.
 * deckSlots works out owner and result of each card from the encoded lists, and digit and card
 * make the pictures. Rows share avatar and frame pictures through static caches that garbage
 * empties.
 */
#include "app/gui/history/RdrPartieList.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/gui/common/Avatar.h"
#include "app/gui/common/UiBitmapDatas.h"
#include "app/gui/common/WidgetArt.h"
#include "app/gui/options/MenuPageParts.h"
#include "app/gui/player/PlayerInfos.h"
#include "ondrel/controls/UIBitmap.h"
#include "ondrel/controls/UIFTEText.h"
#include "platform/core/JsonText.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"
#include "platform/events/MouseEvent.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

constexpr double kAvatarSize = 90;

// Avatars are keyed by player id, frames by the number of the Frame value. A frame entry can be
// null for a moment, as looking it up creates it before the picture is drawn.
struct Caches {
    std::map<std::int64_t, std::shared_ptr<platform::BitmapData>> avatars;
    std::map<int, std::shared_ptr<platform::BitmapData>> frames;
};

Caches& caches() {
    // A single instance created on first use, so the rows find the same pictures.
    static Caches shared;
    return shared;
}

// Reads a whole number written either as a number or as text, so 42 and "42" give the same. A
// missing field, another type, a text that does not start with a number or one out of range gives
// 0.
std::int64_t whole(const nlohmann::json& match, const char* key) {
    const auto it = match.find(key);
    if (it == match.end()) {
        return 0;
    }
    if (it->is_number()) {
        return platform::JsonText::whole<std::int64_t>(*it);
    }
    if (it->is_string()) {
        try {
            return std::stoll(it->get<std::string>());
        } catch (const std::exception&) {
            return 0;
        }
    }
    return 0;
}

std::string text(const nlohmann::json& match, const char* key) {
    const auto it = match.find(key);
    return it != match.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The list a JSON text holds; nothing for a value that is no such text.
std::optional<nlohmann::json> listOf(const nlohmann::json& encoded) {
    if (!encoded.is_string()) {
        return std::nullopt;
    }
    std::optional<nlohmann::json> decoded = platform::JsonText::tryDecode(encoded.get_ref<const std::string&>());
    return decoded && decoded->is_array() ? std::move(decoded) : std::nullopt;
}

std::int64_t cardOf(const nlohmann::json& value) {
    return platform::JsonText::whole<std::int64_t>(value);
}

// Takes the card out of its deck list when it is there.
bool takeOut(std::vector<std::int64_t>& deck, std::int64_t card) {
    const auto it = std::find(deck.begin(), deck.end(), card);
    if (it == deck.end()) {
        return false;
    }
    // Takes out a single copy: from 7, 7, 9 the card 7 leaves 7, 9, so a card held twice can be
    // played twice.
    deck.erase(it);
    return true;
}

std::vector<std::int64_t> cardsOf(const nlohmann::json& list) {
    std::vector<std::int64_t> out;
    for (const auto& value : list) {
        out.push_back(cardOf(value));
    }
    return out;
}

std::shared_ptr<platform::DisplayObject> copyOf(const std::shared_ptr<platform::BitmapData>& pixels, double width,
                                                double height) {
    // The new display object is given the same pixels; the size is set on the object, so the
    // cached picture stays as it was drawn.
    auto picture = std::make_shared<platform::Bitmap>(pixels, platform::PixelSnapping::Auto, true);
    picture->setWidth(width);
    picture->setHeight(height);
    return picture;
}

// Draws an art into a picture of its size.
std::shared_ptr<platform::BitmapData> drawn(const platform::DisplayObject& art, double width, double height) {
    // Rounded up so that no edge is cut, and at least 1 so that art without a size still gives a
    // valid picture: 33.2 becomes 34 and 0 becomes 1.
    auto pixels = std::make_shared<platform::BitmapData>(std::max(1, static_cast<int>(std::ceil(width))),
                                                         std::max(1, static_cast<int>(std::ceil(height))), true, 0);
    pixels->draw(art);
    return pixels;
}

} // namespace

bool RdrPartieList::playerIsFirst(const nlohmann::json& match, std::int64_t playerId) {
    // A match record names its sides 1 and 2. The answer given here decides throughout the row
    // which fields belong to the local player.
    return whole(match, "jid_1") == playerId;
}

RdrPartieList::Outcome RdrPartieList::outcomeOf(const nlohmann::json& match, std::int64_t playerId) {
    const bool first = playerIsFirst(match, playerId);
    const bool won1 = whole(match, "j1_gagnant") == 1;
    const bool won2 = whole(match, "j2_gagnant") == 1;
    // Seen from the given player: with "j2_gagnant" at 1 the result is a win if the player is side
    // 2 and a loss if side 1. With neither flag set it is a draw.
    if ((won1 && first) || (won2 && !first)) {
        return Outcome::Win;
    }
    if ((won1 && !first) || (won2 && first)) {
        return Outcome::Lose;
    }
    return Outcome::Draw;
}

const char* RdrPartieList::frameLabel(Outcome outcome) {
    switch (outcome) {
    case Outcome::Win:
        return "fond_win";
    case Outcome::Lose:
        return "fond_lose";
    case Outcome::Draw:
        break;
    }
    // Draw leaves the switch to get here, so the function returns a label on each path.
    return "fond_draw";
}

// Rebuilds both decks in display order: played cards first with their result, then the unplayed
// ones. For the player's deck 5, 7, the opponent's 9, 7 and the duels [9,5,1] and [7,7,2], the
// player gets 5 won and 7 drawn, the opponent 9 lost and 7 drawn. If one of the three texts holds
// no list, there is no result at all.
std::optional<RdrPartieList::Decks> RdrPartieList::deckSlots(const nlohmann::json& matches,
                                                             const nlohmann::json& playerDeck,
                                                             const nlohmann::json& opponentDeck) {
    const auto duels = listOf(matches);
    const auto myDeck = listOf(playerDeck);
    const auto theirDeck = listOf(opponentDeck);
    if (!duels || !myDeck || !theirDeck) {
        return std::nullopt;
    }
    Decks out;
    std::vector<std::int64_t> mine = cardsOf(*myDeck);
    std::vector<std::int64_t> theirs = cardsOf(*theirDeck);
    int side = 0;
    bool earlier = false;
    for (const auto& duel : *duels) {
        // A duel without two cards and a winner is passed over. Its cards stay in the decks and
        // come out as unplayed.
        if (!duel.is_array() || duel.size() < 3) {
            continue;
        }
        const std::int64_t a = cardOf(duel[0]);
        const std::int64_t b = cardOf(duel[1]);
        const int winner = static_cast<int>(cardOf(duel[2]));
        // Deck membership tells the sides apart, except when both played the same card.
        if (a != b || !earlier) {
            // side is the position of the player's card in the duel, 0 or 1. The search runs over
            // what is left of the deck, as cards already played have been taken out.
            side = std::find(mine.begin(), mine.end(), a) != mine.end() ? 0 : 1;
            // Equal cards tell nothing about the order, so a first duel takes position 0. A later
            // one never gets here and keeps the side of the duel before it.
            if (a == b) {
                side = 0;
            }
        }
        earlier = true;
        const std::int64_t own = side == 0 ? a : b;
        const bool theirsHoldsA = std::find(theirs.begin(), theirs.end(), a) != theirs.end();
        const std::int64_t other = theirsHoldsA ? a : b;
        const auto frameFor = [winner](int cardSide) {
            // 2 stands for a draw; otherwise the number is the position of the winning card. In
            // [9,5,1] the 5 at position 1 won.
            return winner == 2 ? Frame::Drawn : (winner == cardSide ? Frame::Won : Frame::Lost);
        };
        // Taken out after both lookups, which still need the cards. What remains when the loop
        // ends are the cards that were not played.
        takeOut(mine, own);
        takeOut(theirs, other);
        out.player.push_back({own, frameFor(side)});
        out.opponent.push_back({other, frameFor(1 - side)});
    }
    // Leftovers keep their deck order and carry no frame. They come after the played cards, so a
    // view that shows the first few prefers the played ones.
    for (const std::int64_t card : mine) {
        out.player.push_back({card, Frame::None});
    }
    for (const std::int64_t card : theirs) {
        out.opponent.push_back({card, Frame::None});
    }
    return out;
}

RdrPartieList::RdrPartieList(double width, double height) : ondrel::UIRenderer(width, height) {
    clip_ = WidgetArt::clip("clipHistorique");
    clip_->setName("clipHistorique");
    // The clip is stretched to the row, so its children are placed in the clip's own units;
    // buildDeckView and placeNicknames divide by the scale for this reason.
    clip_->setWidth(width);
    clip_->setHeight(height);
    clip_->setVisible(false);
    addChild(clip_);
    setMouseEnabled(true);
    // Children take no mouse input, so a tap on a name or a picture counts as a tap on the row.
    setMouseChildren(false);
    addEventListener(platform::MouseEvent::CLICK, [this](platform::Event&) { toggle(); });
}

RdrPartieList::~RdrPartieList() = default;

void RdrPartieList::garbage() {
    Caches& shared = caches();
    // Drops just the references held by the caches; the maps themselves stay usable and fill again
    // when rows are next shown.
    shared.avatars.clear();
    shared.frames.clear();
}

std::size_t RdrPartieList::cachedAvatars() {
    return caches().avatars.size();
}

// Can run again on the same row with another match, so it has to reset whatever the previous one
// left behind. An empty record just hides the clip.
void RdrPartieList::onDataChange() {
    if (!data() || !data()->is_object() || data()->empty()) {
        clip_->setVisible(false);
        return;
    }
    const nlohmann::json& match = *data();
    // The id is wrapped in a small record so that whole() can read it as number or text. Without
    // player data it is 0.
    const std::int64_t me = Globals::app && Globals::app->playerInfo()
                                ? whole(nlohmann::json{{"id", Globals::app->playerInfo()->get("id")}}, "id")
                                : 0;
    // Swaps the sides where needed: if the local player is "jid_2" and the scores are 3 and 5,
    // playerScore_ becomes 5 and opponentScore_ 3. Names and avatars follow the same choice.
    const bool first = playerIsFirst(match, me);
    outcome_ = outcomeOf(match, me);
    clip_->setVisible(true);
    if (auto fond = std::dynamic_pointer_cast<platform::MovieClip>(clip_->getChildByName("fond"))) {
        fond->gotoAndStop(frameLabel(outcome_));
    }
    MenuPageParts::setArtText(*clip_, "pseudo", text(match, first ? "pseudo1" : "pseudo2"));
    MenuPageParts::setArtText(*clip_, "pseudo2", text(match, first ? "pseudo2" : "pseudo1"));
    playerScore_ = static_cast<int>(whole(match, first ? "j1_score" : "j2_score"));
    opponentScore_ = static_cast<int>(whole(match, first ? "j2_score" : "j1_score"));
    MenuPageParts::setArtText(*clip_, "txt_score_Joueur1", std::to_string(playerScore_));
    MenuPageParts::setArtText(*clip_, "txt_score_Joueur2", std::to_string(opponentScore_));
    const std::string debut = text(match, "debut");
    const auto blank = debut.find(' ');
    // Text up to the first blank is the date and the rest the time. Without a blank the search
    // gives npos, so the whole text goes into the date and the time is empty.
    MenuPageParts::setArtText(*clip_, "txt_date", debut.substr(0, blank));
    MenuPageParts::setArtText(*clip_, "txt_heure",
                              blank == std::string::npos ? std::string() : debut.substr(blank + 1));
    const auto source = [&match](const char* avatar, const char* portail) {
        const auto it = match.find(avatar);
        // The second field is used when the first is missing or null. An empty text in the first
        // is returned as it is, and showAvatar treats it as no source.
        return it != match.end() && !it->is_null() ? *it : match.value(portail, nlohmann::json());
    };
    showAvatar("clip_avatar", whole(match, first ? "jid_1" : "jid_2"),
               first ? source("avatar1", "avatarPortail1") : source("avatar2", "avatarPortail2"));
    showAvatar("clip_avatar2", whole(match, first ? "jid_2" : "jid_1"),
               first ? source("avatar2", "avatarPortail2") : source("avatar1", "avatarPortail1"));

    // Another match starts in the score view; its deck view is built on its first tap.
    std::string shown = match.dump();
    // Compares the whole content, so new data for the same match leaves an open deck view open.
    if (shown != shownMatch_) {
        shownMatch_ = std::move(shown);
        // Must run before the deck view is dropped: toggle brings the score parts back, and
        // placeNicknames moves the names home only while deckView_ exists.
        if (deckShown_) {
            toggle();
        }
        if (deckView_) {
            clip_->removeChild(deckView_.get());
            deckView_.reset();
        }
        decks_.reset();
    }
}

void RdrPartieList::showAvatar(const char* holderName, std::int64_t playerId, const nlohmann::json& source) {
    auto holder = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(clip_->getChildByName(holderName));
    if (!holder) {
        return;
    }
    holder->removeChildren();
    // Measured after the old children are gone, so an earlier avatar has no influence. A room of
    // 60 by 80 gives a side of 60; a holder without width falls back to 90.
    const platform::Rectangle room = holder->getBounds(holder.get());
    const double side = room.width > 0 ? std::min(room.width, room.height) : kAvatarSize;
    const bool hasSource = source.is_string() && !source.get<std::string>().empty();
    auto& cached = caches().avatars;
    // The cache is asked only when the match names a picture, so a player without one is not shown
    // a picture kept from another match.
    if (hasSource) {
        if (const auto it = cached.find(playerId); it != cached.end() && it->second) {
            holder->addChild(copyOf(it->second, side, side));
            return;
        }
    }
    auto avatar = std::make_shared<Avatar>(hasSource ? source : nlohmann::json(), kAvatarSize, kAvatarSize);
    // The avatar is made at 90 and scaled to the side: 60 / 90 gives about 0.67. The cached pixels
    // keep the size they were loaded in.
    avatar->setScaleX(side / kAvatarSize);
    avatar->setScaleY(side / kAvatarSize);
    if (hasSource) {
        // The callback is stored in the avatar itself, so a shared pointer in it would keep the
        // avatar alive for good. The checks inside also cover an avatar that finished without a
        // picture.
        std::weak_ptr<Avatar> weak = avatar;
        avatar->callbackComplete = [weak, playerId] {
            auto loaded = weak.lock();
            if (loaded && loaded->bmpAvatar() && loaded->bmpAvatar()->bitmapData()) {
                caches().avatars[playerId] = loaded->bmpAvatar()->bitmapData();
            }
        };
    }
    holder->addChild(avatar);
}

// Gives a score number in the art for the wanted result, centred in the box described by x, y,
// width and height.
std::shared_ptr<platform::DisplayObject> RdrPartieList::digit(Outcome style, int score, double x, double y,
                                                              double width, double height) {
    // NOTE: the art's own part, not a cached picture: its text is laid out only once it is on the stage, so a
    // picture drawn from it before would be empty.
    auto art = WidgetArt::clip("clipScoreGauche");
    const char* part = style == Outcome::Win ? "score_win" : (style == Outcome::Lose ? "score_lose" : "score_draw");
    std::shared_ptr<platform::DisplayObject> shown = art->getChildByName(part);
    if (!shown) {
        // An empty sprite stands in for a missing part, so the caller can add the result without a
        // null test.
        return std::make_shared<platform::Sprite>();
    }
    // Detached from its art, because the part is going to be a child of the deck panel.
    art->removeChild(shown.get());
    shown->setName(part);
    shown->setVisible(true);
    MenuPageParts::setArtText(*shown, "txt", std::to_string(score), 110);
    // The art's digit is drawn around its origin: fit the text's box, not the origin, into the box. The text is laid
    // out for its measure here, before it is drawn.
    platform::Rectangle bounds = shown->getBounds(shown.get());
    if (auto* container = shown->asContainer()) {
        if (auto text = std::dynamic_pointer_cast<ondrel::UIFTEText>(container->getChildByName("txt"))) {
            bounds = {text->x(), text->y(), text->measuredWidth(), text->measuredHeight()};
        }
    }
    // The tightest limit wins, never above 0.5. A text of 200 by 100 in a box of 50 by 40 gives
    // min(0.5, 0.25, 0.4) = 0.25. Sizes below 1 count as 1, which avoids a division by zero.
    const double scale = std::min({0.5, width / std::max(1.0, bounds.width), height / std::max(1.0, bounds.height)});
    shown->setScaleX(scale);
    shown->setScaleY(scale);
    // Centres the scaled text and takes off its own offset. With the numbers above and a text
    // starting at -100, -50, the part goes to x + 25 and y + 20, and the text begins at x and y +
    // 7.5.
    shown->setX(x + (width - bounds.width * scale) / 2 - bounds.x * scale);
    shown->setY(y + (height - bounds.height * scale) / 2 - bounds.y * scale);
    return shown;
}

std::shared_ptr<platform::DisplayObject> RdrPartieList::card(const Slot& slot, double x, double y, double size) {
    auto holder = std::make_shared<platform::Sprite>();
    holder->setName("carte" + std::to_string(slot.card));
    holder->setX(x);
    holder->setY(y);
    holder->addChild(std::make_shared<UiBitmapDatas>(UiBitmapDatas::TYPE_SHIBI, static_cast<std::int32_t>(slot.card), 0,
                                                     nullptr, size, size));
    if (slot.frame != Frame::None) {
        // A reference into the map, so the picture drawn below lands in the cache. The first card
        // with a given frame draws it, and later ones reuse it.
        auto& cached = caches().frames[static_cast<int>(slot.frame)];
        if (!cached) {
            auto art = WidgetArt::clip("clipCadre");
            // The value of Frame is both the cache key and the frame number in the art, so
            // renumbering the enum changes which picture is shown.
            art->gotoAndStop(static_cast<int>(slot.frame));
            cached = drawn(*art, art->width(), art->height());
        }
        auto frame = copyOf(cached, size, size);
        frame->setName("cadre" + std::to_string(static_cast<int>(slot.frame)));
        holder->addChild(frame);
    }
    return holder;
}

void RdrPartieList::buildDeckView() {
    // Read without a test: toggle, which calls this, has already made sure that the row holds a
    // filled record.
    const nlohmann::json& match = *data();
    const std::int64_t me = Globals::app && Globals::app->playerInfo()
                                ? whole(nlohmann::json{{"id", Globals::app->playerInfo()->get("id")}}, "id")
                                : 0;
    const bool first = playerIsFirst(match, me);
    const auto field = [&match](const char* key) { return match.value(key, nlohmann::json()); };
    decks_ = deckSlots(field("matches"), field(first ? "j1_deck" : "j2_deck"), field(first ? "j2_deck" : "j1_deck"));
    if (!decks_) {
        return; // no deck view: the scores and avatars stay
    }
    // In the clip's own space, which the row stretches to its size.
    const double rowWidth = clip_->width() / std::max(0.0001, clip_->scaleX());
    const double rowHeight = clip_->height() / std::max(0.0001, clip_->scaleY());
    // For a row of 750 by 125 in the clip's units, the panel is 300 wide and 120 high, starts at
    // 190 and ends at 490. A cell is then 50 wide and half the panel 60 high, so the cards measure
    // 50.
    const double panelWidth = rowWidth / 3 + 50;
    const double panelHeight = rowHeight - 5;
    auto panel = std::make_shared<platform::Sprite>();
    panel->setName("deckView");
    panel->setX((rowWidth - panelWidth) / 2 - 35);
    // Its own right edge: the pictures in it may not have come yet.
    panelRight_ = panel->x() + panelWidth;
    panel->setY(2.5);
    // Six cells across: one for the score number and five for cards, which is why the loops below
    // stop at five.
    const double cell = panelWidth / 6;
    const double half = panelHeight / 2;
    const double size = std::min(cell, half);
    // The opponent's number is drawn in the mirrored result: a win for the player is a loss below
    // it, and a draw stays a draw.
    const Outcome opposite =
        outcome_ == Outcome::Win ? Outcome::Lose : (outcome_ == Outcome::Lose ? Outcome::Win : Outcome::Draw);
    panel->addChild(digit(outcome_, playerScore_, 0, 0, cell, half));
    panel->addChild(digit(opposite, opponentScore_, 0, half, cell, half));
    for (std::size_t i = 0; i < decks_->player.size() && i < 5; ++i) {
        panel->addChild(card(decks_->player[i], cell * static_cast<double>(i + 1), 0, size));
    }
    for (std::size_t i = 0; i < decks_->opponent.size() && i < 5; ++i) {
        panel->addChild(card(decks_->opponent[i], cell * static_cast<double>(i + 1), half, size));
    }
    // Set only once the panel is complete. After the early return above it stays null, which is
    // how toggle learns that there is nothing to show.
    deckView_ = panel;
    clip_->addChild(deckView_);
}

// Switches between the two views. It serves the tap as well as onDataChange, which uses it to
// return to the scores.
void RdrPartieList::toggle() {
    if (!data() || !data()->is_object() || data()->empty()) {
        return;
    }
    // Built on the first opening and kept afterwards, so later taps only change visibility. If the
    // decks cannot be read, the row stays as it is and the next tap tries again.
    if (!deckShown_ && !deckView_) {
        buildDeckView();
        if (!deckView_) {
            return;
        }
    }
    // Flipped before use, so the lines below read the new state: true shows the panel and hides
    // the score parts.
    deckShown_ = !deckShown_;
    if (deckView_) {
        deckView_->setVisible(deckShown_);
    }
    // The date and time stand under the deck view too: they go with the scores.
    for (const char* part : {"separation", "txt", "txt_score_Joueur1", "txt_score_Joueur2", "clip_avatar",
                             "clip_avatar2", "txt_date", "txt_heure"}) {
        // A part that the art lacks is passed over.
        if (auto shown = clip_->getChildByName(part)) {
            shown->setVisible(!deckShown_);
        }
    }
    placeNicknames(deckShown_);
}

void RdrPartieList::placeNicknames(bool besideDecks) {
    auto mine = clip_->getChildByName("pseudo");
    auto theirs = clip_->getChildByName("pseudo2");
    // Without a deck view the names have not been moved, so nothing needs placing.
    if (!mine || !theirs || !deckView_) {
        return;
    }
    // The homes are noted once, before the first move. Taken later, they could be the places
    // beside the decks, and the names would not find their way back.
    if (!nicknameHomes_) {
        nicknameHomes_.emplace(platform::Point{mine->x(), mine->y()}, platform::Point{theirs->x(), theirs->y()});
    }
    if (!besideDecks) {
        mine->setX(nicknameHomes_->first.x);
        mine->setY(nicknameHomes_->first.y);
        theirs->setX(nicknameHomes_->second.x);
        theirs->setY(nicknameHomes_->second.y);
        return;
    }
    // In the room right of the panel, each beside its own deck: the player's above, the opponent's below.
    const double rowWidth = clip_->width() / std::max(0.0001, clip_->scaleX());
    const double rowHeight = clip_->height() / std::max(0.0001, clip_->scaleY());
    const double room = panelRight_ + 8;
    mine->setX(room);
    mine->setY(rowHeight / 4 - mine->height() / 2);
    // Set against the right edge, but never left of the free room. With the panel ending at 490
    // and a row of 750, room is 498: a name 120 wide stands at 622, one 300 wide would come to 442
    // and is held at 498.
    theirs->setX(std::max(room, rowWidth - 8 - theirs->width()));
    theirs->setY(rowHeight * 3 / 4 - theirs->height() / 2);
}

void RdrPartieList::onDestroy() {
    // Releases the row's own reference first, so the panel is not kept alive past the base class
    // teardown by this member.
    deckView_.reset();
    UIRenderer::onDestroy();
}

} // namespace app
