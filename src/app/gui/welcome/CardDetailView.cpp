/*
 * Builds one of two full-size views over the home screen, a card's detail or the list of locked
 * cards, and drives the host's action button while one is open. Each entry point calls openView,
 * then hands showCarousel a carousel and the method to run on each page change; that method sets
 * the button and rebuilds the unlock box. A non-null view_ means open, and a non-null
 * previewCardData_ tells the detail from the unlock view. onFondClick undoes it all and must run
 * before another view can open. Callbacks hold a weak life_, so one that fires after destruction
 * does nothing.
 */
#include "app/gui/welcome/CardDetailView.h"

#include "app/Globals.h"
#include "app/assets/Assets.h"
#include "app/controls/HolderCards.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/RecordKey.h"
#include "app/core/ServerDefMgr.h"
#include "app/core/VandroGateway.h"
#include "app/gui/cards/CardBaseMc.h"
#include "app/gui/cards/CardCarouselList.h"
#include "app/gui/cards/CardPreview.h"
#include "app/gui/cards/CardStats.h"
#include "app/gui/common/BtnAction.h"
#include "app/gui/common/UiBitmapDatas.h"
#include "app/gui/common/WidgetArt.h"
#include "app/mobile/VandroMobile.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "ondrel/containers/UIGroup.h"
#include "ondrel/controls/UIFTEText.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"
#include "platform/events/Event.h"
#include "platform/events/MouseEvent.h"
#include "platform/text/TextField.h"

#include <algorithm>
#include <vector>

