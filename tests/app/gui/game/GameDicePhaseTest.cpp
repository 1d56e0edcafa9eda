/*
 * Runs the dice phase of a round against a recording host, from the versus text through the throws
 * to the last answer or an early end. Recorded or hand-made server answers go in through the
 * phase's methods, player input goes in as click events, and the results are read from the dice,
 * the button and what the host noted. Time moves only when a test advances it, so checks sit just
 * before and just after a moment. A box must have been built and its first throw shown before a
 * test taps dice or presses the button.
 */
#include "app/gui/game/GameDicePhase.h"

#include "DuelRecording.h"
#include "GameFixture.h"
#include "app/defines/CardDef.h"
#include "app/gui/cards/CardGame.h"
#include "app/gui/common/BtnSmall.h"
#include "app/gui/game/Dice.h"
#include "app/gui/game/Dice2dDozuzeZO.h"
#include "app/gui/game/IGameDiceHost.h"
#include "ondrel/containers/UIGroup.h"
#include "platform/events/MouseEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace apptest {
namespace {

// Keeps overlay, versus text and card tap calls in one ordered list, while commands, background,
// waiting text and timer state have their own fields. Tests can therefore compare the whole list
// exactly without the other calls getting in between.
class DiceHost : public app::IGameDiceHost {
public:
    void sendGameCommand(const std::string& command, const nlohmann::json& params) override {
        sent.push_back({command, params});
    }
    void changeFond(const std::string& frame) override { fond = frame; }
    void showWaitingText(double top) override { waitingTop = top; }
    void setTimerGray() override { gray = true; }
    void removeMidScreens() override { calls.push_back("overlays off"); }
    // The sprite starts at alpha 0 and stays reachable through the host, so a test can read how
    // far the phase has faded it in. Coordinates are cut to whole numbers for the log, which gives
    // "vs 384 100" on a screen 768 wide.
    std::shared_ptr<platform::DisplayObject> displayVsTxtPos(double x, double y) override {
        calls.push_back("vs " + std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y)));
        vs = std::make_shared<platform::Sprite>();
        vs->setAlpha(0);
        return vs;
    }
    void removeVsTxt() override { calls.push_back("vs off"); }
    std::shared_ptr<app::CardGame> fightingCard(int side) const override { return cards[side == 0 ? 0 : 1]; }
    void setFightingCardTap(bool on) override { calls.push_back(on ? "tap on" : "tap off"); }

    std::vector<std::string> calls;
    std::shared_ptr<platform::Sprite> vs;
    std::shared_ptr<app::CardGame> cards[2];

    std::vector<std::pair<std::string, nlohmann::json>> sent;
    std::string fond;
    double waitingTop = -1;
    bool gray = false;
};

class GameDicePhaseTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        phase = std::make_shared<app::GameDicePhase>(host, screen, 768);
    }
    // The phase was built on the fixture's screen, so the test lets go of it before the base class
    // tears down.
    void TearDown() override {
        phase.reset();
        GameFixture::TearDown();
    }
    // The first throw the server sent the recorded player.
    static nlohmann::json firstThrow() {
        // The filter passes over choiceCard records without faces, since the tests need a throw to
        // stop the dice on.
        return DuelRecording::shared().first("choiceCard",
                                             [](const nlohmann::json& d) { return d.contains("dice_result"); });
    }
    // The recorded answer to the rethrow of dice 1 and 3.
    static nlohmann::json rethrowAnswer() { return DuelRecording::shared().first("diceResult"); }
    // Skips the versus opening and builds the box at once. The 300 is the height that the waiting
    // text is later measured from.
    void open(const nlohmann::json& choice) {
        phase->createDicePlaygroundEnd(choice, 300);
        runtime->loop().advanceFrames(1);
    }
    void press() {
        platform::MouseEvent click(platform::MouseEvent::CLICK);
        phase->button()->dispatchEvent(click);
    }
    void tap(int i) {
        platform::MouseEvent click(platform::MouseEvent::CLICK);
        phase->dice()[static_cast<std::size_t>(i)]->getClip()->getClipClick()->dispatchEvent(click);
    }
    // This is a frame number and not the server's face value: face 4 is shown by frame 5.
    static int shownFace(const app::Dice& d) { return d.getClip()->anim()->currentFrame(); }

    DiceHost host;
    std::shared_ptr<app::GameDicePhase> phase;
};

