/*
 * Puts a five-card deck bar under the collection grid and lets its content decide what the shared
 * action button offers. A tap on a grid tile goes through onPersoClick() to pushCardIntoDeck() or
 * removeCardFromDeck(), which keep the deck map, the free slots and the record's "active" flag in
 * step, then set the button and redraw the tiles. A full deck turns the button to PLAY, which
 * sends the ids to the gateway and opens the match screen on success; the challenge button sends
 * the same request but opens the challenges. Fight maintenance overrides the button's state, and
 * the card detail borrows button and screen through the host methods near the end.
 */
#include "app/gui/welcome/WelcomeQV.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/assets/Assets.h"
#include "app/controls/HolderCards.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/RecordKey.h"
#include "app/core/ScreenMgr.h"
#include "app/core/VandroGateway.h"
#include "app/gui/amis/Amis.h"
#include "app/gui/bannieres/BannieresSlider.h"
#include "app/gui/cards/CardBaseMc.h"
#include "app/gui/common/BtnAction.h"
#include "app/gui/player/PlayerInfos.h"
#include "app/gui/welcome/CardDetailView.h"
#include "app/gui/welcome/RdrCardListQV.h"
#include "app/tools/Maintenance.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "ondrel/containers/UIListRenderer.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"
#include "platform/events/MouseEvent.h"
#include "platform/text/TextField.h"
#include "platform/tween/Tween.h"