namespace app {
namespace {

using json = nlohmann::json;
using framework::Translator;

// Side of a square portrait as a share of the deck bar's height: a bar 100 high gives portraits of
// 90.
constexpr double kPortraitRatio = 0.9;

// The fallback handed over is 0, which none of the flag tests below takes for a yes (active,
// type_cadre and exclu are compared with 1) and which matches no carousel level, since those start
// at 1.
int intOf(const json& record, const char* key) {
    return CardBaseMc::readInt(record, key, 0, false);
}

} // namespace

// life_ wraps a pointer to this very object, which is why copying is deleted. The host is held by
// reference and has to outlive the view; the holder may be null, and the methods test it before
// use.
CardDetailView::CardDetailView(ICardDetailHost& host, std::shared_ptr<const HolderCards> holder)
    : host_(host), holder_(std::move(holder)), life_(std::make_shared<CardDetailView*>(this)) {}

// life_ goes first, so that a callback set off by the teardown finds nothing to call. Unlike
// onFondClick, this makes no call on the host.
CardDetailView::~CardDetailView() {
    life_.reset();
    if (view_) {
        framework::ListenerMgr::destroyGroup(LISTENER_GROUP);
        if (auto* parent = view_->parent()) {
            parent->removeChild(view_.get());
        }
    }
}

void CardDetailView::onDetailClick(const Tile& tile, const Record& record) {
    // The add action reads previewTile_ when the button is tapped, not when it is built, so the
    // tile has to stay set for as long as the view is open.
    previewTile_ = tile;
    setPreviewCard(record);
}

// Callers check that view_ is null before coming here. The container is only filled at this stage;
// showCarousel attaches it to the screen.
void CardDetailView::openView() {
    host_.setHomeContentVisible(false);
    view_ = std::make_shared<ondrel::UIGroup>();
    view_->setWidth(host_.viewWidth());
    view_->setHeight(host_.viewHeight());
    auto background = Assets::get("clipFondMenu", true);
    // The art is optional: a null background is skipped, and one that is not a MovieClip is still
    // stretched to the view, with no frame chosen.
    if (auto clip = std::dynamic_pointer_cast<platform::MovieClip>(background)) {
        clip->gotoAndStop("fond_menu_noir");
    }
    if (background) {
        background->setWidth(host_.viewWidth());
        background->setHeight(host_.viewHeight());
        view_->addChild(background);
    }
}

void CardDetailView::addCloseButton() {
    closeButton_ = WidgetArt::closeButton();
    // Ten units from the top right corner: a view 800 wide and a button 50 wide give x = 740.
    closeButton_->setX(host_.viewWidth() - closeButton_->width() - 10);
    closeButton_->setY(10);
    // The same closure serves the button and the back key. It captures the weak life rather than
    // this, because backFunction is a global that can be called at a time the view does not
    // control.
    std::weak_ptr<CardDetailView*> life = life_;
    auto close = [life] {
        if (auto self = life.lock()) {
            (*self)->onFondClick();
        }
    };
    framework::ListenerMgr::addListener(closeButton_, platform::MouseEvent::CLICK,
                                        platform::Listener::function([close](platform::Event&) { close(); }),
                                        LISTENER_GROUP);
    // The back key closes the view too; the home screen under it has none of its own.
    VandroMobile::backFunction = close;
    view_->addChild(closeButton_);
}

void CardDetailView::setPreviewCard(const Record& record) {
    // One view at a time: a second call while either view is open is ignored, as is a null record.
    if (view_ || !record) {
        return;
    }
    // Must be set before showCarousel: onChangeEvolution returns at once without it, and
    // showUnlockBox filters its ids only when it is set.
    previewCardData_ = record;
    openView();

    // The group's three evolution levels, and the statistics page for the owner of the third.
    json levels = json::array();
    // Without a holder the levels stay empty and the carousel is built with no ids and no
    // statistics page.
    if (holder_) {
        const json groupe = record->value("groupe", json());
        json ids = holder_->getCardGroups(groupe, record->contains("grade") ? intOf(*record, "grade") : 1);
        for (std::size_t i = 0; i < ids.size() && i < 3; ++i) {
            levels.push_back(ids[i]);
        }
        // FIXME: the game's content files its groups by level (one id per list) rather than by grade; until it
        // follows the holder's shape, the levels are the first ids of the lists 1, 2 and 3.
        if (levels.size() < 3) {
            // An empty list adds nothing, so the ids close up: with lists 1 and 3 filled, byLevel
            // holds two ids, at 0 and 1.
            json byLevel = json::array();
            for (int level = 1; level <= 3; ++level) {
                json list = holder_->getCardGroups(groupe, level);
                if (!list.empty()) {
                    byLevel.push_back(list[0]);
                }
            }
            // Replaced only when this finds strictly more: one id against three takes the three,
            // two against two keeps the first result.
            if (byLevel.size() > levels.size()) {
                levels = byLevel;
            }
        }
    }
    // The order of the tests matters: levels[2] is read only once three ids are known to be there,
    // and the holder is called only when it exists.
    const bool withStats = levels.size() == 3 && holder_ && holder_->playerHasCard(levels[2]);
    auto carousel = std::make_shared<CardCarouselList>(holder_, &CardCarouselList::cardOwned, levels, withStats);
    // Levels count from 1 and pages from 0, so niveau 2 opens page 1. A niveau of 0 gives -1,
    // which showCarousel brings back to 0.
    showCarousel(carousel, intOf(*record, "niveau") - 1, &CardDetailView::onChangeEvolution);
}

void CardDetailView::showCarousel(std::shared_ptr<CardCarouselList> carousel, int index,
                                  void (CardDetailView::*onChange)()) {
    // The listener is added after the starting index is set, so a change event sent by that first
    // setIndex would not be heard. The direct call to onChange at the end evaluates the opening
    // page instead, once the view is on screen.
    carousel_ = std::move(carousel);
    carousel_->setX((host_.viewWidth() - carousel_->width()) / 2);
    carousel_->setY(kCarouselTop);
    view_->addChild(carousel_);
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires. With 3
    // pages an index of 5 becomes 2; with no page it becomes 0.
    carousel_->setIndex(std::clamp(index, 0, std::max(0, carousel_->pageCount() - 1)), false);
    std::weak_ptr<CardDetailView*> life = life_;
    framework::ListenerMgr::addListener(carousel_, platform::Event::CHANGE,
                                        platform::Listener::function([life, onChange](platform::Event&) {
                                            if (auto self = life.lock()) {
                                                ((*self)->*onChange)();
                                            }
                                        }),
                                        LISTENER_GROUP);
    addCloseButton();
    host_.viewParent()->addChild(view_);
    ((*this).*onChange)();
}

// Null before the carousel exists, and possibly null for a page with no record, so callers test
// the result.
CardDetailView::Record CardDetailView::shownRecord() const {
    if (!carousel_) {
        return nullptr;
    }
    return carousel_->getDataCardByIndex(carousel_->index());
}

void CardDetailView::setButton(const std::string& label, bool enabled, std::function<void()> action) {
    auto button = host_.actionButton();
    if (!button) {
        return;
    }
    // The button belongs to the host and is set up again on each page change. Earlier users are
    // released first, or the actions of pages already left would pile up on one tap.
    button->releaseUsers();
    button->registerClickSound();
    button->setTxt(label);
    button->setEnabled(enabled);
    // A disabled button gets no listener at all, so callers may pass an action along with enabled
    // = false.
    if (enabled && action) {
        std::weak_ptr<CardDetailView*> life = life_;
        framework::ListenerMgr::addListener(button, platform::MouseEvent::CLICK,
                                            platform::Listener::function([life, action](platform::Event&) {
                                                // The actions capture a bare this; this check is
                                                // what keeps them from running on a destroyed view.
                                                if (life.lock()) {
                                                    action();
                                                }
                                            }),
                                            LISTENER_GROUP);
    }
    host_.applyActionButtonRule();
}

// The branches below only choose the label, state, action and visibility; they are applied once at
// the end. For a card of niveau 2 that the player owns, page 0 cannot be selected, page 1 offers
// to add or remove it, and page 2 offers to try for the evolution.
void CardDetailView::onChangeEvolution() {
    if (!carousel_ || !previewCardData_) {
        return;
    }
    host_.hideChallengeButton();
    auto button = host_.actionButton();
    if (button) {
        button->setBtnWidth(kButtonWidth);
        button->setVisible(true);
    }
    Record shown = shownRecord();
    if (shown) {
        showUnlockBox(Translator::tr("_DEBLOQUE", "Débloque") + " : ", shown->value("debloque_cartes", json()));
    }

    const json& record = *previewCardData_;
    const int level = intOf(record, "niveau");
    const int shownLevel = carousel_->index() + 1;
    const bool inDeck = intOf(record, "active") == 1;
    const bool full = host_.deckFull();
    bool visible = true;
    std::string label;
    bool enabled = false;
    std::function<void()> action;
    auto shop = [this] { host_.chargerBoutique(); };

    // The first matching branch wins: a record that disables the button hides it even when the
    // card is not owned.
    if (RecordKey::truthy(record.value("disableButton", json()))) {
        visible = false;
    } else if (!holder_ || !holder_->playerHasCard(record.value("id", json()))) {
        label = Translator::tr("_TENTER_OBTENIR", "TENTEZ D'OBTENIR*");
        enabled = true;
        action = shop;
    } else if (carousel_->isStatsCardIndex()) {
        // The statistics page is tested before the levels are compared because it follows the
        // three evolutions: at index 3 it would count as level 4 and pass for a higher evolution.
        Record levelThree = shown;
        Record owned = levelThree ? holder_->getPlayerCardById(levelThree->value("id", json())) : nullptr;
        // A type_cadre of 1 marks a card that is already mythic, the value onUnlockAnswer writes,
        // so there is nothing left to offer.
        if (owned && intOf(*owned, "type_cadre") == 1) {
            visible = false;
        } else {
            label = Translator::tr("_UNLOCK_MYTHIQUE", "Version Mythique\n({0} kills + {1} [cash])",
                                   ServerDefMgr::getDefine("NB_KILLS_MYTHIQUE"),
                                   ServerDefMgr::getDefine("PRIX_CASH_MYTHIQUE"));
            // The cast gives null when the current card is not a CardStats, and the button then
            // shows the price but stays disabled.
            auto* stats = dynamic_cast<CardStats*>(carousel_->getCurrentCard());
            enabled = stats && stats->canUnlockMythique();
            action = [this, levelThree] { askMythique(levelThree); };
        }
    } else if (shownLevel == level) {
        if (inDeck) {
            label = Translator::tr("_RETIRER_DECK", "Retirer de mon équipe*");
            enabled = true;
            action = [this] {
                // The id has to be read before onFondClick, which resets previewCardData_.
                host_.removeFromDeck(previewCardData_->value("idCollection", json()));
                onFondClick();
            };
        } else if (full) {
            label = Translator::tr("_EQUIPE_COMPLETE", "Équipe complète, sélection impossible*");
        } else {
            label = Translator::tr("_JOUER_AVEC_CARTE", "Ajouter au deck*");
            enabled = true;
            action = [this] {
                // Asked again at the tap, so a tile that is already in the deck is not added
                // twice; the view closes either way.
                if (!host_.tileInDeck(previewTile_)) {
                    host_.addToDeck(previewTile_);
                }
                onFondClick();
            };
        }
    } else if (shownLevel < level) {
        label = Translator::tr("_SELECTION_IMPOSSIBLE", "Sélection impossible");
    } else {
        label = Translator::tr("_TENTER_EVOLUER", "Tentez de faire évoluer");
        enabled = true;
        action = shop;
        // An evolution marked exclu hides the button, so the shop is not offered for it.
        visible = intOf(record, "exclu") != 1;
    }

    // No slot of the card's rank is free: nothing else can be done, wherever the carousel stands.
    const std::string slug = record.contains("rang") && record["rang"].is_object() && record["rang"].contains("slug") &&
                                     record["rang"]["slug"].is_string()
                                 ? record["rang"]["slug"].get<std::string>()
                                 : std::string();
    // A full team keeps its own label, and a card already in the deck keeps its remove action,
    // which this would otherwise take away. Visibility is left alone, so a button hidden above
    // stays hidden.
    if (!full && !inDeck && !slug.empty() && host_.getRangDispo(slug) == -1) {
        label = Translator::tr("_SELECTION_IMPOSSIBLE_GRADE", "Tu ne peux plus ajouter de {0} dans ton équipe",
                               "[" + slug + "]");
        enabled = false;
        action = nullptr;
    }
    setButton(label, enabled, action);
    // Comes after setButton, which applies the host's own rule, so that the visibility chosen here
    // is the one that stays.
    if (button) {
        button->setVisible(visible);
    }
}

// Goes through three steps: the balance check, the confirmation, then the request. The popup and
// the server answer later, so each callback locks life_ again before touching the view.
void CardDetailView::askMythique(const Record& levelThree) {
    const json price = ServerDefMgr::getDefine("PRIX_CASH_MYTHIQUE");
    if (!levelThree || !price.is_number() || !host_.checkCurrency("cash", price.get<double>())) {
        return;
    }
    std::weak_ptr<CardDetailView*> life = life_;
    PopMessageMgr::gI()->showConfirmMessage(
        Translator::tr("_CONFIRM_UNLOCK_MYTHIQUE", "Confirmez vous le déblocage de la version Mythique pour {0} [cash]",
                       price),
        [life, levelThree](const json& result) {
            // Only a result equal to 1 goes on, and only while a view is still open.
            auto self = life.lock();
            if (!self || result != 1 || !(*self)->view_) {
                return;
            }
            CardDetailView& view = **self;
            if (auto button = view.host_.actionButton()) {
                button->setVisible(false);
            }
            if (!Globals::gateway) {
                return;
            }
            // Set before the call goes out, so that an answer delivered at once would still leave
            // it false.
            view.unlockPending_ = true;
            const int idCollection = intOf(*levelThree, "idCollection");
            // The answer belongs to the view that asked: reopened or closed since, it changes nothing here.
            std::weak_ptr<ondrel::UIGroup> asked = view.view_;
            Globals::gateway->executeWithCallback(ACTION_UNLOCK,
                                                  [life, asked](const json& answer) {
                                                      auto current = life.lock();
                                                      if (!current) {
                                                          return;
                                                      }
                                                      (*current)->unlockPending_ = false;
                                                      // The null test is needed as well as the comparison:
                                                      // if the asking view is gone and none is open now,
                                                      // both pointers are null and would compare equal.
                                                      auto shown = asked.lock();
                                                      (*current)->onUnlockAnswer(answer,
                                                                                 shown && shown == (*current)->view_);
                                                  },
                                                  {idCollection});
        });
}

void CardDetailView::onUnlockAnswer(const json& answer, bool sameView) {
    // A refusal, or no answer: the card stays as it was; the button comes back when the carousel moves.
    if (!answer.is_object() || answer.value("success", json()) != true || !holder_) {
        return;
    }
    // The price was taken: the balance the answer gives shows at once.
    if (const auto cash = answer.find("cash"); cash != answer.end() && cash->is_number()) {
        host_.setCash(*cash);
    }
    Record owned = holder_->getPlayerCardById(answer.value("idCarte", json()));
    if (!owned) {
        return;
    }
    // Granted: the card is mythic whatever the screen shows now; only the view that asked reopens.
    (*owned)["type_cadre"] = 1;
    if (!sameView) {
        return;
    }
    // Copies are taken because onFondClick clears both members. The view has to be closed first,
    // since setPreviewCard ignores a call while one is open; the rebuilt view starts on the page
    // of the record's niveau.
    Record record = previewCardData_;
    Tile tile = previewTile_;
    onFondClick();
    previewTile_ = tile;
    setPreviewCard(record);
}

// previewCardData_ stays null here, which is how showUnlockBox knows to keep the ids unfiltered.
void CardDetailView::afficheCartesBloquees() {
    if (view_) {
        return;
    }
    openView();
    unlockCaptionText_ = Translator::tr("_DEBLOQUEE_PAR", "Débloquée par") + " : ";
    json ids = json::array();
    const json& locked = host_.cartesAdebloquer();
    if (locked.is_object()) {
        std::vector<std::pair<long long, std::string>> keys;
        for (auto it = locked.begin(); it != locked.end(); ++it) {
            // Keys are strings, and sorted as text "10" would come before "9"; the number beside
            // each puts 9 first. A key that gives no integer counts as 0, comes ahead of the
            // positive ids and is passed on as the string it was.
            keys.emplace_back(RecordKey::integerOf(json(it.key())).value_or(0), it.key());
        }
        // In the order of the card ids.
        std::sort(keys.begin(), keys.end());
        for (const auto& key : keys) {
            ids.push_back(key.first != 0 ? json(key.first) : json(key.second));
        }
    }
    showCarousel(std::make_shared<CardCarouselList>(holder_, &CardCarouselList::cardBase, ids, false), 0,
                 &CardDetailView::onChangeCardDebloque);
}

// This view has no action to offer, so the button is hidden on each page. The map goes from a
// locked card's id to the id of the card that unlocks it, so the box gets one id, or none and is
// then removed.
void CardDetailView::onChangeCardDebloque() {
    host_.hideChallengeButton();
    if (auto button = host_.actionButton()) {
        button->setBtnWidth(kButtonWidth);
        button->setVisible(false);
    }
    Record shown = shownRecord();
    const json& locked = host_.cartesAdebloquer();
    json ids = json::array();
    if (shown && locked.is_object()) {
        const std::string key = RecordKey::of(shown->value("id", json())).value_or("");
        // Checked first because indexing a const json object with a key it does not hold is
        // undefined behaviour.
        if (locked.contains(key)) {
            ids.push_back(locked[key]);
        }
    }
    showUnlockBox(unlockCaptionText_, ids);
}

std::string CardDetailView::unlockCaptionText() const {
    // The child named "txt" can be either of two text classes, so both casts are tried; with no
    // caption, or neither class, the result is an empty string.
    auto txt = unlockCaption_ ? unlockCaption_->getChildByName("txt") : nullptr;
    if (auto field = std::dynamic_pointer_cast<platform::TextField>(txt)) {
        return field->text();
    }
    auto label = std::dynamic_pointer_cast<ondrel::UIFTEText>(txt);
    return label && label->text() ? *label->text() : std::string();
}

// Gives 0 when there is no caption, when the text is of neither class, or when the field's format
// sets no size.
double CardDetailView::unlockCaptionSize() const {
    auto txt = unlockCaption_ ? unlockCaption_->getChildByName("txt") : nullptr;
    if (auto field = std::dynamic_pointer_cast<platform::TextField>(txt)) {
        return field->defaultTextFormat().size.value_or(0);
    }
    auto label = std::dynamic_pointer_cast<ondrel::UIFTEText>(txt);
    return label ? label->fontSize() : 0;
}

void CardDetailView::showUnlockBox(const std::string& caption, const json& ids) {
    // The old box is removed before the new ids are looked at, so a page with nothing to show ends
    // with unlockBox_ null rather than with the previous page's portraits.
    if (unlockBox_) {
        framework::ListenerMgr::removeAllOnTarget(unlockBox_);
        if (auto* parent = unlockBox_->parent()) {
            parent->removeChild(unlockBox_.get());
        }
        unlockBox_.reset();
        unlockCaption_.reset();
    }
    const json& locked = host_.cartesAdebloquer();
    const bool detail = previewCardData_ != nullptr;
    std::vector<json> shown;
    if (ids.is_array()) {
        // With ids 4 and 7 and only 7 in the locked map, the detail keeps 7 while the unlock view
        // keeps both. If the map is not an object, the detail keeps none.
        for (const json& id : ids) {
            // The detail lists only the cards still to unlock; the unlock view shows the one that unlocks.
            if (!detail || (locked.is_object() && locked.contains(RecordKey::of(id).value_or("")))) {
                shown.push_back(id);
            }
        }
    }
    if (shown.empty() || !view_) {
        return;
    }
    const double side = kPortraitRatio * host_.deckBarHeight();
    unlockBox_ = std::make_shared<platform::Sprite>();
    unlockBox_->setY(host_.deckBarY());
    unlockCaption_ = WidgetArt::clip("clipTxtMenuHaut");
    unlockCaption_->setName("caption");
    unlockCaption_->setMouseEnabled(false);
    unlockCaption_->setMouseChildren(false);
    // Left-aligned and as wide as its text, so that the portraits follow it.
    double textWidth = 0;
    // The clip's own height stands in for centring when the text is of neither class.
    double textHeight = unlockCaption_->height();
    const double size = unlockCaptionSizeFor(Globals::app && Globals::app->lang() ? *Globals::app->lang() : "");
    auto txt = unlockCaption_->getChildByName("txt");
    if (auto field = std::dynamic_pointer_cast<platform::TextField>(txt)) {
        // The format is set before the text because a default format applies to text set
        // afterwards, and the width is read last, once the field has grown to fit the caption.
        auto format = field->defaultTextFormat();
        format.size = size;
        format.align = platform::TextFormatAlign::Left;
        field->setDefaultTextFormat(format);
        field->setAutoSize(platform::TextFieldAutoSize::Left);
        field->setText(caption);
        textWidth = field->width();
        textHeight = field->height();
    } else if (auto label = std::dynamic_pointer_cast<ondrel::UIFTEText>(txt)) {
        label->setFontSize(size);
        label->setAlignment("left");
        label->setText(caption);
        textWidth = label->textWidth();
        // The label is narrowed to its measured text, the counterpart of the auto-size used for
        // the other class.
        label->setWidth(textWidth);
    }
    unlockCaption_->setX(20);
    // Centred on the portraits' height: a side of 90 and a text 40 high give y = 25.
    unlockCaption_->setY((side - textHeight) / 2);
    unlockBox_->addChild(unlockCaption_);
    // With a text 200 wide the first portrait stands at 20 + 200 + 10 = 230; with a side of 90 the
    // next one is at 330.
    double x = unlockCaption_->x() + textWidth + 10;
    for (const json& id : shown) {
        // The record may be null, with no holder or for an unknown card; the portrait is still
        // built, with version 0.
        Record record = holder_ ? holder_->getCardInfos(id) : nullptr;
        auto portrait = std::make_shared<UiBitmapDatas>(UiBitmapDatas::TYPE_SHIBI,
                                                        static_cast<std::int32_t>(RecordKey::integerOf(id).value_or(0)),
                                                        record ? intOf(*record, "version") : 0, nullptr, side, side);
        portrait->setX(x);
        portrait->setButtonMode(true);
        x += side + 10;
        unlockBox_->addChild(portrait);
        // Registered in the views' own group, so closing the view drops these taps with the rest.
        CardPreview::openOnTap(portrait, record, LISTENER_GROUP);
    }
    view_->addChild(unlockBox_);
}

void CardDetailView::onFondClick() {
    // Makes a second close harmless, for instance the back key after the button.
    if (!view_) {
        return;
    }
    host_.setHomeContentVisible(true);
    // Also drops the action that setButton attached to the host's button, which outlives this
    // view.
    framework::ListenerMgr::destroyGroup(LISTENER_GROUP);
    VandroMobile::backFunction = nullptr;
    // Moved to a local so that isOpen() is already false while the view is torn down, and the
    // container stays alive until the end of this method.
    auto view = std::move(view_);
    view_.reset();
    if (auto* parent = view->parent()) {
        parent->removeChild(view.get());
    }
    view->destroy();
    previewCardData_.reset();
    previewTile_.reset();
    carousel_.reset();
    closeButton_.reset();
    unlockBox_.reset();
    unlockCaption_.reset();
    // The unlock view and some detail pages leave the button hidden, so it is shown again before
    // the host sets it from the deck.
    if (auto button = host_.actionButton()) {
        button->setVisible(true);
    }
    host_.setActionButtonFromDeck();
}

} // namespace app