TEST_F(GameDicePhaseTest, TheOpeningFadesTheVsTextInThenPlacesBothCardsAndBuildsTheBoxHalfASecondLater) {
    for (auto& card : host.cards) {
        card = std::make_shared<app::CardGame>(record(), 3);
        screen->addChild(card);
    }
    phase->open(firstThrow());
    EXPECT_EQ(host.calls, (std::vector<std::string>{"overlays off", "vs 384 100"}));
    EXPECT_EQ(host.fond, "fond_des");
    // The fade ends between these two checks: at 1200 ms the text is still partly transparent, at
    // 1300 ms it is gone and the cards are placed.
    advance(1200);
    EXPECT_LT(host.vs->alpha(), 1);
    advance(100);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"overlays off", "vs 384 100", "vs off", "tap off"}));
    EXPECT_TRUE(host.cards[0]->detailActive());
    EXPECT_EQ(count("_whip_2_joueur_gauche"), 1);
    EXPECT_FALSE(phase->hasBox());
    // The half second counts from the end of the fade, which came by 1300 ms at the latest, so the
    // box is due by 1800 ms and is looked for at 1850 ms.
    advance(550);
    ASSERT_TRUE(phase->hasBox());
    const auto& mid = app::CardDef::CARD_SIZE_INFOS[app::CardDef::CARD_SIZE_MID];
    const auto& tiny = app::CardDef::CARD_SIZE_INFOS[app::CardDef::CARD_SIZE_TINY];
    EXPECT_DOUBLE_EQ(phase->box()->top(), mid.height + 10);
    EXPECT_DOUBLE_EQ(host.cards[0]->x(), (768 - mid.width) / 2);
    EXPECT_DOUBLE_EQ(host.cards[1]->x(), 768 - tiny.width - 20);

    // The round ending during the fade leaves nothing behind.
    phase->destroyBox();
    phase->open(firstThrow());
    // At 600 ms the fade is still running and there is no box to remove, so destroyBox has to
    // cancel the steps to come. The 3000 ms that follow are longer than the rest of the fade and
    // the half second together.
    advance(600);
    phase->destroyBox();
    advance(3000);
    EXPECT_FALSE(phase->hasBox());
}

TEST_F(GameDicePhaseTest, TheFirstThrowAppearsDieByDieStopsOnTheServersFacesThenOffersTheButton) {
    const auto choice = firstThrow();
    ASSERT_TRUE(choice.contains("dice_result"));
    const int n = choice["user_nb_dice"];
    ASSERT_EQ(n, 5);
    open(choice);
    EXPECT_EQ(host.fond, "fond_des");
    EXPECT_EQ(count("_des_melangex10"), 1);
    ASSERT_EQ(phase->dice().size(), 5U);
    // Staggered rows of three: the first row half a die right of the second.
    EXPECT_DOUBLE_EQ(phase->dice()[1]->x(), 83 + 42);
    // Index 3 is the first die of the second row, hence x 0 and one row height down.
    EXPECT_DOUBLE_EQ(phase->dice()[3]->x(), 0);
    EXPECT_DOUBLE_EQ(phase->dice()[3]->y(), 74);
    EXPECT_FALSE(phase->button()->visible());
    // The last of five dice stops at 1500 ms, so it still rolls at 1400 and rests at 1520. The
    // button is still hidden then and has appeared by 1770.
    advance(1400);
    EXPECT_TRUE(phase->dice()[3]->visible());
    EXPECT_TRUE(phase->dice()[4]->getClip()->animPlaying());
    advance(120);
    // The last die stopped at (4 + 2) / 4 s, the shuffle with it.
    for (int i = 0; i < n; ++i) {
        const auto& d = *phase->dice()[static_cast<std::size_t>(i)];
        EXPECT_FALSE(d.getClip()->animPlaying()) << i;
        EXPECT_EQ(shownFace(d), app::Dice2dDozuzeZO::frameOf(choice["dice_result"][i])) << i;
    }
    EXPECT_EQ(stopped, std::vector<std::string>{"_des_melange"});
    EXPECT_FALSE(phase->button()->visible());
    advance(250);
    EXPECT_TRUE(phase->button()->visible());
}

