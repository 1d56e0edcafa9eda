/*
 * Runs the dice-throwing round of a duel. open() fades in the versus text, afterVs() arranges the
 * two cards, and after a delay createDicePlaygroundEnd() builds the dice and the button. From then
 * on throwDice() sends the player's choice through the host and onDiceResult() applies the answer,
 * until no throws are left. destroyBox() cancels pending steps and clears the box, and the
 * building steps call it first, so one round at most is alive. Timers and dice hold weak pointers
 * to the phase, which must therefore be owned by a shared_ptr.
 */
#include "app/gui/game/GameDicePhase.h"

#include "app/assets/Assets.h"
#include "app/defines/CardDef.h"
#include "app/defines/CommonDef.h"
#include "app/gui/cards/CardGame.h"
#include "app/gui/common/BtnSmall.h"
#include "app/gui/game/Dice.h"
#include "app/gui/game/Dice2dDozuzeZO.h"
#include "app/gui/game/GameRecord.h"
#include "app/gui/game/GameSound.h"
#include "app/gui/game/IGameDiceHost.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "ondrel/containers/UIGroup.h"
#include "ondrel/controls/UISymbolicText.h"
#include "platform/core/JsonText.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/events/Event.h"
#include "platform/events/MouseEvent.h"
#include "platform/tween/Tween.h"

#include <algorithm>

