/*
 * Runs a round of chests, from the server's set to the way home. load() asks for the set; onSet()
 * shows the chests open, or showNoEnergy() offers a refill that loads again. After shuffle() and
 * its animation, showLabels() sets ready_ and taps begin to open chests: the first one free, later
 * ones through paidOpening(). Both end in openChest(), which gives whatever reward_ holds, in a
 * popup or in the shop. busy_, popup_ and awaitsReturn_ hold back taps meanwhile, and callbacks of
 * requests and tweens reach the screen through a weak alive_.
 */
#include "app/gui/boutique/Coffre.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/assets/Assets.h"
#include "app/controls/HolderBooster.h"
#include "app/controls/HolderCards.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/ScreenMgr.h"
#include "app/core/ServerDefMgr.h"
#include "app/core/TxtMgr.h"
#include "app/core/VandroGateway.h"
#include "app/gui/boutique/ShopFields.h"
#include "app/gui/cards/CardBaseMc.h"
#include "app/gui/cards/CardPreview.h"
#include "app/gui/common/BtnAction.h"
#include "app/gui/common/SlotCash.h"
#include "app/gui/common/UiBitmapDatas.h"
#include "app/gui/common/WidgetArt.h"
#include "app/gui/options/MenuPageParts.h"
#include "app/gui/player/PlayerInfos.h"
#include "app/mobile/VandroMobile.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"
#include "platform/events/Event.h"
#include "platform/tween/Tween.h"

#include <algorithm>