// The button's meaning follows the number of free dice: with none free it validates, and freeing a
// single die turns it back into a rethrow and shows the icon again.
TEST_F(GameDicePhaseTest, KeepingEveryDieTurnsTheButtonIntoValidateWhichSendsAllFlagsAndRollsNothing) {
    open(firstThrow());
    advance(2000);
    for (int i = 0; i < 5; ++i) {
        tap(i);
    }
    EXPECT_EQ(phase->button()->getTxt(), "VALIDER");
    EXPECT_EQ(phase->button()->soundClick(), "_clic");
    EXPECT_FALSE(phase->rerollIcon()->visible());
    tap(2);
    EXPECT_EQ(phase->button()->getTxt(), "RELANCER");
    EXPECT_TRUE(phase->rerollIcon()->visible());
    // Die 2 is kept again, so all five flags are 1 when the button is pressed. Clearing the played
    // sounds leaves only those of the press to be counted.
    tap(2);
    played.clear();
    press();
    ASSERT_EQ(host.sent.size(), 1U);
    EXPECT_EQ(host.sent[0].first, "validDice");
    EXPECT_EQ(host.sent[0].second, nlohmann::json::array({1, 1, 1, 1, 1}));
    EXPECT_EQ(phase->rollingCount(), 0);
    EXPECT_EQ(count("_des_melangex5"), 0);
    EXPECT_FALSE(phase->button()->visible());
}

// A flag of 1 means kept. With dice 0, 2 and 4 tapped the command carries 1, 0, 1, 0, 1, and only
// dice 1 and 3 roll.
TEST_F(GameDicePhaseTest, ARethrowRollsTheFreeDiceAndTheServersAnswerStopsOnlyThoseOneAfterAnother) {
    open(firstThrow());
    advance(2000);
    for (int i : {0, 2, 4}) {
        tap(i);
    }
    press();
    EXPECT_EQ(host.sent.back().first, "playDice");
    EXPECT_EQ(host.sent.back().second, nlohmann::json::array({1, 0, 1, 0, 1}));
    EXPECT_TRUE(phase->dice()[1]->getClip()->animPlaying());
    EXPECT_FALSE(phase->dice()[0]->getClip()->animPlaying());
    EXPECT_EQ(count("_des_melangex5"), 1);

    const auto answer = rethrowAnswer();
    // The recorded answer must leave a throw over, or the button would not come back, and must
    // hold -1 for die 0, the mark of a face that does not change.
    ASSERT_GT(answer.value("nb_retry", 0), 0);
    ASSERT_EQ(answer["dice_result"][0], -1);
    phase->onDiceResult(answer);
    EXPECT_TRUE(phase->button()->visible());
    EXPECT_EQ(phase->throwsLeft(), answer["nb_retry"]);
    EXPECT_EQ(phase->rerollStock(), answer["stack_try"]);
    // The first changed die stops after 0.5 s, the next after 0.75 s.
    advance(520);
    // Stop times follow the order among the changed dice and not their index. Die 3 is the second
    // to change, so it still rolls at 520 ms and has stopped at 770.
    EXPECT_FALSE(phase->dice()[1]->getClip()->animPlaying());
    EXPECT_TRUE(phase->dice()[3]->getClip()->animPlaying());
    advance(250);
    EXPECT_FALSE(phase->dice()[3]->getClip()->animPlaying());
    EXPECT_EQ(shownFace(*phase->dice()[3]), app::Dice2dDozuzeZO::frameOf(answer["dice_result"][3]));
}

