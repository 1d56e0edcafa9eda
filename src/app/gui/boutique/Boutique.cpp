/*
 * Runs the shop screen from the list of offers through an opening to its result and back.
 * openBooster() and reroll() send a request and play the opening animation while it is on its way;
 * onOpenAnswer() hands the result to showResult(), and the view is built once the animation ends.
 * The result buttons lead to endResult(), which goes to the chest, the welcome screen or the list,
 * the last two after checkPending() has looked for a booster still held. One request runs at a
 * time under requesting_. current_ is the result in hand, null while one is awaited, and alive_
 * guards the callbacks.
 */
#include "app/gui/boutique/Boutique.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/controls/HolderBooster.h"
#include "app/controls/HolderCards.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/RecordKey.h"
#include "app/core/ScreenMgr.h"
#include "app/core/ServerDefMgr.h"
#include "app/core/TxtMgr.h"
#include "app/core/VandroGateway.h"
#include "app/defines/LayerDef.h"
#include "app/gui/boutique/Coffre.h"
#include "app/gui/boutique/RdrBooster.h"
#include "app/gui/boutique/ShopFields.h"
#include "app/gui/cards/CardOwned.h"
#include "app/gui/common/BtnAction.h"
#include "app/gui/common/SlotTxtInfos.h"
#include "app/gui/common/WidgetArt.h"
#include "app/gui/options/MenuPageParts.h"
#include "app/gui/player/PlayerInfos.h"
#include "app/mobile/VandroMobile.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "ondrel/containers/UIListRenderer.h"
#include "ondrel/core/managers/LayerManager.h"
#include "ondrel/utils/DataProvider.h"
#include "platform/core/JsonText.h"
#include "platform/display/MovieClip.h"
#include "platform/tween/Tween.h"

#include <algorithm>
#include <vector>

