/*
 * Stages a round's fight and clears it away again. displayRoundSequence switches the fight look
 * on, moves both cards, then builds two hidden dice groups and fills them; displayRoundResult,
 * clearRound and displayMatchResult undo this through setFightLook(false) and removeAllDice. Two
 * members carry the state: snapshot_ is set while the fight look is on, and hasDice_ is true from
 * the creation of the groups until removeAllDice. Outside that span createDice, removeDice and the
 * two getters have no effect or return null.
 */
#include "app/gui/game/GameFightDisplay.h"

#include "app/assets/Assets.h"
#include "app/core/ClipPoolMgr.h"
#include "app/defines/CardDef.h"
#include "app/gui/cards/CardGame.h"
#include "app/gui/game/Dice.h"
#include "app/gui/game/GameAnimMcMgr.h"
#include "app/gui/game/GameRecord.h"
#include "app/gui/game/GameSound.h"
#include "app/gui/game/IGameFightHost.h"
#include "framework/tools/Tools.h"
#include "ondrel/containers/UIGroup.h"
#include "platform/core/JsonText.h"
#include "platform/display/Bitmap.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/tween/Tween.h"

#include <array>

namespace app {

namespace {
// Indexed by the round result's "value": 0 shows clipWin, 1 clipLose, 2 clipDraw.
// displayRoundResult takes its upper bound from this array's size.
constexpr std::array<const char*, 3> kRoundClips{"clipWin", "clipLose", "clipDraw"};

void detach(const std::shared_ptr<platform::DisplayObject>& object) {
    if (object && object->parent() != nullptr) {
        object->parent()->removeChild(object);
    }
}
} // namespace

GameFightDisplay::GameFightDisplay(IGameFightHost& host, std::shared_ptr<ondrel::UIGroup> screen, double screenWidth,
                                   std::shared_ptr<platform::DisplayObject> background,
                                   std::shared_ptr<platform::DisplayObject> veil)
    : host_(&host), screen_(screen), screenWidth_(screenWidth), background_(std::move(background)),
      veil_(std::move(veil)) {
    if (veil_) {
        veil_->setVisible(false);
    }
}

GameFightDisplay::~GameFightDisplay() {
    if (revealCall_) {
        revealCall_->kill();
    }
}

// snapshot_ doubles as the on/off state, so asking for the look already shown returns early and
// swaps nothing.
void GameFightDisplay::setFightLook(bool on) {
    auto screen = screen_.lock();
    if (on == fightLook() || !screen || !background_) {
        return;
    }
    // The veil is a child of the background group, so it must change before convertToBitmap draws
    // that group; shown later, it would be missing from the snapshot.
    if (veil_) {
        veil_->setVisible(on);
    }
    if (on) {
        // The fight's effect clips draw over one picture of the background rather than its whole tree.
        snapshot_ = framework::Tools::convertToBitmap(background_.get());
        auto* parent = background_->parent();
        backgroundParent_ = parent;
        if (parent != nullptr) {
            // The snapshot goes in at the background's own index before the background leaves, so
            // it takes over the same depth among its siblings.
            parent->addChildAt(snapshot_, parent->getChildIndex(background_.get()));
            parent->removeChild(background_);
        } else {
            screen->addChildAt(snapshot_, 0);
        }
    } else {
        // The snapshot's own parent may be a group's inner list: the background goes back through the group.
        auto* parent = backgroundParent_ != nullptr ? backgroundParent_
                                                    : static_cast<platform::DisplayObjectContainer*>(screen.get());
        // Read while the snapshot is still in place, so the background returns to the same depth.
        // A negative index becomes 0, the bottom.
        const int index = parent->getChildIndex(snapshot_.get());
        parent->addChildAt(background_, index < 0 ? 0 : index);
        parent->removeChild(snapshot_);
        snapshot_.reset();
        host_->changeFond("fond_combat");
    }
}

void GameFightDisplay::displayRoundSequence(const nlohmann::json& args) {
    auto screen = screen_.lock();
    if (!screen) {
        return;
    }
    GameSound::play("_whip_2_joueur_gauche");
    host_->changeFond("fond_combat");
    setFightLook(true);
    if (auto own = host_->fightingCard(0)) {
        own->setSize(CardDef::CARD_SIZE_BASE);
        platform::Tween::to(own, 0.5, {.properties = {{"x", 25}, {"y", 100}}});
    }
    if (auto opp = host_->fightingCard(1)) {
        opp->setSize(CardDef::CARD_SIZE_BASE);
        const double w = CardDef::CARD_SIZE_INFOS[CardDef::CARD_SIZE_BASE].width;
        platform::Tween::to(opp, 0.5, {.properties = {{"x", screenWidth_ - 20 - w}, {"y", 100}}});
    }
    // Drops the groups, dice and pending reveal of an earlier round before the loop below
    // overwrites groups_.
    removeAllDice();
    for (int side = 0; side < 2; ++side) {
        auto group = std::make_shared<ondrel::UIGroup>();
        if (side == 0) {
            group->setLeft(20);
        } else {
            group->setRight(20);
        }
        group->setTop(550);
        group->setVisible(false);
        screen->addChild(group);
        groups_[static_cast<std::size_t>(side)] = group;
    }
    // Has to be set before the dice loop below, because createDice returns null while it is false.
    hasDice_ = true;
    // Holds this object weakly, so a late call can't touch a destroyed display, and checks
    // hasDice_, because groups_ holds null pointers once the dice are removed.
    revealCall_ = platform::Tween::delayedCall(kDiceRevealDelay, [weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self || !self->hasDice_) {
            return;
        }
        for (const auto& group : self->groups_) {
            group->setVisible(true);
        }
        for (int side = 0; side < 2; ++side) {
            if (auto card = self->host_->fightingCard(side)) {
                card->enableFightMode();
            }
        }
    });
    for (const char* key : {"opp_dice_res", "user_dice_res"}) {
        const int side = std::string_view(key) == "opp_dice_res" ? 1 : 0;
        // A missing key gives an empty array and adds no dice; a value of another type is skipped,
        // and the other side is still filled.
        const auto faces = args.value(key, nlohmann::json::array());
        if (!faces.is_array()) {
            continue;
        }
        for (std::size_t i = 0; i < faces.size(); ++i) {
            createDice(side, static_cast<int>(i), platform::JsonText::whole<int>(faces[i], -1));
        }
    }
    host_->onFightBegin();
}