TEST_F(GameDicePhaseTest, TheLastThrowHidesTheButtonShowsTheWaitGreysTheTimerAndLocksDiceSilently) {
    open(firstThrow());
    advance(2000);
    tap(0);
    press();
    played.clear();
    // No throws are left although the stock still holds one, and the phase ends all the same. Die
    // 0 keeps its face and the other four stop one after another, at 0.5, 0.75, 1 and 1.25 s, all
    // within the 1600 ms below.
    phase->onDiceResult({{"nb_retry", 0}, {"stack_try", 1}, {"dice_result", {-1, 3, 4, 0, 2}}});
    EXPECT_FALSE(phase->button()->visible());
    EXPECT_DOUBLE_EQ(host.waitingTop, 300 + 180);
    EXPECT_TRUE(host.gray);
    // Dice stop reacting to taps as soon as the answer arrives, whereas their keep state is read
    // only after the last one has come to rest.
    for (const auto& d : phase->dice()) {
        EXPECT_FALSE(d->active());
    }
    advance(1600);
    for (const auto& d : phase->dice()) {
        EXPECT_TRUE(d->keep());
    }
    EXPECT_EQ(count("_des_block"), 0);
    EXPECT_EQ(shownFace(*phase->dice()[2]), 5);
    // A tap on an inactive die does nothing.
    tap(3);
    EXPECT_TRUE(phase->dice()[3]->keep());
}

TEST_F(GameDicePhaseTest, UnchangedFacesAndAnswersWithoutABoxChangeNothing) {
    phase->onDiceResult(rethrowAnswer());
    EXPECT_FALSE(phase->hasBox());
    open(firstThrow());
    advance(2000);
    std::vector<int> before;
    for (const auto& d : phase->dice()) {
        before.push_back(shownFace(*d));
    }
    // An answer of nothing but -1 must start no animation and leave each frame as it was, even
    // with throws left.
    phase->onDiceResult({{"nb_retry", 2}, {"stack_try", 2}, {"dice_result", {-1, -1, -1, -1, -1}}});
    advance(2000);
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(shownFace(*phase->dice()[i]), before[i]);
        EXPECT_FALSE(phase->dice()[i]->getClip()->animPlaying());
    }
    // A first throw with fewer faces than dice leaves the others rolling; the button still comes.
    phase->createDicePlaygroundEnd({{"user_nb_dice", 3}, {"dice_result", {1}}}, 300);
    // One face stops one die after 0.5 s, and the button has followed by 800 ms. It does not wait
    // for dice 1 and 2, which have no face to stop on.
    advance(800);
    EXPECT_TRUE(phase->dice()[2]->getClip()->animPlaying());
    EXPECT_TRUE(phase->button()->visible());
}

TEST_F(GameDicePhaseTest, ARoundThatEndsBeforeItsBoxIsBuiltOrShownLeavesNoBoxBehind) {
    // Ends the round 200 ms into a 500 ms delay, when the box is only planned. The second half
    // ends it 300 ms into the throw, before the first die has stopped.
    phase->createDicePlaygroundEndAfter(0.5, firstThrow(), 300);
    advance(200);
    phase->destroyBox();
    advance(3000);
    EXPECT_FALSE(phase->hasBox());
    EXPECT_EQ(screen->numChildren(), 0);

    open(firstThrow());
    // A weak pointer does not keep the die alive. Something else may still hold it after the box
    // has gone, so a die marked as being destroyed is accepted too.
    std::weak_ptr<app::Dice> first = phase->dice()[0];
    advance(300);
    phase->destroyBox();
    advance(3000);
    EXPECT_FALSE(phase->hasBox());
    EXPECT_TRUE(first.expired() || first.lock()->isDestroying());
    EXPECT_EQ(screen->numChildren(), 0);
}

} // namespace
} // namespace apptest