namespace app {
namespace {

using json = nlohmann::json;
using framework::Translator;

// Makes one map key from an id that may be text or a number: "12" and 12 both give 12. A record
// without the id gives the key "null", so the deck can hold only one such record.
std::string keyOf(const json& idCollection) {
    return idCollection.is_string() ? idCollection.get<std::string>() : idCollection.dump();
}

int intOf(const json& record, const char* key) {
    return CardBaseMc::readInt(record, key, 0, false);
}

} // namespace

WelcomeQV::WelcomeQV(Vandro* app, std::shared_ptr<HolderCards> holder) : Welcome(app, std::move(holder)) {
    setName("WelcomeQV");
}

// Defined here, where CardDetailView.h is included, because the unique_ptr to the detail needs the
// complete type to delete it.
WelcomeQV::~WelcomeQV() = default;

// Gives an empty text when "rang" is missing, is no object or has no text slug, so callers need no
// check of their own.
std::string WelcomeQV::rankOf(const json& record) const {
    if (record.contains("rang") && record["rang"].is_object()) {
        // value() returns a new object; binding it to a const reference keeps it alive until the
        // end of this block.
        const json& slug = record["rang"].value("slug", json());
        if (slug.is_string()) {
            return slug.get<std::string>();
        }
    }
    return {};
}

// ---- deck bar

void WelcomeQV::buildDeckBar(double top) {
    // Both labels must be set before setActionButtonFromDeck() runs below: activeButton() compares
    // its label with labelPlay_ to recognise the PLAY state.
    labelPlay_ = Translator::tr("_JOUER", "JOUER*");
    labelChoose_ = Translator::tr("_CHOISIR_5_PERSOS", "CHOISISSEZ 5 PERSONNAGES*");
    detail_ = std::make_unique<CardDetailView>(*this, holder());

    const double w = screenWidth();
    const double barHeight = 0.2 * w;
    auto background = Assets::get("clipFondMenu", true);
    // The frame is chosen only if the art is a movie clip; other art is used as it is.
    if (auto clip = std::dynamic_pointer_cast<platform::MovieClip>(background)) {
        clip->gotoAndStop("fond_menu_noir");
    }
    // Without the art a plain dark panel takes its place, so the code below always has a
    // background to place and measure.
    if (!background) {
        auto plain = std::make_shared<platform::Sprite>();
        plain->graphics().beginFill(0x000000, 0.6);
        plain->graphics().drawRoundRect(0, 0, w, barHeight + 20, 30, 30);
        plain->graphics().endFill();
        background = plain;
    }
    background->setWidth(w);
    background->setHeight(barHeight + 20);
    background->setX(0);
    background->setY(top);
    background->setName("fondDeck");
    deckBackground_ = background;
    deckBarTop_ = top;
    // Read back from the object rather than computed, so it is the height the background really
    // reports.
    deckBarBgHeight_ = background->height();
    content_->addChild(background);
    fadeIn(background);

    deckQV_ = std::make_shared<ondrel::UIGroup>();
    deckQV_->setName("deck");
    // Only its parts take input, not the group's own area.
    deckQV_->setMouseChildren(true);
    // With a screen 1000 wide and a background that takes its set size, the bar is 200 high, the
    // background 220, the deck 850 wide at x 75, and the deck's y is top + 110 - 100 - 5, so 5
    // below the top.
    const double barWidth = 0.85 * background->width();
    deckQV_->setWidth(barWidth);
    deckQV_->setHeight(barHeight);
    deckQV_->setX((w - barWidth) / 2);
    deckQV_->setY(top + background->height() / 2 - barHeight / 2 - 5);
    tileSide_ = coeffCardsDeck * barHeight;
    // The empty slots under the tiles.
    for (std::size_t i = 0; i < rangSlugSlotList.size(); ++i) {
        auto slot = Assets::get(rangSlugSlotList[i], true);
        if (!slot) {
            auto plain = std::make_shared<platform::Sprite>();
            // The drawn outline has one colour for slot 0, a second for slots 1 and 2 and a third
            // for the rest.
            plain->graphics().lineStyle(3, i == 0 ? 0xF2C230 : (i < 3 ? 0xC0C0C0 : 0xCD7F32));
            plain->graphics().beginFill(0xFFFFFF, 0.1);
            plain->graphics().drawRoundRect(0, 0, 88, 88, 16, 16);
            plain->graphics().endFill();
            slot = plain;
        }
        slot->setWidth(tileSide_);
        slot->setHeight(tileSide_);
        // The step is the tile's side plus 15: tiles of 100 start at 0, 115, 230 and so on.
        // pushCardIntoDeck() uses the same formula, so a card lands exactly on its slot; change
        // both together.
        slot->setX(static_cast<double>(i) * (15 + tileSide_));
        slot->setY((barHeight - tileSide_) / 2);
        slot->setName(std::string("slot") + std::to_string(i));
        deckQV_->addChild(slot);
    }
    content_->addChild(deckQV_);
    fadeIn(deckQV_);

    // The cards the server marks active, in grid order; a card whose rank has no slot left stays out.
    for (const auto& entry : entries()) {
        if (entry && entry->is_object() && intOf(*entry, "active") == 1) {
            // The opening flag leaves the buttons alone for each card; the call after the loop
            // sets the action button once, for the finished deck.
            pushCardIntoDeck(entry, true);
        }
    }
    setActionButtonFromDeck();
}

// Returns the lowest free slot whose rank matches. -1 means either that the slots of this rank are
// taken or that no slot has this rank; callers treat both alike.
int WelcomeQV::getRangDispo(const std::string& slug) const {
    for (std::size_t i = 0; i < rangSlugList.size(); ++i) {
        if (rangDispo_[i] && slug == rangSlugList[i]) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Each card in the map holds one slot, so counting the cards is enough to know that no slot is
// left.
bool WelcomeQV::isDeckFull() const {
    return cardsDeckByIdCollection_.size() >= rangSlugList.size();
}

// A deck counts for ranked play only when it is full and each card has "niveau" 3; a single card
// at 2 makes it false.
bool WelcomeQV::isDeckForRanking() const {
    if (!isDeckFull()) {
        return false;
    }
    for (const auto& [key, card] : cardsDeckByIdCollection_) {
        if (intOf(*card.record, "niveau") != 3) {
            return false;
        }
    }
    return true;
}

// The map is not in slot order, so the ids are first laid out by slot and then collected. Empty
// slots stay null and are skipped: cards in slots 0, 2 and 4 give three ids in that order.
json WelcomeQV::deckIds() const {
    std::array<json, 5> bySlot;
    for (const auto& [key, card] : cardsDeckByIdCollection_) {
        // The slot is read from the tile's own data: "deckIndex" is written to that copy and not
        // to the shared record.
        const int slot = intOf(*card.deckTile->data(), "deckIndex");
        if (slot >= 0 && slot < 5) {
            bySlot[static_cast<std::size_t>(slot)] = card.record->value("idCollection", json());
        }
    }
    json ids = json::array();
    for (const json& id : bySlot) {
        if (!id.is_null()) {
            ids.push_back(id);
        }
    }
    return ids;
}

std::shared_ptr<RdrCardList> WelcomeQV::deckTile(int slot) const {
    for (const auto& [key, card] : cardsDeckByIdCollection_) {
        if (intOf(*card.deckTile->data(), "deckIndex") == slot) {
            return card.deckTile;
        }
    }
    return nullptr;
}

// The holder is searched by the record's "id", while the deck map is keyed by "idCollection"; the
// two must not be swapped.
void WelcomeQV::setPlayerCardActive(const json& record, int value) {
    if (!holder()) {
        return;
    }
    if (auto playerCard = holder()->getPlayerCardById(record.value("id", json()))) {
        (*playerCard)["active"] = value;
    }
}

// Puts a card into the first free slot of its rank. A null record or a card already in the deck
// changes nothing; a card without a slot is marked inactive and the tiles are redrawn to show it.
void WelcomeQV::pushCardIntoDeck(const std::shared_ptr<json>& record, bool atOpening) {
    if (!record || !record->is_object()) {
        return;
    }
    const std::string key = keyOf(record->value("idCollection", json()));
    if (cardsDeckByIdCollection_.count(key)) {
        return;
    }
    const int slot = getRangDispo(rankOf(*record));
    if (slot < 0) {
        // No slot of its rank: the card stays out of the deck.
        (*record)["active"] = 0;
        refreshTiles();
        return;
    }
    (*record)["active"] = 1;
    // From here the slot belongs to this card until removeCardFromDeck() gives it back.
    rangDispo_[static_cast<std::size_t>(slot)] = false;
    auto tile = std::make_shared<RdrCardListQV>(tileSide_, tileSide_, coeffCardsDeck);
    tile->setOwner(std::static_pointer_cast<ondrel::UIElement>(sharedFromThis()));
    // The deck tile gets its own copy, so the slot number does not reach the record that the grid
    // shares. The map keeps both: the copy tells the slot, the record carries the live "active"
    // flag.
    auto copy = std::make_shared<json>(*record);
    (*copy)["deckIndex"] = slot;
    tile->setData(copy);
    tile->setActive(1);
    tile->setX(slot * (15 + tileSide_));
    tile->setY((deckQV_->height() - tileSide_) / 2);
    deckQV_->addChild(tile);
    cardsDeckByIdCollection_[key] = {tile, record};
    setPlayerCardActive(*record, 1);
    // During the opening fill buildDeckBar() sets the button itself once all the cards are in.
    if (!atOpening) {
        setActionButtonFromDeck();
        setChallengeEnabled(isDeckFull());
    }
    refreshTiles();
}

// Undoes pushCardIntoDeck() step by step: map entry, slot, record flag, tile and the holder's
// card. An id that is not in the deck is ignored.
void WelcomeQV::removeCardFromDeck(const json& idCollection) {
    auto found = cardsDeckByIdCollection_.find(keyOf(idCollection));
    if (found == cardsDeckByIdCollection_.end()) {
        return;
    }
    // Copied before the erase, which invalidates the iterator; the copy also keeps the tile and
    // the record alive for the steps below.
    InDeck card = found->second;
    // The entry must be gone before setActionButtonFromDeck() is called, or the deck would still
    // count as full and PLAY would stay.
    cardsDeckByIdCollection_.erase(found);
    const int slot = intOf(*card.deckTile->data(), "deckIndex");
    if (slot >= 0 && slot < 5) {
        rangDispo_[static_cast<std::size_t>(slot)] = true;
    }
    (*card.record)["active"] = 0;
    if (card.deckTile->parent()) {
        card.deckTile->parent()->removeChild(card.deckTile.get());
    }
    setPlayerCardActive(*card.record, 0);
    // With one card fewer the deck cannot be full, so no test is needed here.
    setChallengeEnabled(false);
    setActionButtonFromDeck();
    refreshTiles();
}

void WelcomeQV::refreshTiles() {
    if (!grid()) {
        return;
    }
    for (int i = 0; i < grid()->numItems(); ++i) {
        auto tile = std::dynamic_pointer_cast<RdrCardList>(grid()->getItemAt(i));
        // Items that are no card tile, have no record or show the count of locked cards are passed
        // over: they have no deck state.
        if (!tile || !tile->data() || !tile->data()->is_object() || tile->isCountTile()) {
            continue;
        }
        // The record is the truth: a recycled tile or one changed from the detail follows it.
        tile->setActive(intOf(*tile->data(), "active") == 1 ? 1 : 0);
        tile->updateDisplay();
    }
}

void WelcomeQV::onPersoClick(const std::shared_ptr<RdrCardList>& tile) {
    if (!tile || !tile->data() || !tile->data()->is_object()) {
        return;
    }
    // The tile's state before the tap decides the direction. refreshTiles() keeps that state equal
    // to the record's flag, so a second tap on the same card takes it out again.
    if (tile->active() == 0) {
        pushCardIntoDeck(tile->data());
        BtnAction::playSoundById("_clic");
    } else {
        removeCardFromDeck(tile->data()->value("idCollection", json()));
        BtnAction::playSoundById("_clic_moins");
    }
}

void WelcomeQV::onDetailClick(const std::shared_ptr<RdrCardList>& tile) {
    if (detail_ && tile && tile->data()) {
        detail_->onDetailClick(tile, tile->data());
    }
}

void WelcomeQV::afficheCartesBloquees() {
    if (detail_) {
        detail_->afficheCartesBloquees();
    }
}

// ---- the action button

void WelcomeQV::setActionButtonFromDeck() {
    // An incomplete deck gets the "choose" label with no action and a grey button; only a full one
    // can start a game.
    if (isDeckFull()) {
        activeButton(
            labelPlay_, true, [this] { onPlay(); }, true);
    } else {
        activeButton(labelChoose_, false, nullptr, false);
    }
}

// Sets label, click, colour and the two extras beside the label in one go. A null action or a
// disabled state leaves the button without a click from here.
void WelcomeQV::activeButton(const std::string& label, bool enabled, std::function<void()> action, bool megaText) {
    auto button = Welcome::actionButton();
    // The button is shared: a late answer or notice must not take it from the screen that replaced this one.
    if (!button || !stage()) {
        return;
    }
    // The old users are released before the new click is registered; in the reverse order the new
    // one would go too.
    button->releaseUsers();
    // Fight maintenance wins over what the caller asked for, while the label still changes.
    if (Maintenance::gI()->isActiveCombat()) {
        enabled = false;
    }
    // Stored after the maintenance test, so during fight maintenance it is false and
    // onMaintenanceButton() does not enable a button that has no click.
    wasOkBeforeMaintenance_ = enabled;
    if (enabled && action) {
        onClickDo(button, std::move(action));
    }
    button->setTxt(label, megaText);
    updateButton(enabled);
    // The label tells PLAY apart from other uses of the button: any other text, or a disabled
    // PLAY, hides the challenge button and the ranked label.
    const bool play = label == labelPlay_ && enabled;
    if (challengeButton_) {
        challengeButton_->setVisible(play);
    }
    if (play && challengeButton_) {
        narrowActionButton(*button);
    }
    showRankedLabel(play);
}

// Makes room for the challenge button. Only the first call is animated; later ones set width and
// shift at once, for instance after setHomeContentVisible() has restored the full width.
void WelcomeQV::narrowActionButton(BtnAction& button) {
    if (narrowed_) {
        button.setBtnWidth(kNarrowButtonWidth);
        button.setHorizontalCenter(kNarrowButtonShift);
        return;
    }
    // The first time it narrows beside the challenge button as that one comes up; the width follows the shift.
    narrowed_ = true;
    const double from = button.horizontalCenter();
    // The tween's callback holds the button by reference, so the button has to outlive the slide.
    platform::Tween::to(button, kChallengeSlideS,
                        {.properties = {{"horizontalCenter", kNarrowButtonShift}}, .onUpdate = [&button, from] {
                             // The share of the shift already done drives the width: halfway
                             // through the shift the width is midway between default and narrow.
                             // If the button already stands at the target, the span is 0 and the
                             // share is taken as 1, which avoids a division by zero.
                             const double span = kNarrowButtonShift - from;
                             const double done = span != 0 ? (button.horizontalCenter() - from) / span : 1;
                             button.setBtnWidth(BtnAction::kDefaultWidth +
                                                (kNarrowButtonWidth - BtnAction::kDefaultWidth) * done);
                         }});
}

// Needs access to "ligues" when there is an application. The label is built the first time PLAY is
// offered and then kept, so later calls only place it and switch its visibility.
void WelcomeQV::showRankedLabel(bool play) {
    auto button = Welcome::actionButton();
    if (!button || (application() && !application()->hasAccess("ligues"))) {
        return;
    }
    if (!rankedLabel_ && play) {
        rankedLabel_ = std::make_shared<ondrel::UIGroup>();
        rankedLabel_->setName("partieClassee");
        rankedLabel_->setWidth(kRankedLabelWidth);
        rankedLabel_->setHeight(kRankedLabelHeight);
        rankedLabel_->setMouseEnabled(false);
        rankedLabel_->setMouseChildren(false);
        const std::string text = Translator::tr("_BTN_PARTIE_CLASSEE", "Partie classée");
        if (auto art = Assets::get("clipTxtBtnVert", true, false)) {
            if (auto field = std::dynamic_pointer_cast<platform::TextField>(CardBaseMc::child(art.get(), "txt"))) {
                platform::TextFormat format = field->defaultTextFormat();
                format.size = 20;
                field->setDefaultTextFormat(format);
                field->setWidth(kRankedLabelWidth);
                field->setHeight(kRankedLabelHeight + 5);
                field->setX(0);
                field->setY(0);
                field->setText(text);
            }
            rankedLabel_->addChild(art);
        }
    }
    if (!rankedLabel_) {
        return;
    }
    // The label is a child of the shared button, so it moves along with it; the test avoids adding
    // it again on each call.
    if (rankedLabel_->parent() != button.get()) {
        button->addChild(rankedLabel_);
    }
    // Under the main label, centred on the button.
    rankedLabel_->setX((button->btnWidth() - kRankedLabelWidth) / 2);
    rankedLabel_->setY(button->btnHeight() * 0.68);
    // PLAY alone is not enough: the deck must also meet the ranked rule.
    rankedLabel_->setVisible(play && isDeckForRanking());
}

// Changes only colour, input and opacity; clicks are left to activeButton() and
// applyActionButtonRule().
void WelcomeQV::updateButton(bool enabled) {
    auto button = Welcome::actionButton();
    if (!button) {
        return;
    }
    button->setColor(enabled ? BtnAction::COLOR_VERT : BtnAction::COLOR_GRIS);
    button->setEnabled(enabled);
    button->setAlpha(1);
}

// Applies the maintenance state to the button as it stands, without touching its label. Outside
// fight maintenance it only records whether the button is enabled, for onMaintenanceButton() to
// use later.
void WelcomeQV::applyActionButtonRule() {
    auto button = Welcome::actionButton();
    if (!button) {
        return;
    }
    if (Maintenance::gI()->isActiveCombat()) {
        button->releaseUsers();
        updateButton(false);
        wasOkBeforeMaintenance_ = false;
    } else {
        wasOkBeforeMaintenance_ = button->enabled();
    }
}

void WelcomeQV::onMaintenanceButton() {
    // Without the deck bar there is no deck state to show yet.
    if (!deckQV_) {
        return;
    }
    auto maintenance = Maintenance::gI();
    updateButton(wasOkBeforeMaintenance_ && !maintenance->isActiveCombat());
    // Once no maintenance is planned or running, the deck decides again and its click is
    // registered anew, which updateButton() alone would not do. An open card detail keeps the
    // button for itself.
    if (!maintenance->isScheduled() && !maintenance->isActive() && !(detail_ && detail_->isOpen())) {
        // activeButton() normally overwrites this at once; the value stays only if it returns
        // early for want of a button or a stage.
        wasOkBeforeMaintenance_ = true;
        setActionButtonFromDeck();
    }
}

// Sends the deck and waits for the answer, with the button hidden. While a request is pending
// another press does nothing; the answer or the timer below ends the wait.
void WelcomeQV::onPlay() {
    if (!isDeckFull() || playPending_ || !Globals::gateway) {
        return;
    }
    playPending_ = true;
    // Numbers each press. If press 1 times out and press 2 is sent, a late answer to 1 finds the
    // ticket at 2 and is ignored.
    const std::uint64_t ticket = ++playTicket_;
    if (application()) {
        application()->hideBtnAction(false);
    }
    // Both callbacks hold the screen weakly, so a pending request does not keep a closed screen
    // alive.
    std::weak_ptr<ondrel::UIElement> weak = std::static_pointer_cast<ondrel::UIElement>(sharedFromThis());
    Globals::gateway->executeWithCallback(ACTION_SELECT,
                                          [weak, ticket](const json& answer) {
                                              auto self = std::dynamic_pointer_cast<WelcomeQV>(weak.lock());
                                              // An answer to a PLAY given up for a newer one is dropped.
                                              if (self && self->playTicket_ == ticket) {
                                                  self->onPlayAnswer(answer);
                                              }
                                          },
                                          {deckIds()});
    // The gateway calls back nothing after a network failure: the button comes back once the time is over.
    platform::Tween::delayedCall(VandroGateway::kNoAnswerSeconds, [weak, ticket] {
        auto self = std::dynamic_pointer_cast<WelcomeQV>(weak.lock());
        // The button comes back only if this press is still unanswered, no newer one was made and
        // the screen is still on stage. The ticket stays the same, so a late answer is still
        // accepted until the next press.
        if (self && self->playPending_ && self->playTicket_ == ticket && self->stage()) {
            self->playPending_ = false;
            if (self->application()) {
                self->application()->showBtnAction();
            }
        }
    });
}

// Turns the forms an error can take into text: a string as it is, an object's "text" before its
// translated "key", a number or boolean as written. Anything else gives an empty text, for which
// onPlayAnswer() shows no message.
std::string WelcomeQV::errorText(const json& error) {
    if (error.is_string()) {
        return error.get<std::string>();
    }
    if (error.is_object()) {
        // The gateway's error records carry a text or a translation key.
        const json text = error.value("text", json());
        if (text.is_string() && !text.get<std::string>().empty()) {
            return text.get<std::string>();
        }
        const json key = error.value("key", json());
        return key.is_string() ? Translator::tr(key.get<std::string>(), key.get<std::string>()) : std::string();
    }
    return error.is_number() || error.is_boolean() ? error.dump() : std::string();
}

void WelcomeQV::onPlayAnswer(const json& answer) {
    // Cleared first, so that a refused deck can be sent again.
    playPending_ = false;
    if (application()) {
        application()->showBtnAction();
    }
    if (answer.is_object() && answer.value("success", false) == true) {
        // Unix seconds, whole: a time past 2038 is no 32-bit one.
        const std::int64_t serverTime = RecordKey::integerOf(answer.value("time", json())).value_or(0);
        if (application()) {
            application()->screenMgr()->chargerMatchMaking("pve", serverTime);
        }
        return;
    }
    if (answer.is_object() && answer.contains("error")) {
        const std::string text = errorText(answer["error"]);
        if (!text.empty()) {
            PopMessageMgr::gI()->showAlertMessage("Erreur : " + text);
        }
    }
}

// ---- challenge button

void WelcomeQV::buildChallengeButton() {
    auto button = Welcome::actionButton();
    // Takes the action button's height so that the two stand level; 100 serves when there is no
    // button.
    const double height = button ? button->btnHeight() : 100;
    challengeButton_ = std::make_shared<BtnAction>("\n " + Translator::tr("_DEFY", "_DEFY"), 580 * 0.3, height,
                                                   BtnAction::COLOR_VIOLET);
    challengeButton_->setName("btnDefi");
    if (auto icon = Assets::get("clipIconDefis", true)) {
        icon->setName("clipIconDefis");
        challengeIcon_ = icon;
        challengeButton_->setIcon(icon);
    }
    // No pending challenge is known until the friends poll: the badge stays empty and hidden.
    setChallengeBadge(0);
    // Left of the narrowed action button; it comes up from 45 below the screen until its bottom rests on the
    // display's bottom edge (the screen's bottom is 30 above it).
    challengeButton_->setX(screenWidth() / 2 + kNarrowButtonShift - kNarrowButtonWidth / 2 - 580 * 0.3 - 4);
    // On a screen 900 high with a button of 100, y runs from 945 to 830, which puts the bottom at
    // 930, 30 below the screen's own bottom.
    challengeButton_->setY(screenHeight() + 45);
    platform::Tween::to(challengeButton_, kChallengeSlideS,
                        {.properties = {{"y", screenHeight() + 30 - height}}, .delay = kChallengeSlideDelayS});
    // Hidden until activeButton() offers PLAY; the slide runs regardless.
    challengeButton_->setVisible(false);
    onClickDo(challengeButton_, [this] { onChallenge(); });
    // Added to the screen and not to content_, so hiding the content does not hide it;
    // setHomeContentVisible() does that separately.
    addChild(challengeButton_);
}

// A count of 0 or less empties and hides the badge; 3 shows "3" with its bubble. Text and bubble
// are looked up separately, so art that has only one of them still works.
void WelcomeQV::setChallengeBadge(int count) {
    auto* icon = challengeIcon_ ? challengeIcon_->asContainer() : nullptr;
    if (!icon) {
        return;
    }
    auto text = icon->getChildByName("txt_amis");
    auto bubble = icon->getChildByName("bulle_defis");
    if (text) {
        CardBaseMc::setFieldText(text.get(), count > 0 ? std::to_string(count) : std::string());
        text->setVisible(count > 0);
    }
    if (bubble) {
        bubble->setVisible(count > 0);
    }
}

std::string WelcomeQV::challengeBadgeText() const {
    auto* icon = challengeIcon_ ? challengeIcon_->asContainer() : nullptr;
    auto text = icon ? icon->getChildByName("txt_amis") : nullptr;
    return text && text->visible() ? CardBaseMc::fieldText(text.get()) : std::string();
}

bool WelcomeQV::challengeBadgeVisible() const {
    auto* icon = challengeIcon_ ? challengeIcon_->asContainer() : nullptr;
    auto bubble = icon ? icon->getChildByName("bulle_defis") : nullptr;
    return bubble && bubble->visible();
}

// The count comes from Amis::defis and not from the answer passed in, so that list must be up to
// date before this call. While the card detail is open the badge keeps its old count and the
// button is hidden.
void WelcomeQV::updateAmis(const json& /*answer*/) {
    if (application() && !application()->hasAccess("amis")) {
        return;
    }
    if (detail_ && detail_->isOpen()) {
        hideChallengeButton();
        return;
    }
    setChallengeBadge(static_cast<int>(Amis::defis.size()));
}

// Only dims the button and blocks its input; whether it is visible is decided by activeButton().
void WelcomeQV::setChallengeEnabled(bool enabled) {
    if (!challengeButton_) {
        return;
    }
    challengeButton_->setAlpha(enabled ? 1 : 0.5);
    challengeButton_->setMouseEnabled(enabled);
}

void WelcomeQV::hideChallengeButton() {
    if (challengeButton_) {
        challengeButton_->setVisible(false);
    }
}

// Saves the deck with the same gateway action as PLAY and opens the challenges only after a
// success. Any other answer shows the general error message; if the screen has gone, nothing
// happens.
void WelcomeQV::onChallenge() {
    if (!isDeckFull() || !Globals::gateway || (application() && !application()->hasAccess("amis"))) {
        return;
    }
    std::weak_ptr<ondrel::UIElement> weak = std::static_pointer_cast<ondrel::UIElement>(sharedFromThis());
    Globals::gateway->executeWithCallback(ACTION_SELECT,
                                          [weak](const json& answer) {
                                              auto self = std::dynamic_pointer_cast<WelcomeQV>(weak.lock());
                                              if (!self) {
                                                  return;
                                              }
                                              if (answer.is_object() && answer.value("success", false) == true) {
                                                  if (self->application()) {
                                                      self->application()->screenMgr()->chargerDefis();
                                                  }
                                              } else {
                                                  PopMessageMgr::gI()->showAlertMessage(
                                                      Translator::tr("_ERREUR_GENERALE", "_ERREUR_GENERALE"));
                                              }
                                          },
                                          {deckIds()});
}

// ---- the card detail's host

std::shared_ptr<platform::DisplayObjectContainer> WelcomeQV::viewParent() {
    // The views are attached to the screen itself, so they stay visible when
    // setHomeContentVisible() hides content_.
    return std::static_pointer_cast<platform::DisplayObjectContainer>(sharedFromThis());
}

// Hides or shows the parts around the detail views. Showing does not bring back the challenge
// button or the ranked label: that takes another activeButton() call with PLAY.
void WelcomeQV::setHomeContentVisible(bool visible) {
    content_->setVisible(visible);
    if (shopButton()) {
        shopButton()->setVisible(visible);
    }
    if (bannerStrip()) {
        bannerStrip()->setVisible(visible);
    }
    if (!visible) {
        hideChallengeButton();
        // The views set the button's label themselves.
        if (rankedLabel_) {
            rankedLabel_->setVisible(false);
        }
    }
    // Only the views give the action button back its full width.
    if (auto button = Welcome::actionButton()) {
        button->setBtnWidth(BtnAction::kDefaultWidth);
        button->setHorizontalCenter(0);
    }
}

// Reads the record's flag rather than the deck map, so it works for any tile that shares the
// record.
bool WelcomeQV::tileInDeck(const Tile& tile) const {
    auto card = std::dynamic_pointer_cast<RdrCardList>(tile);
    return card && card->data() && card->data()->is_object() && intOf(*card->data(), "active") == 1;
}

// Reports nothing back: if no slot of the rank is free the card stays out, and tileInDeck() tells
// the result.
void WelcomeQV::addToDeck(const Tile& tile) {
    auto card = std::dynamic_pointer_cast<RdrCardList>(tile);
    if (card && card->data()) {
        pushCardIntoDeck(card->data());
    }
}

void WelcomeQV::removeFromDeck(const json& idCollection) {
    removeCardFromDeck(idCollection);
}

void WelcomeQV::chargerBoutique() {
    if (application()) {
        application()->screenMgr()->chargerBoutique();
    }
}

// Without an application or player panel the answer is no. The amount is cut to a whole number:
// 12.7 is checked as 12.
bool WelcomeQV::checkCurrency(const std::string& currency, double amount) {
    auto player = application() ? application()->playerInfo() : nullptr;
    return player && player->checkCurrency(currency, static_cast<std::int64_t>(amount));
}

void WelcomeQV::setCash(const nlohmann::json& balance) {
    if (auto player = application() ? application()->playerInfo() : nullptr) {
        player->setCash(balance);
    }
}

void WelcomeQV::onClose() {
    // The label hangs on the shared button, which outlives this screen; left there, it would show
    // on the next screen's button.
    if (rankedLabel_ && rankedLabel_->parent()) {
        rankedLabel_->parent()->removeChild(rankedLabel_.get());
    }
    rankedLabel_.reset();
    // The detail was built with a reference to this screen, so it is destroyed while the screen
    // still exists.
    detail_.reset();
    // The screen manager builds the next screen before this one goes, so the shared button may already be that
    // screen's: only the look is given back; this screen's own listeners went with its group.
    updateButton(true);
    // Drops the map's hold on the deck tiles and the records.
    cardsDeckByIdCollection_.clear();
}

} // namespace app