// Dice stand three to a row, each row starting 31.5 further left than the one above; on side 1 the
// rows after the first move one step right. Index 4 is row 1, column 1: x = 62.25 and y = 15.5 on
// side 0, x = 124.5 on side 1.
void GameFightDisplay::placeDie(int side, int index, Dice& die) const {
    const int row = index / 3;
    const int column = index % 3;
    double x = kDiceStep * column + kDiceRowShift * (1 - row);
    if (side == 1 && row >= 1) {
        x += kDiceStep;
    }
    die.setX(x);
    die.setY(kDiceRowStep * row - 40);
}

std::shared_ptr<Dice> GameFightDisplay::createDice(int side, int index, int face) {
    if (!hasDice_ || side < 0 || side > 1) {
        return nullptr;
    }
    auto die = std::make_shared<Dice>(index, kDiceScale, false);
    die->isAnimed = false;
    die->setCaract(face);
    placeDie(side, index, *die);
    groups_[static_cast<std::size_t>(side)]->addChild(die);
    lists_[static_cast<std::size_t>(side)].push_back(die);
    return die;
}

// `index` is the position in the list, so later dice move down by one: after removing 1, the
// former 2 answers to 1. The dice left keep their places on screen.
void GameFightDisplay::removeDice(int side, int index) {
    if (!hasDice_ || side < 0 || side > 1) {
        return;
    }
    auto& list = lists_[static_cast<std::size_t>(side)];
    if (index < 0 || index >= static_cast<int>(list.size())) {
        return;
    }
    auto die = list[static_cast<std::size_t>(index)];
    list.erase(list.begin() + index);
    detach(die);
    die->destroy();
}