namespace app {

namespace {

using json = nlohmann::json;
using framework::Translator;
using shopfields::defineInteger;
using shopfields::defineText;
using shopfields::replaced;

constexpr double kColumnGap = 250;
constexpr double kRowGap = 225;
constexpr double kChestScale = 0.9;
// What a chest's slot shows fits in this square.
constexpr double kSlotRoom = 160;
// The shuffle: the chests gather at the centre in this time, after a short pause, and go back as long.
constexpr double kGatherSeconds = 0.25;
constexpr double kGatherDelay = 0.1;
// Loops of the shuffle animation before the chests come back.
constexpr int kShuffleLoops = 3;

// Moves the clip only to a label it really has; art without that label stays on its current frame.
void gotoLabel(platform::MovieClip& clip, const char* label) {
    for (const auto& known : clip.currentLabels()) {
        if (known.name == label) {
            clip.gotoAndStop(label);
            return;
        }
    }
}

// A chest's label: "_OUVRIR", and the price under it for a paid chest.
std::shared_ptr<platform::DisplayObject> label(bool paid) {
    // Without the art the result is null, which setSlot() takes as an empty slot, so the chest can
    // still be tapped.
    auto art = WidgetArt::clip(paid ? "clipTxtCoffrePlix" : "clipTxtWinCombatGrand");
    if (!art) {
        return nullptr;
    }
    MenuPageParts::setArtText(*art, "txt", Translator::tr("_OUVRIR", "Ouvrir"), 0, 60);
    if (paid) {
        MenuPageParts::setArtText(*art, "txt_plix", defineText("COFFRE_PRIX_PLIX"), 0, 60);
    }
    return art;
}

} // namespace

Coffre::Coffre() : ondrel::UIGroup(kWidth, kHeight), alive_(std::make_shared<Coffre*>(this)) {
    setName("Coffre");
    // Always a way out, also when the set never comes.
    auto close = MenuPageParts::closeButton(group(), alive_, [this] { leave(); });
    close->setX(kWidth - close->width() - 10);
    close->setY(10);
    addChild(close);
    std::weak_ptr<Coffre*> weak = alive_;
    VandroMobile::backFunction = [weak] {
        if (auto alive = weak.lock()) {
            (*alive)->leave();
        }
    };
    load();
}

Coffre::~Coffre() = default;

std::string Coffre::group() const {
    return MenuPageParts::groupOf(LISTENER_GROUP, this);
}

// Shows the app's shared action button with this text and ties its tap to the step that follows,
// such as shuffle, collectCrystals or leave. Without the app or its button nothing is tied, and
// the close button remains the way out.
void Coffre::action(const std::string& text, bool large, void (Coffre::*next)()) {
    auto button = Globals::app ? Globals::app->activeBtnAction(text, large) : nullptr;
    if (!button) {
        return;
    }
    MenuPageParts::onTap(button, group(), alive_, [this, next] { (this->*next)(); });
}

// Asks the server for a set, at the start and again after a refill. If no answer comes, the
// continue button leads out.
void Coffre::load() {
    if (!Globals::gateway) {
        return;
    }
    std::weak_ptr<Coffre*> weak = alive_;
    Globals::gateway->executeOrGiveUp(
        ACTION_GET,
        [weak](const json& answer) {
            if (auto alive = weak.lock()) {
                (*alive)->onSet(answer);
            }
        },
        [weak] {
            if (auto alive = weak.lock()) {
                (*alive)->showLeaving();
            }
        },
        {json{{"useLoadingScreen", Translator::tr("_LOADING_COFFRE", "Préparation des coffres..")}}});
}

void Coffre::onSet(const json& answer) {
    // Read before the result is tested, so that an answer without chests can also ask for the ad.
    // The flag is only ever raised here: a second answer after a refill doesn't take it back.
    if (shopfields::flag(answer, "shouldDisplayAd")) {
        shouldDisplayAd_ = true;
    }
    adType_ = shopfields::text(answer, "adType", adType_);
    // Anything but an object with a true "result" is treated as a lack of energy. The object test
    // comes first because value() throws on other JSON types.
    if (!answer.is_object() || answer.value("result", json()) != true) {
        showNoEnergy();
        return;
    }
    auto player = Globals::app ? Globals::app->playerInfo() : nullptr;
    if (player && answer.contains("energy_infos")) {
        player->setEnergyValues(answer["energy_infos"]);
    }
    const json set = answer.value("coffre_infos", json::object());
    setId_ = shopfields::integer(set, "id");
    // The reward of the free opening arrives with the set. It is given whichever chest the player
    // taps first; paid openings replace it with their own answer.
    reward_ = set.value("reward", json());
    opened_ = 0;
    const json contents = set.value("contenu", json::array());
    contents_ = contents;
    auto holder = Globals::app ? Globals::app->cardHolder() : nullptr;
    auto boosters = Globals::app ? Globals::app->holderBoosters() : nullptr;
    std::size_t index = 0;
    // Contents that are not an array count as empty, so the loop makes no chest.
    for (const json& content : contents.is_array() ? contents : json::array()) {
        auto chest = WidgetArt::clip("clipCoffre");
        if (!chest) {
            continue;
        }
        chest->setName("coffre" + std::to_string(index));
        gotoLabel(*chest, "coffre_ouvert");
        chest->setScaleX(kChestScale);
        chest->setScaleY(kChestScale);
        chest->setX(gridPlace(index).x);
        chest->setY(gridPlace(index).y);
        addChild(chest);
        // chests_, slots_ and openedChests_ grow by one entry for each chest made and share its
        // index. The first two must have their entry before setSlot() below reads them. A content
        // whose art is missing takes no index, so the grid has no hole.
        chests_.push_back(chest);
        slots_.push_back(nullptr);
        // A type not handled here, or a card or booster the holders don't know, leaves item null:
        // the chest is shown with an empty slot.
        const std::string type = shopfields::text(content, "type");
        const json value = content.value("value", json());
        std::shared_ptr<platform::DisplayObject> item;
        CardBaseMc::Record shownCard;
        if (type == "cash") {
            item = std::make_shared<SlotCash>(shopfields::integer(content, "value"));
        } else if (type == "card" && holder) {
            if (auto card = holder->getCardInfos(value)) {
                auto shown = std::make_shared<CardBaseMc>(card, 6);
                shown->setName("carte");
                shownCard = card;
                item = markedCard(shown, *card, *holder);
            }
        } else if (type == "booster" && boosters) {
            for (const auto& offer : boosters->getBoosterList()) {
                if (offer && offer->value("id", json()) == value) {
                    item = std::make_shared<UiBitmapDatas>(
                        UiBitmapDatas::TYPE_BOOSTER, static_cast<std::int32_t>(shopfields::integer(*offer, "id")),
                        static_cast<std::int32_t>(shopfields::integer(*offer, "version")), nullptr, 146, 230);
                }
            }
        }
        setSlot(index, item);
        const std::size_t at = index;
        // Tapped as a whole; while the set is on show (before the shuffle) a card's chest opens the card full screen.
        MenuPageParts::onTap(chest, group(), alive_, [this, at, shownCard] {
            if (!ready_ && !busy_ && shownCard && at < openedChests_.size() && !openedChests_[at]) {
                CardPreview::open(shownCard);
                return;
            }
            tapChest(at);
        });
        openedChests_.push_back(false);
        ++index;
    }
    // The set stays on show until the player asks for the shuffle; ready_ is still false, so
    // tapChest() ignores taps.
    action(Translator::tr("_MELANGER", "Mélanger"), false, &Coffre::shuffle);
}

// Puts one item in a chest in place of the one before; null just empties it. Art without a "slot"
// container takes the item directly.
void Coffre::setSlot(std::size_t index, std::shared_ptr<platform::DisplayObject> item) {
    auto* slot =
        chests_[index]->getChildByName("slot") ? chests_[index]->getChildByName("slot")->asContainer() : nullptr;
    // Removed through its own parent, since the item may sit in the slot or in the chest itself.
    if (slots_[index] && slots_[index]->parent()) {
        slots_[index]->setScaleX(1);
        slots_[index]->setScaleY(1);
        slots_[index]->parent()->removeChild(slots_[index]);
    }
    slots_[index] = item;
    if (!item) {
        return;
    }
    // Centred on the slot (the chest's middle), within its room.
    const platform::Rectangle drawn = item->getBounds(item.get());
    const double side = std::max(drawn.width, drawn.height);
    // Large items shrink and small ones keep their size. One drawn 200 by 320 from (0, 0) gets 160
    // / 320 = 0.5 and is placed at (-50, -80), so its middle falls on the slot's origin.
    // Subtracting drawn.x and drawn.y covers art that is not drawn from its own origin.
    const double scale = side > kSlotRoom ? kSlotRoom / side : 1;
    item->setScaleX(scale);
    item->setScaleY(scale);
    item->setX(-(drawn.x + drawn.width / 2) * scale);
    item->setY(-(drawn.y + drawn.height / 2) * scale);
    if (slot) {
        slot->addChild(item);
    } else {
        chests_[index]->addChild(item);
    }
}

// Replaces the chests with the refill offer. The refill has a button of its own because the shared
// action button is needed at the same time for leaving.
void Coffre::showNoEnergy() {
    clear();
    auto text = WidgetArt::clip("clipTxtWinCombat");
    if (text) {
        text->setName("txtEnergie");
        MenuPageParts::setArtText(*text, "txt", Translator::tr("_RESULT_MATCH_ENERGY"));
        text->setX((kWidth - text->width()) / 2);
        text->setY(120);
        addChild(text);
    }
    const double width = Globals::app && Globals::app->getBtnAction() ? Globals::app->getBtnAction()->width() : 480;
    auto refillButton = std::make_shared<BtnAction>(
        replaced(Translator::tr("_REFILL_COFFRE", "Remplir ta barre d'énergie et voir les coffres pour {X} [plix] ?"),
                 "{X}", defineText("COUT_ENERGIE_REFILL_PLIX")),
        width, 125);
    refillButton->setName("btnRefill");
    refillButton->setX((kWidth - width) / 2);
    refillButton->setY(300);
    MenuPageParts::onTap(refillButton, group(), alive_, [this] { refill(); });
    addChild(refillButton);
    showLeaving();
}

void Coffre::refill() {
    auto player = Globals::app ? Globals::app->playerInfo() : nullptr;
    const std::int64_t cost = defineInteger("COUT_ENERGIE_REFILL_PLIX");
    // A negative cost, a missing player panel or a refill already on its way stops here, before
    // the player is asked to confirm.
    if (!player || busy_ || cost < 0 ||
        !player->checkCurrency("coins", cost, true, defineText("DIRECT_INAPP_REFILL"))) {
        return;
    }
    std::weak_ptr<Coffre*> weak = alive_;
    PopMessageMgr::gI()->showConfirmMessage(
        replaced(Translator::tr("_CONFIRM_ACHAT_ENERGIE"), "{X}", std::to_string(cost)), [weak](const json& answer) {
            auto alive = weak.lock();
            // busy_ is tested again because another request may have started while the question
            // was open.
            if (!alive || answer != PopMessageMgr::CONFIRM_YES || !Globals::gateway || (*alive)->busy_) {
                return;
            }
            (*alive)->busy_ = true;
            // Shared by the answer and the give-up, so busy_ is released on both paths; the answer
            // calls it before looking at the result, so a refused refill can be tried again.
            const auto done = [weak] {
                if (auto shown = weak.lock()) {
                    (*shown)->busy_ = false;
                }
            };
            Globals::gateway->executeOrGiveUp(
                ACTION_REFILL,
                [weak, done](const json& bought) {
                    done();
                    auto shown = weak.lock();
                    if (!shown) {
                        return;
                    }
                    if (!bought.is_object() || bought.value("success", json()) != true) {
                        if (Globals::app) {
                            Globals::app->handleGatewayCommonErrors(bought);
                        }
                        return;
                    }
                    // The panel takes the new balance and energy first; then clear() removes the
                    // refill offer and load() asks for a set once more.
                    if (auto panel = Globals::app ? Globals::app->playerInfo() : nullptr) {
                        panel->setNbCoins(static_cast<double>(shopfields::integer(bought, "coins", panel->nbCoins())));
                        panel->setEnergyValues(bought.value("energyInfos", json()));
                    }
                    (*shown)->clear();
                    (*shown)->load();
                },
                done, {json{{"useLoadingScreen", Translator::tr("_REFILL_ENERGY", "Rechargement de l'énergie")}}});
        });
}

// Takes off what showNoEnergy() or onSet() added and empties the three lists together, since they
// share their indexes.
void Coffre::clear() {
    for (const char* name : {"txtEnergie", "btnRefill"}) {
        if (auto child = getChildByName(name)) {
            removeChild(child);
        }
    }
    for (const auto& chest : chests_) {
        removeChild(chest);
    }
    chests_.clear();
    slots_.clear();
    openedChests_.clear();
}

// Returns the card alone, or a sprite holding the card and its marker so that setSlot() scales and
// centres both as one. It also records the exclusive card's name and id for showExclusive() and
// openInShop(), even when the marker's art is missing. An exclusive card that would also count as
// new gets the exclusive marker only.
std::shared_ptr<platform::DisplayObject> Coffre::markedCard(std::shared_ptr<platform::DisplayObject> card,
                                                            const json& infos, const HolderCards& holder) {
    // The exclusive card is named to the player until it is won; a first-level card not owned yet is new.
    const char* marker = nullptr;
    if (shopfields::integer(infos, "exclu") == 1) {
        marker = "imgCoffreExclu";
        exclusiveName_ = TxtMgr::getText(infos.value("id_nom", json()));
        exclusiveCard_ = infos.value("id", json());
    } else if (shopfields::integer(infos, "niveau") == 1 && !holder.playerHasCard(infos.value("id", json()))) {
        marker = "imgCoffreNew";
    }
    auto art = marker ? Assets::get(marker) : nullptr;
    if (!art) {
        return card;
    }
    auto group = std::make_shared<platform::Sprite>();
    group->addChild(card);
    const platform::Rectangle drawn = card->getBounds(card.get());
    art->setName(marker);
    // The marker is centred on the card's top right corner: for a card 120 wide drawn from (0, 0)
    // and a marker of 40 by 30, it goes to (100, -15).
    art->setX(drawn.x + drawn.width - art->width() / 2);
    art->setY(drawn.y - art->height() / 2);
    group->addChild(art);
    return group;
}

// Does nothing when the set has no exclusive card, when that card has been won, or when the text
// is already up, so it can be called after each reward. Its callers run after a reward is
// collected, so the text first appears once a chest has been opened.
void Coffre::showExclusive() {
    if (exclusiveName_.empty() || exclusiveText_) {
        return;
    }
    exclusiveText_ = WidgetArt::clip("clipTxtScoreGold");
    if (!exclusiveText_) {
        return;
    }
    exclusiveText_->setName("txtExclusif");
    MenuPageParts::setArtText(*exclusiveText_, "txt",
                              Translator::tr("_EXCLUSIF_COFFRE", "Un de ces coffres contient {0} !", exclusiveName_));
    exclusiveText_->setWidth(kWidth);
    exclusiveText_->setX(0);
    exclusiveText_->setY(0);
    addChild(exclusiveText_);
}

// Two columns, filled row by row: index 0 is at (20, 90), index 1 at (270, 90), index 2 at (20,
// 315) and index 5 at (270, 540). The row comes from an integer division, so both chests of a pair
// get the same y.
platform::Point Coffre::gridPlace(std::size_t index) {
    return {static_cast<double>(index % 2) * kColumnGap + 20, static_cast<double>(index / 2) * kRowGap + 90};
}

// The shuffle is for show only: the contents are taken out, and each chest later returns to its
// own place with its index unchanged. What an opening gives comes from reward_, not from the
// chest's position.
void Coffre::shuffle() {
    if (Globals::app) {
        Globals::app->hideBtnAction(true);
    }
    for (std::size_t i = 0; i < chests_.size(); ++i) {
        setSlot(i, nullptr);
        gotoLabel(*chests_[i], "coffre_anim");
    }
    std::weak_ptr<Coffre*> weak = alive_;
    // The lids close on the next frame, then the chests gather at the centre.
    platform::Tween::delayedCall(
        sharedFromThis(), 1,
        [weak] {
            auto alive = weak.lock();
            if (!alive) {
                return;
            }
            Coffre& self = **alive;
            for (const auto& chest : self.chests_) {
                gotoLabel(*chest, "coffre_ferme");
                platform::Tween::to(
                    chest, kGatherSeconds,
                    {.properties = {{"x", kWidth / 2 - chest->width() / 2}, {"y", kHeight / 2 - chest->height() / 2}},
                     .delay = kGatherDelay});
            }
            // The tween's pause and its run add up to 0.1 + 0.25 = 0.35 seconds, so the animation
            // takes over when the chests have met.
            platform::Tween::delayedCall(self.sharedFromThis(), kGatherSeconds + kGatherDelay, [weak] {
                if (auto shown = weak.lock()) {
                    (*shown)->startShuffleAnimation();
                }
            });
        },
        true);
}

// Hides the real chests while a separate clip plays the mixing; endShuffleAnimation() shows them
// again.
void Coffre::startShuffleAnimation() {
    BtnAction::playSoundById("_boxes");
    for (const auto& chest : chests_) {
        chest->setVisible(false);
    }
    shuffleLoops_ = 0;
    shuffleAnim_ = WidgetArt::clip("clipCoffreAnim");
    auto anim =
        shuffleAnim_ ? std::dynamic_pointer_cast<platform::MovieClip>(shuffleAnim_->getChildByName("anim")) : nullptr;
    if (!anim) {
        // Art without the animation: the chests come back at once.
        endShuffleAnimation();
        return;
    }
    shuffleAnim_->setName("shuffleAnim");
    shuffleAnim_->setX((kWidth - shuffleAnim_->width()) / 2);
    shuffleAnim_->setY((kHeight - shuffleAnim_->height()) / 2);
    addChild(shuffleAnim_);
    anim->gotoAndPlay(1);
    std::weak_ptr<Coffre*> weak = alive_;
    // Weak, so that the clip's own listener doesn't keep the clip alive.
    std::weak_ptr<platform::MovieClip> weakAnim = anim;
    framework::ListenerMgr::addListener(anim, platform::Event::ENTER_FRAME,
                                        platform::Listener::function([weak, weakAnim](platform::Event&) {
                                            auto alive = weak.lock();
                                            auto shown = weakAnim.lock();
                                            // Only the last frame counts, so each pass through the
                                            // clip adds one; the third pass ends the animation.
                                            if (!alive || !shown || shown->currentFrame() != shown->totalFrames()) {
                                                return;
                                            }
                                            if (++(*alive)->shuffleLoops_ == kShuffleLoops) {
                                                (*alive)->endShuffleAnimation();
                                            }
                                        }),
                                        group());
}

// Also called when the animation could not start, so each step allows for a missing clip. The
// frame listener is removed before the clip is let go.
void Coffre::endShuffleAnimation() {
    if (shuffleAnim_) {
        if (auto anim = shuffleAnim_->getChildByName("anim")) {
            framework::ListenerMgr::removeAllOnTarget(
                std::static_pointer_cast<platform::DisplayObject>(anim->sharedFromThis()));
        }
        removeChild(shuffleAnim_.get());
        shuffleAnim_.reset();
    }
    for (std::size_t i = 0; i < chests_.size(); ++i) {
        chests_[i]->setVisible(true);
        const platform::Point place = gridPlace(i);
        platform::Tween::to(chests_[i], kGatherSeconds, {.properties = {{"x", place.x}, {"y", place.y}}});
    }
    std::weak_ptr<Coffre*> weak = alive_;
    // Waits as long as the tweens back to the grid, so the labels appear when the chests are in
    // place.
    platform::Tween::delayedCall(sharedFromThis(), kGatherSeconds, [weak] {
        if (auto alive = weak.lock()) {
            (*alive)->showLabels();
        }
    });
}

// Puts the free label on the chests, as the first opening costs nothing. ready_ is raised last;
// from then on tapChest() accepts taps.
void Coffre::showLabels() {
    for (std::size_t i = 0; i < chests_.size(); ++i) {
        setSlot(i, label(false));
    }
    ready_ = true;
}

void Coffre::tapChest(std::size_t index) {
    // Taps are refused before the shuffle has ended, during a request, on a chest already open,
    // while a reward is on show and while the shop has yet to come back here.
    if (!ready_ || busy_ || index >= chests_.size() || openedChests_[index] || popup_ || awaitsReturn_) {
        return;
    }
    // Kept for the paid path, where the answer comes later and doesn't say which chest to open.
    tapped_ = index;
    if (opened_ == 0) {
        // With six chests and a tap on index 2, that chest loses its label and 0, 1, 3, 4 and 5
        // get the priced one, since each further opening is paid.
        for (std::size_t i = 0; i < chests_.size(); ++i) {
            setSlot(i, i == index ? nullptr : label(true));
        }
        openChest(index);
        return;
    }
    std::weak_ptr<Coffre*> weak = alive_;
    PopMessageMgr::gI()->showConfirmMessage(
        Translator::tr("_CONFIRM_COFFRE_PAYANT", "Ouvrir coffre pour {0} [plix] ?", defineText("COFFRE_PRIX_PLIX")),
        [weak](const json& answer) {
            auto alive = weak.lock();
            if (alive && answer == PopMessageMgr::CONFIRM_YES) {
                (*alive)->paidOpening();
            }
        });
}

void Coffre::paidOpening() {
    auto player = Globals::app ? Globals::app->playerInfo() : nullptr;
    const std::int64_t price = defineInteger("COFFRE_PRIX_PLIX");
    // Checked once more after the confirmation; a negative price is refused and not taken as free.
    if (busy_ || !player || price < 0 || !Globals::gateway) {
        return;
    }
    // No second chest while this one is on its way; taps come back with the answer or after the wait.
    busy_ = true;
    std::weak_ptr<Coffre*> weak = alive_;
    platform::Tween::delayedCall(sharedFromThis(), kBusySeconds, [weak] {
        if (auto alive = weak.lock()) {
            (*alive)->busy_ = false;
        }
    });
    if (!player->checkCurrency("coins", price, true, defineText("DIRECT_INAPP_COFFRE"))) {
        return;
    }
    // The request names the set and not the chest: the server picks the content, and the screen
    // puts it in the tapped chest.
    Globals::gateway->executeOrGiveUp(
        ACTION_OPEN,
        [weak](const json& answer) {
            if (auto alive = weak.lock()) {
                (*alive)->onPaidAnswer(answer);
            }
        },
        [weak] {
            if (auto alive = weak.lock()) {
                (*alive)->busy_ = false;
            }
        },
        {setId_});
}

void Coffre::onPaidAnswer(const json& answer) {
    busy_ = false;
    if (!answer.is_object() || answer.value("success", json()) != true) {
        // The balances stay as the screen shows them.
        if (Globals::app) {
            Globals::app->handleGatewayCommonErrors(answer);
        }
        return;
    }
    // The balance comes from the answer and not from a subtraction here; if the field is missing,
    // the count on show stays.
    if (auto player = Globals::app ? Globals::app->playerInfo() : nullptr) {
        const json infos = answer.value("playerInfos", json::object());
        player->setNbCoins(static_cast<double>(shopfields::integer(infos, "coins", player->nbCoins())));
    }
    // Must be replaced before openChest(), which gives whatever reward_ holds at that moment.
    reward_ = answer.value("contenu", json());
    setSlot(tapped_, nullptr);
    openChest(tapped_);
}

// The common end of the free and the paid opening; the caller has already emptied the slot and set
// reward_. The mark in openedChests_ keeps the same chest from being opened twice.
void Coffre::openChest(std::size_t index) {
    gotoLabel(*chests_[index], "coffre_ouvert");
    openedChests_[index] = true;
    giveReward();
    ++opened_;
}

// A card goes straight to the shop, which shows the result. Crystals and boosters first appear in
// a popup, and the action button carries the next step.
void Coffre::giveReward() {
    const std::string type = shopfields::text(reward_, "type");
    if (type == "card") {
        openInShop();
        return;
    }
    if (type == "cash") {
        auto badge = std::make_shared<SlotCash>(shopfields::integer(reward_, "value"));
        badge->setName("gainCash");
        showPopup(badge);
        action(Translator::tr("_CONTINUER", "Continuer"), true, &Coffre::collectCrystals);
        return;
    }
    if (type == "booster") {
        std::shared_ptr<platform::DisplayObject> picture;
        // If the booster is not in the list, the popup appears without a picture and the button
        // still opens it.
        if (auto boosters = Globals::app ? Globals::app->holderBoosters() : nullptr) {
            for (const auto& offer : boosters->getBoosterList()) {
                if (offer && offer->value("id", json()) == reward_.value("value", json())) {
                    picture = std::make_shared<UiBitmapDatas>(
                        UiBitmapDatas::TYPE_BOOSTER_BIG, static_cast<std::int32_t>(shopfields::integer(*offer, "id")),
                        static_cast<std::int32_t>(shopfields::integer(*offer, "version")), nullptr, 292, 460);
                }
            }
        }
        showPopup(picture);
        action(Translator::tr("_OUVRIR", "Ouvrir"), false, &Coffre::openInShop);
        return;
    }
    // Nothing to give (an answer without a reward): the way out.
    showLeaving();
}

// Dims the chests and lays the reward over them. While popup_ is set, tapChest() refuses taps.
void Coffre::showPopup(std::shared_ptr<platform::DisplayObject> item) {
    BtnAction::playSoundById("_gain");
    for (const auto& chest : chests_) {
        chest->setAlpha(0.25);
    }
    auto light = WidgetArt::clip("clipCoffreLumiere");
    auto holder = std::make_shared<ondrel::UIGroup>(kWidth, kHeight);
    holder->setName("recompense");
    if (light) {
        light->setX(kWidth / 2);
        light->setY(kHeight / 2);
        holder->addChild(light);
    }
    if (item) {
        item->setX((kWidth - item->width()) / 2);
        item->setY((kHeight - item->height()) / 2);
        holder->addChild(item);
    }
    popup_ = holder;
    // Kept apart from the holder because collectCrystals() passes it to the player panel as the
    // source of the crystals.
    popupItem_ = item;
    addChild(holder);
}

// Also called for a card, which had no popup; then only the chests' full opacity is set again.
void Coffre::closePopup() {
    if (popup_) {
        removeChild(popup_);
    }
    popup_.reset();
    popupItem_.reset();
    for (const auto& chest : chests_) {
        chest->setAlpha(1);
    }
}

void Coffre::collectCrystals() {
    // The server credited the crystals with the chest: the counter rises to its balance.
    if (auto player = Globals::app ? Globals::app->playerInfo() : nullptr) {
        // Must run before closePopup(), which lets go of popupItem_.
        player->addCash(shopfields::integer(reward_, "value"),
                        popupItem_ ? PlayerInfos::Source(popupItem_) : PlayerInfos::Source());
    }
    reward_ = nullptr;
    closePopup();
    showLeaving();
    showExclusive();
}

// Hands the reward to the shop and decides whether this screen is shown again afterwards. Without
// a screen manager the reward and the popup are still cleared, but no shop opens.
void Coffre::openInShop() {
    // The screen manager may replace this screen below.
    auto keep = sharedFromThis();
    auto screens = Globals::app ? Globals::app->screenMgr() : nullptr;
    // Copied out because reward_ is cleared before the shop is opened.
    const json infos = reward_.value("boosterInfos", json());
    if (shopfields::text(reward_, "type") == "card" && !exclusiveCard_.is_null() &&
        reward_.value("value", json()) == exclusiveCard_) {
        // The exclusive card is won: no more talk of it.
        if (exclusiveText_) {
            removeChild(exclusiveText_.get());
            exclusiveText_.reset();
        }
        exclusiveName_.clear();
        exclusiveCard_ = nullptr;
    }
    // The first six chests bring the player back here; after that the shop ends at home.
    const bool comeBack = opened_ < 6;
    reward_ = nullptr;
    closePopup();
    if (!screens) {
        return;
    }
    if (Globals::app) {
        Globals::app->hideBtnAction(true);
    }
    // Set before the shop takes over, so chests can't be tapped until onReturn() releases them.
    awaitsReturn_ = comeBack;
    if (comeBack) {
        // The shop takes this screen's place; without this call, the removal would clean up a
        // screen that is still to be shown again.
        disableCleanOnRemove();
    }
    screens->chargerBoutique(infos, comeBack ? sharedFromThis() : nullptr);
}

// Called when the shop gives the screen back. It frees the chests for further paid openings,
// brings back the continue button and sets the back key again, since the shop may have put its own
// function there.
void Coffre::onReturn() {
    awaitsReturn_ = false;
    showLeaving();
    showExclusive();
    std::weak_ptr<Coffre*> weak = alive_;
    VandroMobile::backFunction = [weak] {
        if (auto alive = weak.lock()) {
            (*alive)->leave();
        }
    };
}

void Coffre::showLeaving() {
    action(Translator::tr("_CONTINUER", "Continuer"), true, &Coffre::leave);
}

void Coffre::leave() {
    // The listeners go first, so a second tap on any button of this screen can't start leaving
    // again.
    framework::ListenerMgr::destroyGroup(group());
    MenuPageParts::playClic();
    if (Globals::app) {
        Globals::app->hideBtnAction(true);
    }
    if (shouldDisplayAd_ && Globals::app) {
        // toWelcome() returns a function: here it is handed over as the step after the ad, while
        // the path without an ad calls it at once.
        Globals::app->showInterstitial(adType_, ScreenMgr::toWelcome());
        return;
    }
    ScreenMgr::toWelcome()();
}

void Coffre::onDestroy() {
    // Dropped first, so that a late answer or a delayed call finds no screen to act on; the
    // listeners and the base class follow.
    alive_.reset();
    framework::ListenerMgr::destroyGroup(group());
    UIGroup::onDestroy();
}

} // namespace app