namespace app {

namespace {

using json = nlohmann::json;
using framework::Translator;
using shopfields::defineText;
using shopfields::replaced;

constexpr double kRowHeight = 240;
constexpr double kButtonWidth = 500;
// The result card's growth, then its buttons' slide to their places.
constexpr double kSlideS = 0.75;

// A missing or non-integer status gives -1, which keeps it apart from 0, a real status.
int statusOf(const json& result) {
    const json status = result.is_object() ? result.value("status", json()) : json();
    return status.is_number_integer() ? status.get<int>() : -1;
}

// A result to show: a record with a status (0 is one).
bool showable(const json& result) {
    return result.is_object() && result.contains("status") && result["status"].is_number_integer();
}

} // namespace

// alive_ boxes a pointer to this screen, and callbacks hold it weakly, so they do nothing once
// onDestroy() has reset it. It is made in the initialiser list because the constructor already
// hands it to the close button, the back action and the first request, when no shared pointer to
// the screen exists yet. A showable boosterEnCours is played as soon as the list has arrived.
Boutique::Boutique(const json& boosterEnCours, std::shared_ptr<platform::DisplayObject> coffre)
    : ondrel::UIGroup(MenuPageParts::panelWidth() - 30, MenuPageParts::screenHeight() - MenuPageParts::panelHeight()),
      alive_(std::make_shared<Boutique*>(this)), boosterEnCours_(boosterEnCours), coffre_(std::move(coffre)) {
    setName("Boutique");
    addChild(MenuPageParts::background(width(), height()));
    // There from the start, so that a screen whose list never comes can still be left.
    closeButton_ = MenuPageParts::closeButton(group(), alive_, [this] { close(); });
    closeButton_->setX(width() - closeButton_->width() - 10);
    closeButton_->setY(10);
    addChild(closeButton_);
    std::weak_ptr<Boutique*> weak = alive_;
    VandroMobile::backFunction = [weak] {
        if (auto alive = weak.lock()) {
            (*alive)->close();
        }
    };
    send(
        ACTION_LOAD, json::array(), [](Boutique& self, const json& answer) { self.onBoosters(answer); },
        [](Boutique&) {});
}

Boutique::~Boutique() = default;

std::string Boutique::group() const {
    return MenuPageParts::groupOf(LISTENER_GROUP, this);
}

// Returns false, with neither callback run, when a request is under way or there is no gateway, so
// a caller that needs a next step must take it itself. After a true return one of the callbacks
// follows the gateway's answer or give-up, provided the screen still lives.
bool Boutique::send(const std::string& action, const json& args, std::function<void(Boutique&, const json&)> onAnswer,
                    std::function<void(Boutique&)> onGiveUp) {
    if (requesting_ || !Globals::gateway) {
        return false;
    }
    requesting_ = true;
    std::weak_ptr<Boutique*> weak = alive_;
    VandroGateway::Args list;
    for (const json& arg : args) {
        list.push_back(arg);
    }
    Globals::gateway->executeOrGiveUp(
        action,
        [weak, onAnswer](const json& answer) {
            if (auto alive = weak.lock()) {
                (*alive)->requesting_ = false;
                // requesting_ is cleared before the callback runs, because the callback may send
                // again: onOpenAnswer() goes on to checkPending() after a refusal, and that
                // request would be turned down otherwise.
                onAnswer(**alive, answer);
            }
        },
        [weak, onGiveUp] {
            if (auto alive = weak.lock()) {
                (*alive)->requesting_ = false;
                onGiveUp(**alive);
            }
        },
        list);
    return true;
}

// An answer without a usable "boosters" array still builds an empty list, and entries that are not
// objects are left out of it.
void Boutique::onBoosters(const json& answer) {
    const json boosters = answer.is_object() ? answer.value("boosters", json::array()) : json::array();
    if (Globals::app && Globals::app->holderBoosters()) {
        Globals::app->holderBoosters()->setBoosterList(boosters);
    }
    ondrel::DataProvider::Items items;
    if (boosters.is_array()) {
        for (const json& offer : boosters) {
            if (offer.is_object()) {
                items.push_back(std::make_shared<json>(offer));
            }
        }
    }
    list_ = std::make_shared<ondrel::UIListRenderer>(
        ondrel::UIListRenderer::rendererClass<RdrBooster>(), std::make_shared<ondrel::DataProvider>(std::move(items)),
        width(), height() - 100, 20, kRowHeight, 0, width(), ondrel::UIScrollGroup::VERTICAL, 2, nullptr,
        std::static_pointer_cast<ondrel::UIElement>(sharedFromThis()));
    list_->setName("liste");
    list_->setBackgroundAlpha(0);
    list_->setY(60);
    // Index 1 places the list above the background and below the close button, which was added in
    // the constructor and has to stay on top to take taps.
    addChildAt(list_, 1);
    if (showable(boosterEnCours_)) {
        // The animation has to exist before showResult() is called, which otherwise builds the
        // view at once. As the result is already known here, the clip runs through its hold frame
        // without waiting.
        launchAnimation();
        hideList();
        showResult(boosterEnCours_);
    }
}

// Undoes hideList(): the list fades in over half a second and both ways out, the button and the
// back action, work again. list_ is null when the offers were never received, and the way out is
// restored all the same.
void Boutique::showList() {
    if (list_) {
        list_->setVisible(true);
        list_->setAlpha(0);
        platform::Tween::to(list_, 0.5, {{{"alpha", 1}}});
    }
    closeButton_->setVisible(true);
    std::weak_ptr<Boutique*> weak = alive_;
    VandroMobile::backFunction = [weak] {
        if (auto alive = weak.lock()) {
            (*alive)->close();
        }
    };
}

// Takes away the close button and the back action together with the list, so a result is left
// through its own buttons.
void Boutique::hideList() {
    if (list_) {
        list_->setVisible(false);
    }
    closeButton_->setVisible(false);
    VandroMobile::backFunction = nullptr;
}

void Boutique::openBooster(const json& offer) {
    auto player = Globals::app ? Globals::app->playerInfo() : nullptr;
    const std::string currency = shopfields::text(offer, "monnaie", "coins");
    const std::int64_t price = shopfields::integer(offer, "prix", -1);
    // A missing price reads as -1 and ends here, while a price of 0 goes on. The balance is
    // checked before the question is asked, so the player does not confirm something they cannot
    // pay for.
    if (!player || requesting_ || price < 0 || !player->checkCurrency(currency, price)) {
        return;
    }
    const std::string key = currency == "cash" ? "_ACHAT_CASH_CONFIRM" : "_ACHAT_COINS_CONFIRM";
    std::weak_ptr<Boutique*> weak = alive_;
    // Copied out now, because the answer to the question comes later and offer is a mere
    // reference.
    const json id = offer.value("id", json());
    PopMessageMgr::gI()->showConfirmMessage(
        Translator::tr(key, "", shopfields::text(offer, "nom"), price), [weak, id](const json& answer) {
            // The branches that send nothing end the purchase with finishAchat() themselves; once
            // the request is sent, that is left to onOpenAnswer() or onGiveUp(). A closed screen
            // still ends it, which is why the call needs no instance.
            auto alive = weak.lock();
            if (!alive || answer != PopMessageMgr::CONFIRM_YES) {
                RdrBooster::finishAchat();
                return;
            }
            Boutique& self = **alive;
            // Cleared before the animation starts: its hold frame waits only while current_ is
            // null, and an old result would let it run to the end with the wrong card.
            self.current_ = nullptr;
            if (self.send(
                    ACTION_OPEN, json::array({id}),
                    [](Boutique& shop, const json& opened) { shop.onOpenAnswer(opened); },
                    [](Boutique& shop) { shop.onGiveUp(); })) {
                self.launchAnimation();
            } else {
                RdrBooster::finishAchat();
            }
        });
}

// Serves both a first opening and a reroll. A result needs a truthy "success" and an integer
// "status"; anything else removes the animation and asks the server for a held booster, with the
// list as the way back.
void Boutique::onOpenAnswer(const json& answer) {
    RdrBooster::finishAchat();
    if (!answer.is_object() || !RecordKey::truthy(answer.value("success", json())) || !showable(answer)) {
        if (Globals::app) {
            Globals::app->handleGatewayCommonErrors(answer);
        }
        discardAnimation();
        checkPending(true, [this] { showList(); });
        return;
    }
    if (auto player = Globals::app ? Globals::app->playerInfo() : nullptr) {
        // A balance missing from the answer keeps its present value instead of falling to zero.
        player->setNbCoins(RecordKey::integerOf(answer.value("coins", json())).value_or(player->nbCoins()));
        player->setNbCash(RecordKey::integerOf(answer.value("cash", json())).value_or(player->nbCash()));
    }
    hideList();
    showResult(answer);
}

void Boutique::onGiveUp() {
    // No answer: the animation does not hold for ever; a booster the server did open is still shown.
    RdrBooster::finishAchat();
    discardAnimation();
    checkPending(false, [this] { showList(); });
}

void Boutique::launchAnimation() {
    BtnAction::playSoundById("_door_open_close");
    // An animation still on the overlay is removed first, so that two do not run side by side.
    discardAnimation();
    animation_ = WidgetArt::clip("animOuvertureBooster");
    animationHolder_ = std::make_shared<ondrel::UIGroup>();
    animationHolder_->setName("animOuvertureBooster");
    animationHolder_->setHorizontalCenter(0);
    animationHolder_->setVerticalCenter(0);
    // Without the clip animation_ stays null, and showResult() then builds the view directly.
    if (!animation_) {
        return;
    }
    // Centred by its own size.
    const platform::Rectangle drawn = animation_->getBounds(animation_.get());
    // If the drawing starts at x = -40, the clip moves to 40, which brings its left edge to 0 in a
    // holder exactly as wide as the drawing.
    animation_->setX(-drawn.x);
    animation_->setY(-drawn.y);
    animationHolder_->setWidth(drawn.width);
    animationHolder_->setHeight(drawn.height);
    animationHolder_->addChild(animation_);
    ondrel::LayerManager::addToLayer(animationHolder_, LayerDef::LAYER_OVERLAY);
    std::weak_ptr<Boutique*> weak = alive_;
    // The clip pauses here while no result is in hand, and play() in showResult() sets it going
    // again. If the answer came before this frame, current_ is filled and the clip does not stop.
    animation_->addFrameScript(kHoldFrame, [weak] {
        auto alive = weak.lock();
        if (alive && (*alive)->animation_ && (*alive)->current_.is_null()) {
            (*alive)->animation_->stop();
        }
    });
    // Frame scripts count from 0, so totalFrames() - 1 is the last frame. The animation is taken
    // off the overlay before the view is built beneath it; alive is a local, so it outlasts the
    // removal of this very script.
    animation_->addFrameScript(animation_->totalFrames() - 1, [weak] {
        if (auto alive = weak.lock()) {
            (*alive)->discardAnimation();
            (*alive)->buildResultView();
        }
    });
    animation_->gotoAndPlay(1);
}

// May be called at any time and more than once, as each part is tested before use. Both scripts
// are removed before the clip is released, so a clip held elsewhere cannot build a result view
// later.
void Boutique::discardAnimation() {
    if (animation_) {
        animation_->addFrameScript(kHoldFrame, nullptr);
        animation_->addFrameScript(animation_->totalFrames() - 1, nullptr);
        animation_->stop();
    }
    if (animationHolder_) {
        ondrel::LayerManager::removeFromLayer(animationHolder_.get(), LayerDef::LAYER_OVERLAY);
    }
    animation_.reset();
    animationHolder_.reset();
}

// Starts from a fresh container, which replaces the previous result. current_ must be set before
// the clip plays on, since the hold frame tests it; with no clip the view follows at once.
void Boutique::showResult(const json& result) {
    hideList();
    if (content_) {
        removeChild(content_);
    }
    content_ = std::make_shared<ondrel::UIGroup>(width(), height());
    content_->setName("resultat");
    addChild(content_);
    current_ = result;
    if (animation_) {
        animation_->play();
    } else {
        buildResultView();
    }
}

// Does nothing without both a result and its container. The two upgrade statuses show the owned
// and the drawn card side by side, and any other status shows the drawn card alone.
void Boutique::buildResultView() {
    if (!showable(current_) || !content_) {
        return;
    }
    const int status = statusOf(current_);
    if (status == BOOSTER_STATUS_UPGRADABLE || status == BOOSTER_STATUS_XP_UPGRADABLE) {
        upgradeView(status);
    } else {
        singleCardView(status);
    }
}

std::shared_ptr<BtnAction> Boutique::resultButton(const std::string& name, const std::string& label, double height,
                                                  std::function<void(BtnAction&)> action) {
    auto button = std::make_shared<BtnAction>(label, kButtonWidth, height);
    button->setName(name);
    // The weak reference keeps the handler from holding its own button alive.
    std::weak_ptr<BtnAction> weakButton = button;
    MenuPageParts::onTap(button, group(), alive_, [weakButton, action] {
        if (auto pressed = weakButton.lock()) {
            BtnAction::playSoundById("_gain");
            action(*pressed);
        }
    });
    return button;
}

namespace {

// The card of the catalogue by id as a card widget of that size; null when the catalogue has no such card.
std::shared_ptr<CardOwned> cardOf(const json& id, int size) {
    auto holder = Globals::app ? Globals::app->cardHolder() : nullptr;
    auto record = holder ? holder->getCardInfos(id) : nullptr;
    return record ? std::make_shared<CardOwned>(record, size) : nullptr;
}

} // namespace

// Stacks the card or cards over the buttons in content_, which must exist. With a height of 800
// and two buttons of 125, the buttons take 270 with their gaps and leave 800 - 40 - 270 = 490 for
// the cards. Cards drawn 700 high are scaled to 0.7, the first button starts at 520 and the last
// one ends at 780, which is the bottom margin of 20.
void Boutique::column(const std::shared_ptr<platform::DisplayObject>& top,
                      const std::vector<std::shared_ptr<platform::DisplayObject>>& below) {
    constexpr double kGap = 10;
    double belowHeight = 0;
    for (const auto& item : below) {
        belowHeight += item->height() + kGap;
    }
    double y = 20;
    if (top) {
        // The cards shrink so that every button stays on the screen.
        const double room = height() - 2 * y - belowHeight;
        // What the cards draw, which their art makes larger than their layout size.
        const platform::Rectangle drawn = top->getBounds(top.get());
        const double topWidth = std::max(top->width(), drawn.x + drawn.width);
        const double topHeight = std::max(top->height(), drawn.y + drawn.height);
        // Cards are not enlarged beyond 1, and the floor of 0.2 keeps them visible even if the
        // buttons leave little or negative room. A drawing without height skips the division.
        const double scale = topHeight > 0 ? std::clamp(room / topHeight, 0.2, 1.0) : 1;
        top->setScaleX(scale);
        top->setScaleY(scale);
        top->setX((width() - topWidth * scale) / 2);
        top->setY(y);
        content_->addChild(top);
        y += topHeight * scale + kGap;
    }
    for (const auto& item : below) {
        item->setX((width() - item->width()) / 2);
        item->setY(y);
        content_->addChild(item);
        y += item->height() + kGap;
    }
}

void Boutique::singleCardView(int status) {
    BtnAction::playSoundById("_apparition_carte");
    card_ = cardOf(current_.value("id_carte", json()), 4);
    std::vector<std::shared_ptr<platform::DisplayObject>> below;
    bool fusible = false;
    if (status == BOOSTER_STATUS_OWNED) {
        auto holder = Globals::app ? Globals::app->cardHolder() : nullptr;
        auto record = holder ? holder->getCardInfos(current_.value("id_carte", json())) : nullptr;
        auto owned = holder ? holder->getPlayerCardById(current_.value("id_carte", json())) : nullptr;
        const std::int64_t level = record ? RecordKey::integerOf(record->value("niveau", json())).value_or(1) : 1;
        const json next = ServerDefMgr::getDefine("XP_EVOLUTION_" + std::to_string(level + 1));
        const std::int64_t xp = owned ? RecordKey::integerOf(owned->value("xp", json())).value_or(0) : 0;
        // An owned card can be fused while its XP is below the threshold of the next level. A card
        // of level 2 reads "XP_EVOLUTION_3": with a threshold of 10, an XP of 4 offers the fusion
        // and an XP of 10 offers the sale alone. A missing or negative threshold rules the fusion
        // out.
        fusible = next.is_number() && next.get<double>() >= 0 && xp < next.get<double>();
        const std::string name = record ? TxtMgr::getText(record->value("id_nom", json())) : std::string();
        auto info = std::make_shared<SlotTxtInfos>(
            Translator::tr(fusible ? "_VENTE_MSG" : "_VENTE_MSG_OWNED", "", name), (card_ ? card_->width() : 300) + 50);
        info->setName("infoVente");
        below.push_back(info);
    }
    // Lower buttons make room for the third one: with their gaps, three take 255 at 75 high,
    // against 405 at 125.
    const double buttonHeight = fusible ? 75 : 125;
    if (fusible) {
        below.push_back(resultButton("btnFusion", Translator::tr("_BTN_CONVERTIR_XP", "Fusionner pour gagner 1[xp]*"),
                                     buttonHeight, [this](BtnAction& pressed) { fuse(pressed); }));
    }
    // The same button collects in both cases; for a card already owned its label names the cash
    // given for it.
    const std::string label =
        status == BOOSTER_STATUS_OWNED
            ? replaced(Translator::tr("_VENTE_CASH"), "{X}",
                       std::to_string(RecordKey::integerOf(current_.value("gain", json())).value_or(0)))
            : Translator::tr("_GARDER");
    below.push_back(resultButton("btnGarder", label, buttonHeight, [this](BtnAction& pressed) { collect(pressed); }));
    if (RecordKey::integerOf(current_.value("retry", json())).value_or(0) == 1) {
        below.push_back(resultButton("btnRelancer",
                                     replaced(Translator::tr("_RELANCER_PLIX"), "{X}", defineText("PRICE_REROLL")),
                                     buttonHeight, [this](BtnAction& pressed) { reroll(pressed); }));
    }
    if (card_) {
        card_->setName("carte");
    }
    column(card_, below);
    if (card_) {
        // This has to follow column(), because the tween grows the card from zero to the scale it
        // has at that moment, the one column() chose to fit the screen.
        platform::Tween::from(card_, kSlideS, {{{"scaleX", 0}, {"scaleY", 0}}});
    }
    // Once the card has grown the buttons come to their places: the fuse and reroll buttons from beyond the right
    // edge, the collect button from beyond the left one.
    for (const auto& item : below) {
        const std::string& name = item->name();
        if (name != "btnFusion" && name != "btnGarder" && name != "btnRelancer") {
            continue;
        }
        // The place given by column() is remembered before the button is moved off screen, and the
        // tween brings it back there. With a card the slide waits 0.75 s for the growth; without
        // one it starts at once. The information text is passed over above and stays where it is.
        const double place = item->x();
        item->setX(name == "btnGarder" ? -item->width() : width());
        platform::Tween::to(item, kSlideS, {.properties = {{"x", place}}, .delay = card_ ? kSlideS : 0.0});
    }
}

// Shows what the player has against what was drawn. Either card may be missing from the catalogue,
// and the row is then laid out without it. "btnGarder" also leads to collect() here, whose cash
// branches are skipped because the status is not the owned one.
void Boutique::upgradeView(int status) {
    BtnAction::playSoundById("_apparition_carte");
    auto owned = cardOf(current_.value("owned", json()), 2);
    card_ = cardOf(current_.value("id_carte", json()), 3);
    auto holder = Globals::app ? Globals::app->cardHolder() : nullptr;
    const auto levelOf = [&holder](const json& id) {
        auto record = holder ? holder->getCardInfos(id) : nullptr;
        return record ? RecordKey::integerOf(record->value("niveau", json())).value_or(1) : 1;
    };
    // Owned card, arrow, drawn card.
    auto cards = std::make_shared<ondrel::UIGroup>();
    cards->setName("cartes");
    double x = 0;
    double cardsHeight = 0;
    if (owned) {
        owned->setName("carteOwned");
        cards->addChild(owned);
        x += owned->width();
        cardsHeight = owned->height();
    }
    if (auto arrow = WidgetArt::clip("clipFleche")) {
        // The arrow is centred in a slot of 75 between the cards: an arrow 45 wide starts 15 into
        // it. The slot is kept even when the clip is missing, so the drawn card does not move.
        arrow->setX(x + (75 - arrow->width()) / 2);
        arrow->setY(100);
        cards->addChild(arrow);
    }
    x += 75;
    if (card_) {
        card_->setName("carte");
        card_->setX(x);
        cards->addChild(card_);
        x += card_->width();
        cardsHeight = std::max(cardsHeight, card_->height());
    }
    // The group is given its size by hand, because column() reads width() and height() to scale
    // and centre it.
    cards->setWidth(x);
    cards->setHeight(cardsHeight);
    const bool byXp = status == BOOSTER_STATUS_XP_UPGRADABLE;
    auto info = std::make_shared<SlotTxtInfos>(Translator::tr(byXp ? "_UPGRADE_BY_XP_MSG" : "_UPGRADE_MSG", "",
                                                              levelOf(current_.value("owned", json())),
                                                              levelOf(current_.value("id_carte", json()))),
                                               width());
    info->setName("infoUpgrade");
    std::vector<std::shared_ptr<platform::DisplayObject>> below{info};
    below.push_back(resultButton("btnGarder", Translator::tr(byXp ? "_UPGRADE_BY_XP" : "_UPGRADE"), 125,
                                 [this](BtnAction& pressed) { collect(pressed); }));
    if (RecordKey::integerOf(current_.value("retry", json())).value_or(0) == 1) {
        below.push_back(resultButton("btnRelancer",
                                     replaced(Translator::tr("_RELANCER_PLIX"), "{X}", defineText("PRICE_REROLL")), 125,
                                     [this](BtnAction& pressed) { reroll(pressed); }));
    }
    column(cards, below);
}

namespace {

void disable(BtnAction& button) {
    button.setAlpha(0.5);
    button.setMouseEnabled(false);
}

void enable(BtnAction& button) {
    button.setAlpha(1);
    button.setMouseEnabled(true);
}

// The collection the answer gives, for every screen that reads the card holder.
void takeCards(const json& answer) {
    auto holder = Globals::app ? Globals::app->cardHolder() : nullptr;
    if (!holder) {
        return;
    }
    // Each collection is replaced only if the answer carries it; an absent key leaves the holder's
    // present cards alone.
    if (answer.contains("cartes_display")) {
        holder->setDisplayCards(answer["cartes_display"]);
    }
    if (answer.contains("cartes_player")) {
        holder->setPlayerCards(answer["cartes_player"]);
    }
}

} // namespace

// Shared path of collect() and fuse(): it needs a result in hand and no request under way. On
// success the button stays disabled, as onDone moves on to the next step; on a refusal or no
// answer it is given back and the result stays on screen.
void Boutique::resultRequest(BtnAction& button, const char* action,
                             std::function<void(Boutique&, const json&)> onDone) {
    if (!showable(current_) || requesting_) {
        return;
    }
    disable(button);
    std::weak_ptr<BtnAction> pressed = std::static_pointer_cast<BtnAction>(button.sharedFromThis());
    // Refused or unanswered: the button comes back, so that the player is never left without a way on.
    const auto giveBack = [pressed](Boutique&) {
        if (auto shown = pressed.lock()) {
            enable(*shown);
        }
    };
    send(
        action, json::array(),
        [giveBack, onDone](Boutique& self, const json& answer) {
            if (!answer.is_object() || !RecordKey::truthy(answer.value("success", json()))) {
                if (Globals::app) {
                    Globals::app->handleGatewayCommonErrors(answer);
                }
                giveBack(self);
                return;
            }
            // The holder is updated before onDone, so the screens it leads to read the new
            // collection.
            takeCards(answer);
            onDone(self, answer);
        },
        giveBack);
}

void Boutique::collect(BtnAction& button) {
    resultRequest(button, ACTION_COLLECT, [](Boutique& self, const json&) {
        const int status = statusOf(self.current_);
        auto player = Globals::app ? Globals::app->playerInfo() : nullptr;
        // For an owned card still on show the cash flies from it, and endResult() waits for that
        // flight to end.
        if (status == BOOSTER_STATUS_OWNED && player && self.card_) {
            const std::int64_t gain = RecordKey::integerOf(self.current_.value("gain", json())).value_or(0);
            std::weak_ptr<Boutique*> weak = self.alive_;
            // The badge flies from the card; the counter ends at the server's balance.
            player->addCash(gain, PlayerInfos::Source(self.card_), [weak] {
                if (auto alive = weak.lock()) {
                    (*alive)->endResult();
                }
            });
            // Going on from here would call endResult() at once and remove the card while the
            // badge is still leaving it.
            return;
        }
        if (status == BOOSTER_STATUS_OWNED && player) {
            // With no card to fly from, the gain is added directly; any other status adds no cash.
            player->addCash(RecordKey::integerOf(self.current_.value("gain", json())).value_or(0));
        }
        self.endResult();
    });
}

void Boutique::fuse(BtnAction& button) {
    resultRequest(button, ACTION_FUSE, [](Boutique& self, const json& answer) {
        if (self.card_) {
            self.card_->setXP(static_cast<int>(RecordKey::integerOf(answer.value("newXP", json())).value_or(0)));
        }
        // Only the card stays, the player's cue to go on.
        for (int i = self.content_->numChildren() - 1; i >= 0; --i) {
            if (self.content_->getChildAt(i) != self.card_) {
                self.content_->removeChildAt(i);
            }
        }
        if (!Globals::app) {
            self.endResult();
            return;
        }
        auto go = Globals::app->activeBtnAction(Translator::tr("_CONTINUER", "Continuer"));
        // Without the action button there would be nothing left to tap, so the result ends by
        // itself.
        if (!go) {
            self.endResult();
            return;
        }
        std::weak_ptr<Boutique*> weak = self.alive_;
        MenuPageParts::onTap(go, self.group(), self.alive_, [weak] {
            // The button belongs to the application and not to this screen, so it is hidden even
            // if the screen has gone by then.
            if (Globals::app) {
                Globals::app->hideBtnAction(true);
            }
            if (auto alive = weak.lock()) {
                (*alive)->endResult();
            }
        });
    });
}

// Pays to draw again in place of the result in hand. It goes through a confirmation and feeds
// onOpenAnswer(), so it keeps its own handling of the button instead of using resultRequest().
void Boutique::reroll(BtnAction& button) {
    if (!showable(current_) || requesting_) {
        return;
    }
    disable(button);
    std::weak_ptr<BtnAction> pressed = std::static_pointer_cast<BtnAction>(button.sharedFromThis());
    // The button returns after 2 seconds whatever happens, which holds off a double tap and also
    // gives it back when the balance check below ends the attempt.
    platform::Tween::delayedCall(button.sharedFromThis(), 2, [pressed] {
        if (auto shown = pressed.lock()) {
            enable(*shown);
        }
    });
    auto player = Globals::app ? Globals::app->playerInfo() : nullptr;
    const json price = ServerDefMgr::getDefine("PRICE_REROLL");
    json product = ServerDefMgr::getDefine("DIRECT_INAPP_REROLL");
    const std::string sku = product.is_string() ? product.get<std::string>() : std::string();
    if (!player || !price.is_number() ||
        !player->checkCurrency("coins", platform::JsonText::whole<std::int64_t>(price), true, sku, "reroll")) {
        return;
    }
    std::weak_ptr<Boutique*> weak = alive_;
    PopMessageMgr::gI()->showConfirmMessage(
        replaced(Translator::tr("_RELANCER_PLIX_CONFIRM"), "{X}", defineText("PRICE_REROLL")),
        [weak, pressed](const json& answer) {
            auto alive = weak.lock();
            if (!alive) {
                return;
            }
            // A refusal gives the button back straight away, without waiting for the delayed call.
            if (answer != PopMessageMgr::CONFIRM_YES) {
                if (auto shown = pressed.lock()) {
                    enable(*shown);
                }
                return;
            }
            Boutique& self = **alive;
            if (self.send(
                    ACTION_RETRY, json::array(), [](Boutique& shop, const json& again) { shop.onOpenAnswer(again); },
                    [](Boutique& shop) { shop.onGiveUp(); })) {
                // The old result is cleared once the request is really sent, so a send() that
                // returns false leaves it usable. The null current_ then makes the new animation
                // hold for the answer.
                self.content_->removeChildren();
                self.current_ = nullptr;
                self.launchAnimation();
            }
        });
}

// The chest comes first when this screen was given one. Otherwise a screen opened on a held
// booster goes to the welcome screen and a normal visit returns to the list, both after
// checkPending(), so further held boosters are shown one after another before the player leaves.
void Boutique::endResult() {
    // The screen manager may replace this screen below.
    auto keep = sharedFromThis();
    card_.reset();
    if (content_) {
        removeChild(content_);
        content_.reset();
    }
    current_ = nullptr;
    auto screens = Globals::app ? Globals::app->screenMgr() : nullptr;
    if (coffre_ && screens) {
        if (auto chest = std::dynamic_pointer_cast<Coffre>(coffre_)) {
            chest->onReturn();
        }
        screens->showModule(coffre_, std::string(ScreenMgr::KEY_COFFRE));
        return;
    }
    if (showable(boosterEnCours_)) {
        checkPending(false, [] { ScreenMgr::toWelcome()(); });
        return;
    }
    checkPending(false, [this] { showList(); });
}

// Asks the server for a booster opened but not yet collected. If there is one it is shown, after a
// message when alert is set; with none, no answer or no request sent, followUp runs instead. A
// followUp may capture the screen itself, because it runs either behind the alive check of send()
// or directly within this call.
void Boutique::checkPending(bool alert, std::function<void()> followUp) {
    const auto fallBack = [followUp](Boutique&) { followUp(); };
    const bool sent = send(
        ACTION_PENDING, json::array(),
        [alert, followUp](Boutique& self, const json& answer) {
            const json held = answer.is_object() ? answer.value("booster_en_cours", json()) : json();
            if (!showable(held)) {
                followUp();
                return;
            }
            // The message is answered later, so the step keeps its own copy of the result and a
            // weak hold on the screen.
            const auto show = [weak = std::weak_ptr<Boutique*>(self.alive_), held] {
                if (auto alive = weak.lock()) {
                    (*alive)->launchAnimation();
                    (*alive)->showResult(held);
                }
            };
            if (alert) {
                PopMessageMgr::gI()->showAlertMessage(
                    Translator::tr("_BOUTIQUE_BOOSTERS_EN_COURS", "Vous avez déjà des boosters non ouvert.*"),
                    [show](const json&) { show(); });
            } else {
                show();
            }
        },
        fallBack);
    // send() ran neither callback in this case, so the next step is taken here; otherwise the
    // player would stay on a hidden list.
    if (!sent) {
        followUp();
    }
}

void Boutique::close() {
    MenuPageParts::playClic();
    // The taps are cut off before the change of screen, so a second one cannot start it again.
    framework::ListenerMgr::destroyGroup(group());
    ScreenMgr::toWelcome()();
}

void Boutique::onDestroy() {
    // The animation sits on the overlay layer and not among this screen's children, so it has to
    // be removed separately. Resetting alive_ then silences requests, confirmations and tweens
    // still to come back, before the base class tears down the rest.
    discardAnimation();
    coffre_.reset();
    alive_.reset();
    framework::ListenerMgr::destroyGroup(group());
    UIGroup::onDestroy();
}

} // namespace app