const std::vector<std::shared_ptr<Dice>>* GameFightDisplay::getUiDiceList(int userId) const {
    if (!hasDice_) {
        return nullptr;
    }
    return &lists_[static_cast<std::size_t>(host_->getUserIndex(userId) == 0 ? 0 : 1)];
}

std::shared_ptr<Dice> GameFightDisplay::getUiDice(int userId, int index) const {
    const auto* list = getUiDiceList(userId);
    if (list == nullptr || index < 0 || index >= static_cast<int>(list->size())) {
        return nullptr;
    }
    return (*list)[static_cast<std::size_t>(index)];
}

// The reveal is killed first, since it would show groups that are about to go. A second call finds
// empty lists and null groups and changes nothing.
void GameFightDisplay::removeAllDice() {
    if (revealCall_) {
        revealCall_->kill();
        revealCall_.reset();
    }
    for (std::size_t side = 0; side < 2; ++side) {
        for (const auto& die : lists_[side]) {
            die->destroy();
        }
        lists_[side].clear();
        if (groups_[side]) {
            detach(groups_[side]);
            groups_[side]->destroy();
            groups_[side].reset();
        }
    }
    hasDice_ = false;
}

void GameFightDisplay::displayRoundResult(const nlohmann::json& anim) {
    host_->closeCardPreview();
    setFightLook(false);
    const int user = GameRecord::intOr(anim, "user_id", 0);
    // "user_id" decides whose side "scoreUser" belongs to, and "scoreOpp" goes to the other: when
    // the id maps to side 1, "scoreUser" is written to side 1 and "scoreOpp" to side 0.
    const int side = host_->getUserIndex(user) == 0 ? 0 : 1;
    if (anim.contains("scoreUser")) {
        host_->setSideScore(side, GameRecord::intOr(anim, "scoreUser", 0));
    }
    if (anim.contains("scoreOpp")) {
        host_->setSideScore(1 - side, GameRecord::intOr(anim, "scoreOpp", 0));
    }
    detach(roundClip_);
    roundClip_.reset();
    const int value = GameRecord::intOr(anim, "value", -1);
    auto screen = screen_.lock();
    if (screen && value >= 0 && value < static_cast<int>(kRoundClips.size())) {
        if (auto clip = Assets::get(kRoundClips[static_cast<std::size_t>(value)])) {
            const auto bounds = clip->getBounds(clip.get());
            // Grows around its own centre: the clip sits in a holder at that centre.
            auto holder = std::make_shared<platform::Sprite>();
            // Puts the centre of the art on the holder's origin: bounds from x = -10 with width
            // 100 have their centre at 40, so the clip moves to -40.
            clip->setX(-(bounds.x + bounds.width / 2));
            clip->setY(-(bounds.y + bounds.height / 2));
            holder->addChild(clip);
            holder->setX(screenWidth_ / 2);
            // At full scale the clip's top edge is 50 below the screen's top: a height of 80 puts
            // the centre at 90.
            holder->setY(50 + bounds.height / 2);
            holder->setScaleX(0);
            holder->setScaleY(0);
            holder->setAlpha(0);
            screen->addChild(holder);
            platform::Tween::to(
                holder, 1.0,
                {.properties = {{"scaleX", 1}, {"scaleY", 1}, {"alpha", 1}}, .ease = platform::Easing::elasticOut()});
            roundClip_ = holder;
        }
    }
    removeAllDice();
}

void GameFightDisplay::clearRound() {
    detach(roundClip_);
    roundClip_.reset();
    setFightLook(false);
    removeAllDice();
}

void GameFightDisplay::displayMatchResult(const nlohmann::json& anim) {
    host_->clearForMatchResult();
    host_->closeCardPreview();
    GameAnimMcMgr::stopAndCleanAll();
    GameAnimMcMgr::stop();
    ClipPoolMgr::reset();
    GameAnimMcMgr::reset();
    detach(roundClip_);
    roundClip_.reset();
    // The background must be back in its parent before showMatchResult, where the host empties the
    // screen.
    setFightLook(false);
    removeAllDice();
    matchResult_ = anim;
    host_->showMatchResult(matchResult_);
}

} // namespace app