namespace app {

namespace {
// One name for starting and stopping the rolling sound, so that onDiceStop() ends what was started
// here.
constexpr const char* kShuffle = "_des_melange";
constexpr double kLabelShiftWithIcon = -15;
constexpr double kLabelShiftAlone = -5;

// Gives -1 for "no face": the list is not an array, is too short, or holds something other than a
// number at that place. onDiceResult() leaves such a die alone.
int faceAt(const nlohmann::json& faces, std::size_t i) {
    if (!faces.is_array() || i >= faces.size() || !faces[i].is_number()) {
        return -1;
    }
    return platform::JsonText::whole<int>(faces[i]);
}

} // namespace

GameDicePhase::GameDicePhase(IGameDiceHost& host, std::shared_ptr<platform::DisplayObjectContainer> screen,
                             double screenWidth)
    : host_(&host), screen_(std::move(screen)), screenWidth_(screenWidth) {}

GameDicePhase::~GameDicePhase() {
    // The box belongs to the screen's tree, which destroys it with the screen; only what would call back goes.
    framework::ListenerMgr::destroyGroup(LISTENER_GROUP);
    for (auto* call : {&vsTween_, &boxCall_, &buttonCall_}) {
        if (*call) {
            (*call)->kill();
        }
    }
}

std::shared_ptr<Dice> GameDicePhase::createDiceToPlay(int index, bool active) {
    std::weak_ptr<GameDicePhase> weak = weak_from_this();
    auto die = std::make_shared<Dice>(index, 1.0, true, [weak] {
        if (auto self = weak.lock()) {
            self->onDiceStop();
        }
    });
    die->setActive(active);
    // Three dice to a row, with the first row moved right by kRowShift and the second not. Index 1
    // lands at kColumnStep + kRowShift in row 0, index 4 at kColumnStep in row 1.
    const int row = index / 3;
    const int column = index % 3;
    die->getClip()->setLock(row + 1);
    die->setX(kColumnStep * column + kRowShift * (1 - row));
    die->setY(kRowStep * row);
    return die;
}

void GameDicePhase::open(const nlohmann::json& choice) {
    destroyBox();
    host_->removeMidScreens();
    auto vs = host_->displayVsTxtPos(screenWidth_ / 2, 100);
    host_->changeFond("fond_des");
    // Without a versus text there is nothing to fade, so the round goes straight on.
    if (!vs) {
        afterVs(choice);
        return;
    }
    vsTween_ = platform::Tween::to(vs, kVsFadeSeconds,
                                   {.properties = {{"alpha", 1}}, .onComplete = [weak = weak_from_this(), choice] {
                                        if (auto self = weak.lock()) {
                                            // Cleared before going on, because afterVs() reaches
                                            // destroyBox(), which would otherwise kill the tween
                                            // whose callback is running.
                                            self->vsTween_.reset();
                                            self->afterVs(choice);
                                        }
                                    }});
}

void GameDicePhase::afterVs(const nlohmann::json& choice) {
    host_->removeVsTxt();
    auto own = host_->fightingCard(0);
    // Top edge of the dice box: 10 below the top without an own card, otherwise 10 below the
    // height of the mid-size card.
    double top = 10;
    if (own) {
        own->setSize(CardDef::CARD_SIZE_MID);
        host_->setFightingCardTap(false);
        own->setDetailActive(true);
        const auto& mid = CardDef::CARD_SIZE_INFOS[CardDef::CARD_SIZE_MID];
        platform::Tween::to(own, 0.5, {.properties = {{"x", (screenWidth_ - mid.width) / 2}}});
        top = mid.height + 10;
    }
    if (auto opp = host_->fightingCard(1)) {
        opp->setSize(CardDef::CARD_SIZE_TINY);
        const auto& tiny = CardDef::CARD_SIZE_INFOS[CardDef::CARD_SIZE_TINY];
        // The opponent's card is centred vertically against the own card. Without an own card both
        // heights are the tiny one and y becomes 0.
        const double ownHeight = own ? CardDef::CARD_SIZE_INFOS[CardDef::CARD_SIZE_MID].height : tiny.height;
        platform::Tween::to(
            opp, 0.5, {.properties = {{"x", screenWidth_ - tiny.width - 20}, {"y", ownHeight / 2 - tiny.height / 2}}});
    }
    GameSound::play("_whip_2_joueur_gauche");
    createDicePlaygroundEndAfter(kBoxDelaySeconds, choice, top);
}

void GameDicePhase::createDicePlaygroundEndAfter(double delay, const nlohmann::json& choice, double top) {
    // Also cancels a build that is still waiting, so two calls in a row produce one box.
    destroyBox();
    boxCall_ = platform::Tween::delayedCall(delay, [weak = weak_from_this(), choice, top] {
        if (auto self = weak.lock()) {
            // Dropped first for the same reason as vsTween_: the build begins with destroyBox().
            self->boxCall_.reset();
            self->createDicePlaygroundEnd(choice, top);
        }
    });
}

void GameDicePhase::createDicePlaygroundEnd(const nlohmann::json& choice, double top) {
    destroyBox();
    auto screen = screen_.lock();
    if (!screen) {
        return;
    }
    faces_ = choice.value("dice_result", nlohmann::json::array());
    // The dice count defaults to the number of faces and is kept from going negative. It may
    // exceed the faces, in which case the extra dice get none below.
    const int count = std::max(0, GameRecord::intOr(choice, "user_nb_dice", static_cast<int>(faces_.size())));
    host_->changeFond("fond_des");
    box_ = std::make_shared<ondrel::UIGroup>();
    row_ = std::make_shared<ondrel::UIGroup>();
    row_->setHorizontalCenter(0);
    box_->addChild(row_);
    double dieHeight = 0;
    for (int i = 0; i < count; ++i) {
        auto die = createDiceToPlay(i, true);
        framework::ListenerMgr::addListener(die, Dice::CHANGE, this, &GameDicePhase::onDiceChange, LISTENER_GROUP);
        // Inserting at 0 draws earlier dice over later ones, while dice_ stays in index order,
        // which the faces and the keep flags depend on.
        row_->addChildAt(die, 0);
        dice_.push_back(die);
        // Also stands for the die's width in the layout further down.
        dieHeight = die->height();
    }
    // onDiceStop() counts this down and silences the shuffle once it reaches 0.
    rolling_ = count;
    GameSound::play(kShuffle, 10);

    button_ = std::make_shared<BtnSmall>(framework::Translator::tr("_RELANCER", "RELANCER"), kButtonWidth);
    button_->setSoundClick("_clic_relancer");
    framework::ListenerMgr::addListener(button_, platform::MouseEvent::CLICK,
                                        platform::Listener::function([weak = weak_from_this()](platform::Event&) {
                                            if (auto self = weak.lock()) {
                                                self->throwDice();
                                            }
                                        }),
                                        LISTENER_GROUP);
    // Hidden until buttonCall_ fires, so that no reroll can be asked for at the start of the first
    // roll.
    button_->setVisible(false);
    // Beside the dice rather than under them: under them it lay over the benches, which start just below the
    // dice's second row. Centred on the rows, 10 right of the widest (the first, half a die to the right).
    const double rowWidth = kColumnStep * (std::min(count, 3) - 1) + kRowShift + dieHeight;
    const double rowsHeight = count > 3 ? kRowStep + dieHeight : dieHeight;
    // An offset from the centre: half the row, a gap of 10, then half the button, since it is the
    // button's own centre that is placed.
    button_->setHorizontalCenter(rowWidth / 2 + 10 + kButtonWidth / 2);
    button_->setTop((rowsHeight - button_->btnHeight()) / 2);
    // The reroll icon at the right end of the button, the label moved left and 2 points smaller.
    if (auto icon = Assets::get("clipRelance")) {
        icon->setScaleX(0.5);
        icon->setScaleY(0.5);
        icon->setX(button_->btnWidth() - icon->width() - 12);
        icon->setY((button_->btnHeight() - icon->height()) / 2 - 5);
        button_->addChild(icon);
        icon_ = icon;
    }
    if (const auto& label = button_->getTextField()) {
        labelFont_ = label->fontSize();
        label->setX(kLabelShiftWithIcon);
        label->setFontSize(labelFont_ - 2);
    }
    box_->addChild(button_);
    box_->setHorizontalCenter(0);
    box_->setTop(top);
    box_->setWidth(screenWidth_);
    screen->addChild(box_);

    // Limited by both lists, so neither surplus dice nor surplus faces are indexed.
    const std::size_t shown = std::min(dice_.size(), faces_.is_array() ? faces_.size() : 0);
    for (std::size_t i = 0; i < shown; ++i) {
        dice_[i]->setCaract(faceAt(faces_, i));
    }
    const double m = faces_.is_array() ? static_cast<double>(faces_.size()) : 0;
    // The wait grows with the number of faces: five give (5 + DICE_ANIM_INC_DELAY) /
    // DICE_ANIM_COEFF_DELAY.
    buttonCall_ = platform::Tween::delayedCall((m + CommonDef::DICE_ANIM_INC_DELAY) / CommonDef::DICE_ANIM_COEFF_DELAY,
                                               [weak = weak_from_this()] {
                                                   if (auto self = weak.lock()) {
                                                       self->showButton();
                                                   }
                                               });
}

void GameDicePhase::showButton() {
    // If a result has already ended the throws before the timer fires, the button stays hidden.
    if (button_ && !lastThrow_) {
        button_->setVisible(true);
    }
}

bool GameDicePhase::allKept() const {
    // all_of is true for an empty list, so the first test keeps a round without dice from counting
    // as fully kept.
    return !dice_.empty() && std::all_of(dice_.begin(), dice_.end(), [](const auto& d) { return d->keep(); });
}

void GameDicePhase::onDiceChange(platform::Event& /*event*/) {
    updateButton();
}

void GameDicePhase::updateButton() {
    if (!button_) {
        return;
    }
    // With all dice kept the button confirms, otherwise it rerolls. Text, icon, label position and
    // click sound change together, while visibility is left to the throw and result steps.
    const bool all = allKept();
    if (icon_) {
        icon_->setVisible(!all);
    }
    if (const auto& label = button_->getTextField()) {
        label->setX(all ? kLabelShiftAlone : kLabelShiftWithIcon);
    }
    if (all) {
        button_->setTxt(framework::Translator::tr("_VALIDER", "VALIDER"));
        button_->setSoundClick("_clic");
    } else {
        button_->setTxt(framework::Translator::tr("_RELANCER", "RELANCER"));
        button_->setSoundClick("_clic_relancer");
    }
}

void GameDicePhase::throwDice() {
    if (!box_) {
        return;
    }
    rolling_ = 0;
    // One flag per die in index order, 1 for kept and 0 for rolled again: keeping the first and
    // third of five gives 1, 0, 1, 0, 0.
    nlohmann::json flags = nlohmann::json::array();
    for (const auto& die : dice_) {
        flags.push_back(die->keep() ? 1 : 0);
        if (!die->keep()) {
            // Dice start rolling before the answer is known; onDiceResult() gives them their faces
            // later.
            die->startAnim();
            ++rolling_;
        }
    }
    if (rolling_ > 0) {
        GameSound::play(kShuffle, 5);
    }
    const char* command = allKept() ? "validDice" : "playDice";
    // Stays hidden until a result arrives, so one throw cannot be sent twice.
    button_->setVisible(false);
    host_->sendGameCommand(command, flags);
}

void GameDicePhase::onDiceResult(const nlohmann::json& result) {
    if (!box_) {
        return;
    }
    // A missing "nb_retry" counts as 0 and so ends the throws, while a missing "stack_try" keeps
    // the previous stock.
    throwsLeft_ = GameRecord::intOr(result, "nb_retry", 0);
    stock_ = GameRecord::intOr(result, "stack_try", stock_);
    faces_ = result.value("dice_result", nlohmann::json::array());
    lastThrow_ = throwsLeft_ <= 0;
    if (!lastThrow_) {
        button_->setVisible(true);
    } else {
        button_->setVisible(false);
        host_->showWaitingText(box_->top() + 180);
        host_->setTimerGray();
    }
    for (const auto& die : dice_) {
        // After the last throw the dice are made inactive; before it they are active again.
        die->setActive(!lastThrow_);
    }
    int changed = 0;
    for (std::size_t i = 0; i < dice_.size(); ++i) {
        const int face = faceAt(faces_, i);
        if (face == -1) {
            continue;
        }
        auto& die = dice_[i];
        if (lastThrow_) {
            die->keepOnStop = true;
        }
        // Only dice that receive a face take a delay number, so the sequence has no gaps: faces 4,
        // none, 2 give the delays 0 and 1.
        die->delayIndex = changed++;
        die->setCaract(face);
    }
}

void GameDicePhase::onDiceStop() {
    --rolling_;
    // Testing for zero or less also covers a stop reported when none was being counted.
    if (rolling_ <= 0) {
        GameSound::stop(kShuffle);
    }
}

void GameDicePhase::destroyBox() {
    // Listeners go first, so that destroying the dice and the button cannot call back into a
    // half-cleared phase.
    framework::ListenerMgr::destroyGroup(LISTENER_GROUP);
    // A box still to be built belongs to the round that ends here.
    if (vsTween_) {
        vsTween_->kill();
        vsTween_.reset();
    }
    if (boxCall_) {
        boxCall_->kill();
        boxCall_.reset();
    }
    if (buttonCall_) {
        buttonCall_->kill();
        buttonCall_.reset();
    }
    for (const auto& die : dice_) {
        die->destroy();
    }
    dice_.clear();
    if (button_) {
        button_->destroy();
        button_.reset();
    }
    if (box_) {
        if (auto* parent = box_->parent()) {
            // Detached from the screen before it is destroyed, so the screen's tree does not keep
            // a dead box.
            parent->removeChild(box_);
        }
        box_->destroy();
        box_.reset();
    }
    row_.reset();
    icon_.reset();
    // Left set, this would keep showButton() from revealing the button in the next round.
    lastThrow_ = false;
}

} // namespace app
