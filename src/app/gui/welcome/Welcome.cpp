/*
 * Runs the home screen from opening to teardown. open() places the screen, sends the load request,
 * then has buildEntries turn the card holder's data into one ordered list that buildGrid shows,
 * with the deck bar below it. The answer arrives on its own time in onLoadAnswer, which adds
 * banners, updates the catalogue and the player, and may open the shop. Callbacks that can come
 * late hold a weak copy of life_ and do nothing once it is reset. onDestroy undoes what open()
 * registered and restores the action button, which belongs to the app.
 */
#include "app/gui/welcome/Welcome.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/assets/Assets.h"
#include "app/controls/HolderCards.h"
#include "app/core/RecordKey.h"
#include "app/core/ScreenMgr.h"
#include "app/core/ServerDefMgr.h"
#include "app/core/VandroGateway.h"
#include "app/gui/amis/Amis.h"
#include "app/gui/bannieres/BannieresSlider.h"
#include "app/gui/cards/CardBaseMc.h"
#include "app/gui/common/BtnAction.h"
#include "app/gui/ligues/LigueMgr.h"
#include "app/gui/player/PlayerInfos.h"
#include "app/gui/welcome/RdrCardList.h"
#include "app/gui/welcome/RdrCardListQV.h"
#include "app/tools/Maintenance.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "ondrel/containers/UIListRenderer.h"
#include "ondrel/utils/DataProvider.h"
#include "platform/core/JsonText.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"
#include "platform/events/MouseEvent.h"
#include "platform/tween/Tween.h"

#include <algorithm>

namespace app {
namespace {

using json = nlohmann::json;
using framework::Translator;

// A member the answer really gives: the server's truth, and not an empty list or record.
bool truthy(const json& value) {
    // The check for emptiness keeps an empty "cartes" from replacing the catalogue and an empty
    // booster from opening the shop.
    return RecordKey::truthy(value) && !((value.is_object() || value.is_array()) && value.empty());
}

// Accepts a number or text, and gives 0 for anything else. std::stoi reads leading digits, so "12"
// gives 12 and "7b" gives 7, while "abc" or a value too large for an int throws and ends as 0.
int positionOf(const json& playerCard) {
    const json& position = playerCard.value("position", json());
    if (position.is_number()) {
        return platform::JsonText::whole<int>(position);
    }
    if (position.is_string()) {
        try {
            return std::stoi(position.get<std::string>());
        } catch (const std::exception&) {
        }
    }
    return 0;
}

} // namespace

// Tiles per row and rows per grid height, shared by all instances. -1 means not read yet: open()
// fills them from the server's defines and onDestroy puts -1 back, so the next opening reads them
// afresh.
int Welcome::nbPersoLigne = -1;
int Welcome::nbPersoColonne = -1;

// life_ is the only strong reference to the token; callbacks get weak copies, so resetting it
// switches them all off at once.
Welcome::Welcome(Vandro* app, std::shared_ptr<HolderCards> holder)
    : app_(app), holder_(std::move(holder)), life_(std::make_shared<Welcome*>(this)) {
    setName("welcome");
}

// Repeats the parts of onDestroy that guard against a dangling pointer, for a screen freed without
// it: Amis was given a raw this.
Welcome::~Welcome() {
    Amis::removeDelegate(this);
    life_.reset();
}

std::shared_ptr<BtnAction> Welcome::actionButton() const {
    return app_ ? app_->getBtnAction() : nullptr;
}

// The action usually captures a raw this, so it runs only while the token can still be locked. The
// shared group lets onDestroy drop these listeners with one call.
void Welcome::onClickDo(const std::shared_ptr<platform::DisplayObject>& target, std::function<void()> action) {
    std::weak_ptr<Welcome*> life = life_;
    framework::ListenerMgr::addListener(target, platform::MouseEvent::CLICK,
                                        platform::Listener::function([life, action](platform::Event&) {
                                            if (life.lock()) {
                                                action();
                                            }
                                        }),
                                        LISTENER_GROUP);
}

void Welcome::onClick(const std::shared_ptr<platform::DisplayObject>& target, void (Welcome::*handler)()) {
    onClickDo(target, [this, handler] { (this->*handler)(); });
}

// Alpha is set to 0 at once, because the tween waits for its delay and the object would otherwise
// show in full until then.
void Welcome::fadeIn(const std::shared_ptr<platform::DisplayObject>& object) const {
    object->setAlpha(0);
    platform::Tween::to(object, kFadeS, {.properties = {{"alpha", 1.0}}, .delay = kFadeDelayS});
}

// Reads a define given as a number or as text and falls back to 4 when it is missing, unreadable
// or below 1: "5" gives 5, "0" and "abc" give 4. The result is at least 1, which buildGrid relies
// on when it divides by it.
int Welcome::defineOr4(const char* name) {
    const json value = ServerDefMgr::getDefine(name);
    int read = -1;
    if (value.is_number()) {
        read = platform::JsonText::whole<int>(value);
    } else if (value.is_string()) {
        try {
            read = std::stoi(value.get<std::string>());
        } catch (const std::exception&) {
        }
    }
    return read < 1 ? 4 : read;
}

void Welcome::open() {
    // Size and place, below the player panel.
    double panelWidth = 600;
    double panelHeight = 150;
    if (app_ && app_->playerPanel()) {
        panelWidth = app_->playerPanel()->width();
        panelHeight = app_->playerPanel()->height();
    }
    double displayHeight = Globals::HEIGHT;
    if (app_ && app_->boundsScaled()) {
        displayHeight = app_->boundsScaled()->height;
    }
    // With the fallback panel of 600 by 150 the screen is 580 wide and starts at y 140; being 170
    // shorter than the display, it ends 30 above the bottom edge.
    width_ = panelWidth - 20;
    height_ = displayHeight - panelHeight - 20;
    setWidth(width_);
    setHeight(height_);
    setHorizontalCenter(0);
    setY(panelHeight - 10);

    Amis::addDelegate(this);
    if (app_) {
        app_->hideBtnAction();
    }
    Maintenance::gI()->addDelegate(std::static_pointer_cast<Welcome>(sharedFromThis()));
    // Called once by hand, so that a maintenance already scheduled or active shows its badge from
    // the start.
    onMaintenanceChange();
    slideActionButton();

    if (!app_ || app_->hasAccess("amis")) {
        buildChallengeButton();
    }

    // Under the player panel, whose bottom edge is 10 below the screen's top, and 5 above the strip or the grid.
    shopButton_ = std::make_shared<BtnAction>(Translator::tr("_COMPLETER_COLLECTION", "   COMPLETER MA COLLECTION"),
                                              580 * 0.65, kShopButtonHeight);
    shopButton_->setName("btnBoutique");
    shopButton_->setFontSize(35);
    if (auto icon = Assets::get("ptitClip", true)) {
        shopButton_->setIcon(icon);
    }
    // Flush with the right edge, as 580 * 0.65 is the button's own width of 377: on a screen 580
    // wide it starts at 203.
    shopButton_->setX(width_ - 580 * 0.65);
    shopButton_->setY(kUnderPanel);
    addChild(shopButton_);
    fadeIn(shopButton_);
    onClick(shopButton_, &Welcome::onShopClick);

    if (Globals::gateway) {
        // The answer can come after the screen has closed, so the callback takes the weak token
        // instead of this and then drops the answer. The request carries the number of catalogue
        // cards already held, or 0 without a holder.
        std::weak_ptr<Welcome*> life = life_;
        const auto held = static_cast<std::int64_t>(holder_ ? holder_->getGlobalList().size() : 0);
        Globals::gateway->executeWithCallback(ACTION_LOAD,
                                              [life](const json& answer) {
                                                  if (auto self = life.lock()) {
                                                      (*self)->onLoadAnswer(answer);
                                                  }
                                              },
                                              {held});
    }

    // The order is fixed from here: buildGrid needs the entries and both grid counts, and the deck
    // bar needs gridBottom_, which buildGrid sets.
    buildEntries();
    if (nbPersoLigne == -1) {
        nbPersoLigne = defineOr4("NB_PERSOS_LIGNE");
    }
    if (nbPersoColonne == -1) {
        nbPersoColonne = defineOr4("NB_PERSOS_COLONNE");
    }
    content_ = std::make_shared<ondrel::UIGroup>();
    content_->setName("content");
    // Only its parts take input, not the group's own area.
    content_->setMouseChildren(true);
    buildGrid();
    buildDeckBar(gridBottom_ + 10);
    addChild(content_);

    if (app_ && app_->hasAccess("amis")) {
        app_->tick_amis();
    }
}

void Welcome::slideActionButton() {
    auto button = actionButton();
    if (!button) {
        return;
    }
    // Starts fully below the bottom edge, so the tween to 0 slides it up into view.
    button->setBottom(-button->btnHeight());
    std::weak_ptr<Welcome*> life = life_;
    // onStart runs after the delay, when the screen may be gone. The token is tested first because
    // app_ and stage() are reached through the raw this; a screen no longer on the stage leaves
    // the button alone.
    platform::Tween::to(button, kSlideS,
                        {.properties = {{"bottom", 0.0}},
                         .delay = kSlideDelayS,
                         .ease = platform::Easing::backOut(),
                         .onStart = [life, this] {
                             // Shown with its click sound armed again, unless another screen has it by now.
                             if (life.lock() && app_ && stage()) {
                                 app_->showBtnAction();
                                 BtnAction::playSoundById("_volets_up_down");
                             }
                         }});
}

// Rebuilds the list in display order: owned cards by position, then the displayed ones, then one
// number for the cards still to unlock. Without a holder the list stays empty.
void Welcome::buildEntries() {
    entries_.clear();
    cartesAdebloquer_ = json::object();
    nbToUnlock_ = 0;
    if (!holder_) {
        return;
    }
    // Owned cards: the catalogue records themselves, with the owned-state fields written in.
    std::vector<std::pair<int, std::shared_ptr<json>>> owned;
    for (const auto& [key, playerCard] : holder_->getPlayerCards()) {
        if (!playerCard || !playerCard->is_object()) {
            continue;
        }
        // A player card whose id is missing from the catalogue has nothing to draw and is skipped.
        auto record = holder_->getCardInfos(playerCard->value("id_carte", json()));
        if (!record) {
            continue;
        }
        // The tiles read these fields: possede chooses between badge and padlock, active between
        // plus and minus. active is forced to 0 or 1, the two values updateDisplay compares
        // against.
        const int position = positionOf(*playerCard);
        (*record)["possede"] = true;
        (*record)["active"] = CardBaseMc::readInt(*playerCard, "active", 0, false) == 1 ? 1 : 0;
        (*record)["idCollection"] = playerCard->value("id", json());
        (*record)["position"] = position;
        owned.emplace_back(position, record);
    }
    // A stable sort keeps cards of equal position in the holder's order, which matters because
    // every card without a readable position gets 0.
    std::stable_sort(owned.begin(), owned.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [position, record] : owned) {
        entries_.push_back(record);
    }
    for (const json& id : holder_->getDisplayCards()) {
        if (auto record = holder_->getCardInfos(id)) {
            entries_.push_back(record);
        }
    }
    // Cards still to unlock: listed by another card, of level 1, and of a group neither owned nor displayed.
    for (const auto& record : holder_->getGlobalList()) {
        if (!record || !record->is_object()) {
            continue;
        }
        // value() returns a copy, and the const reference keeps it alive for the loop. A record
        // without the member gives null and is skipped by the array test.
        const json& unlocks = record->value("debloque_cartes", json());
        if (!unlocks.is_array()) {
            continue;
        }
        for (const json& id : unlocks) {
            auto listed = holder_->getCardInfos(id);
            if (!listed || holder_->playerHasCardInGroupByIdCard(id) || holder_->displayHasCardInGroupByIdCard(id)) {
                continue;
            }
            // A card without a level counts as level 1 and stays in.
            if (CardBaseMc::readInt(*listed, "niveau", 1, false) > 1) {
                continue;
            }
            // dump() would put quotes around a text id. Taking the text itself makes the number 42
            // and the string "42" the same key, so the card is counted once.
            const std::string key = id.is_string() ? id.get<std::string>() : id.dump();
            // A card listed by two cards is still one card to unlock; the map keeps the last listing card.
            if (!cartesAdebloquer_.contains(key)) {
                ++nbToUnlock_;
            }
            cartesAdebloquer_[key] = record->value("id", json());
        }
    }
    // A bare number instead of a record is what makes RdrCardList draw its count look. If two
    // cards both list 42 and one also lists 57, the entry is 2 and the tile shows "+2".
    if (nbToUnlock_ > 0) {
        entries_.push_back(std::make_shared<json>(nbToUnlock_));
    }
}

// On a screen 580 wide the grid is 555 high; with 4 tiles per row and 4 rows, a cell is 145 wide
// and 138.75 high.
void Welcome::buildGrid() {
    const double gridHeight = width_ - 25;
    const double columnWidth = width_ / nbPersoLigne;
    const double rowHeight = gridHeight / nbPersoColonne;
    provider_ = std::make_shared<ondrel::DataProvider>(entries_);
    grid_ = std::make_shared<ondrel::UIListRenderer>(
        [](double w, double h) -> std::shared_ptr<ondrel::UIRenderer> { return std::make_shared<RdrCardListQV>(w, h); },
        nullptr, width_, gridHeight, 0, rowHeight, 0, columnWidth, ondrel::UIListRenderer::VERTICAL, kOffsetRows,
        nullptr, std::static_pointer_cast<ondrel::UIElement>(sharedFromThis()));
    grid_->setName("grille");
    grid_->setY(kGridTop);
    grid_->setDataProvider(provider_);
    gridBottom_ = kGridTop + gridHeight;
    content_->addChild(grid_);
    fadeIn(grid_);
}

// Each member is optional and handled by itself, so a partial answer updates just what it
// contains; an answer that is not an object changes nothing.
void Welcome::onLoadAnswer(const json& answer) {
    if (!answer.is_object()) {
        return;
    }
    if (app_) {
        const json infos = answer.value("banniereInfos", json());
        // Without banner data the app gets null, which replaces the banners of an earlier answer.
        app_->setBannieres(infos.is_object() ? infos.value("bannieres", json()) : json());
        if (app_->hasBannieres()) {
            showBanners();
        }
    }
    if (answer.contains("cartes") && holder_ && truthy(answer["cartes"])) {
        // The open grid keeps its records; the next opening reads the new catalogue.
        holder_->setGlobal(answer["cartes"]);
    }
    const json lvlUp = answer.value("lvl_up", json());
    if (lvlUp.is_object() && app_) {
        if (auto player = app_->playerInfo()) {
            // Cash and coins are set only from real numbers, since get<double>() throws on text or
            // null.
            if (lvlUp.contains("cash") && lvlUp["cash"].is_number()) {
                player->setNbCash(lvlUp["cash"].get<double>());
            }
            if (lvlUp.contains("coins") && lvlUp["coins"].is_number()) {
                player->setNbCoins(lvlUp["coins"].get<double>());
            }
            if (lvlUp.contains("energyInfos")) {
                player->setEnergyValues(lvlUp["energyInfos"]);
            }
            if (lvlUp.contains("xpInfos")) {
                player->setXpValues(lvlUp["xpInfos"]);
            }
        }
    }
    // Kept apart: opening the shop replaces this screen.
    const json ligue = answer.value("ligue", json());
    const json booster = answer.value("booster_en_cours", json());
    if (truthy(booster) && app_) {
        app_->screenMgr()->chargerBoutique(booster);
    }
    // Uses only a local copy and a static call, so it does not depend on this screen still being
    // there after the shop has opened.
    if (truthy(ligue)) {
        LigueMgr::traitementResult(ligue);
    }
}

void Welcome::showBanners() {
    // The strip is made once; a second call would otherwise add another one and start the grid's
    // slide again.
    if (bannerStrip_ || !app_) {
        return;
    }
    bannerStrip_ = std::make_shared<BannieresSlider>(width_, kBannerHeight, app_->bannieres());
    bannerStrip_->setY(kGridTop);
    // Hidden with the rest while a card detail or the unlock view is open.
    bannerStrip_->setVisible(content_ ? content_->visible() : true);
    addChild(bannerStrip_);
    // The top moves down by the banner height plus 5 and the height shrinks by the same amount, so
    // gridBottom_ and the deck bar below it stay right. If the banner were 100 high, a 555 grid
    // would become 450.
    if (grid_) {
        // Its bottom edge stays where it was.
        platform::Tween::to(
            grid_, kBannerSlideS,
            {.properties = {{"y", kGridTop + kBannerHeight + 5}, {"height", (width_ - 25) - kBannerHeight - 5}}});
    }
}

void Welcome::onShopClick() {
    if (app_) {
        app_->screenMgr()->chargerBoutique();
    }
}

void Welcome::onMaintenanceChange() {
    auto maintenance = Maintenance::gI();
    auto badge = maintenance->clipMaintenance();
    if (badge && (maintenance->isScheduled() || maintenance->isActive())) {
        badge->setX(0);
        badge->setY(0);
        addChild(badge);
        // Remembered so that the same clip can be taken out later, when clipMaintenance() may no
        // longer return it.
        badgeShown_ = badge;
    } else if (badgeShown_) {
        if (auto* parent = badgeShown_->parent()) {
            parent->removeChild(badgeShown_.get());
        }
        badgeShown_.reset();
    }
    onMaintenanceButton();
}

// Delegates and listeners go first, so that nothing calls into the screen while its parts are
// removed.
void Welcome::onDestroy() {
    Amis::removeDelegate(this);
    if (auto button = actionButton()) {
        // The button is the app's and outlives this screen, so its width and centring go back to
        // the defaults for the next one.
        button->setBtnWidth(BtnAction::kDefaultWidth);
        button->setHorizontalCenter(0);
    }
    Maintenance::gI()->removeDelegate(this);
    framework::ListenerMgr::destroyGroup(LISTENER_GROUP);
    onClose();
    // Removed only while it is still a child here, as another parent may have taken the clip in
    // the meantime.
    if (badgeShown_ && badgeShown_->parent() == this) {
        removeChild(badgeShown_.get());
    }
    badgeShown_.reset();
    while (numChildren() > 0) {
        removeChildAt(0);
    }
    // A slide still running stops with the button in its place.
    if (auto button = actionButton()) {
        // The tween is stopped before the position is set, or its next step would overwrite the 0.
        platform::Tween::killTweensOf(button);
        button->setBottom(0);
    }
    nbPersoLigne = -1;
    nbPersoColonne = -1;
    RdrCardList::destroySharedBadge();
    // From here on no weak copy can be locked, so a late server answer or tween start does
    // nothing.
    life_.reset();
    ondrel::UIGroup::onDestroy();
}

} // namespace app
