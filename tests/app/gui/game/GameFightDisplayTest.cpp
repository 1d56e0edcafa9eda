/*
 * Plays recorded fights through the real sequencer and fight display, from the first dice to the
 * match result. FightScreen stands between the two: the sequencer's calls are passed on to the
 * display, whose own calls back are logged or stored for the checks. The display must therefore be
 * set on the host before an animation reaches the sequencer. An idle sequencer starts a list
 * within the call that adds it, so many checks need no frame in between.
 */
#include "app/gui/game/GameFightDisplay.h"

#include "DuelRecording.h"
#include "GameFixture.h"
#include "app/gui/cards/CardGame.h"
#include "app/gui/game/Dice.h"
#include "app/gui/game/Dice2dDozuzeZO.h"
#include "app/gui/game/GameAnim.h"
#include "app/gui/game/GameAnimMcMgr.h"
#include "app/gui/game/IGameAnimHost.h"
#include "app/gui/game/IGameFightHost.h"
#include "ondrel/containers/UIGroup.h"
#include "platform/display/Bitmap.h"
#include "platform/tween/Tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace apptest {
namespace {

// A duel screen reduced to what the fight display and the sequencer need, driven by the server's records.
class FightScreen : public app::IGameFightHost, public app::IGameAnimHost {
public:
    // Any id but the player's own counts as side 1, so tests can name the opponent by ownId + 1 or
    // ownId + 1000 without knowing the recorded id.
    int getUserIndex(int userId) const override { return userId == ownId ? 0 : 1; }
    std::shared_ptr<app::CardGame> fightingCard(int side) const override { return cards[side == 0 ? 0 : 1]; }
    void setSideScore(int side, int value) override {
        calls.push_back("score " + std::to_string(side) + " " + std::to_string(value));
    }
    void changeFond(const std::string& frame) override { fond = frame; }
    void onFightBegin() override { calls.push_back("fight begins"); }
    void closeCardPreview() override {}
    void clearForMatchResult() override { calls.push_back("clear"); }
    void showMatchResult(const nlohmann::json& result) override { shownResult = result; }

    // These three pass straight through the pointer, so they may run only once SetUp has created
    // the fight display.
    void displayRoundSequence(const nlohmann::json& args) override { fight->displayRoundSequence(args); }
    void displayRoundResult(const nlohmann::json& anim) override { fight->displayRoundResult(anim); }
    void displayMatchResult(const nlohmann::json& anim) override { fight->displayMatchResult(anim); }
    // Left empty so that the "score" lines in the log come from the fight display alone, through
    // setSideScore.
    void setScore(int, int) override {}
    void setRelance(int) override {}

    int ownId = 0;
    std::shared_ptr<app::CardGame> cards[2];
    std::shared_ptr<app::GameFightDisplay> fight;
    std::vector<std::string> calls;
    std::string fond;
    nlohmann::json shownResult;
};

class GameFightDisplayTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        background = std::make_shared<ondrel::UIGroup>(768, 1024);
        auto block = app::Assets::get("clipBlockCombat");
        block->setY(800);
        background->addChild(block);
        // The veil is a child of the background, so both leave the screen together when a fight
        // swaps the background for its snapshot.
        veil = std::make_shared<platform::Sprite>();
        veil->graphics().beginFill(0x000000, 0.8);
        veil->graphics().drawRect(0, 0, 768, 1024);
        background->addChild(veil);
        screen->addChild(background);
        host.ownId = DuelRecording::shared().ownUserId;
        for (int side = 0; side < 2; ++side) {
            host.cards[side] = std::make_shared<app::CardGame>(record(), 3);
            screen->addChild(host.cards[side]);
        }
        // The display is given the background and veil it will change, so both are built and on
        // the screen before it. The sequencer comes after, as its calls end up in this display.
        host.fight = std::make_shared<app::GameFightDisplay>(host, screen, 768, background, veil);
        sequencer = app::GameAnim::create(screen, host);
        runtime->loop().advanceFrames(2);
    }
    static const nlohmann::json& round() { return DuelRecording::shared().first("startRound"); }

    FightScreen host;
    std::shared_ptr<ondrel::UIGroup> background;
    std::shared_ptr<platform::Sprite> veil;
    std::shared_ptr<app::GameAnim> sequencer;
};

TEST_F(GameFightDisplayTest, TheFightBeginsWithBothRowsOfDiceHiddenForASecondOverASnapshotOfTheBackground) {
    const auto& begin = round()["anim_list"][0][0];
    ASSERT_EQ(begin["id"], app::GameAnim::ANIM_FIGHT_BEGIN);
    // The sequencer is idle, so the fight begins inside this call and the checks below see its
    // effect before any frame has passed.
    sequencer->addSequence(round()["anim_list"][0]);
    EXPECT_TRUE(host.fight->fightLook());
    EXPECT_EQ(background->parent(), nullptr);
    EXPECT_TRUE(screen->contains(host.fight->snapshot().get()));
    EXPECT_EQ(count("_whip_2_joueur_gauche"), 1);
    EXPECT_EQ(host.calls, std::vector<std::string>{"fight begins"});
    const auto& own = begin["args"]["user_dice_res"];
    const auto& opp = begin["args"]["opp_dice_res"];
    const auto* ownDice = host.fight->getUiDiceList(host.ownId);
    const auto* oppDice = host.fight->getUiDiceList(host.ownId + 1000);
    ASSERT_TRUE(ownDice && oppDice);
    ASSERT_EQ(ownDice->size(), own.size());
    ASSERT_EQ(oppDice->size(), opp.size());
    for (std::size_t i = 0; i < own.size(); ++i) {
        EXPECT_EQ((*ownDice)[i]->caract(), own[i]);
        EXPECT_FALSE((*ownDice)[i]->getClip()->animPlaying());
        EXPECT_EQ((*ownDice)[i]->getClip()->anim()->currentFrame(), app::Dice2dDozuzeZO::frameOf(own[i]));
    }
    // The opponent's second row sits one column further right.
    EXPECT_DOUBLE_EQ((*oppDice)[3]->x(), (*ownDice)[3]->x() + 62.25);
    // Columns are 62.25 apart and the first row is shifted by 31.5, which puts die 1 at x 93.75.
    // Die 4 belongs to the second row and sits at y 15.5.
    EXPECT_DOUBLE_EQ((*ownDice)[1]->x(), 62.25 + 31.5);
    EXPECT_DOUBLE_EQ((*ownDice)[4]->y(), 55.5 - 40);
    EXPECT_FALSE(host.fight->diceGroup(0)->visible());
    // The rows are still hidden at 900 ms and shown at 1100, which brackets the one second delay.
    advance(900);
    EXPECT_FALSE(host.fight->diceGroup(1)->visible());
    advance(200);
    EXPECT_TRUE(host.fight->diceGroup(0)->visible());
    EXPECT_TRUE(host.fight->diceGroup(1)->visible());
    EXPECT_DOUBLE_EQ(host.cards[0]->x(), 25);
    EXPECT_DOUBLE_EQ(host.cards[1]->y(), 100);
    // An index just past the last die gives null instead of a die.
    EXPECT_FALSE(host.fight->getUiDice(host.ownId, static_cast<int>(own.size())));
}

TEST_F(GameFightDisplayTest, TheRoundResultPutsTheBackgroundBackWritesBothScoresAndDropsTheDice) {
    sequencer->addAnims(round()["anim_list"]);
    // The limit of 400 frames makes a sequencer that never finishes fail at the assertion below
    // instead of hanging the test.
    for (int i = 0; i < 400 && !sequencer->idle(); ++i) {
        runtime->loop().advanceFrames(1);
    }
    ASSERT_TRUE(sequencer->idle());
    const auto& result = round()["anim_list"].back()[0];
    EXPECT_FALSE(host.fight->fightLook());
    EXPECT_EQ(background->parent(), screen.get());
    EXPECT_FALSE(veil->visible());
    EXPECT_EQ(host.fond, "fond_combat");
    // The two scores are the last entries in the log, the player's own side first and the
    // opponent's after it.
    EXPECT_EQ(host.calls.back(), "score 1 " + std::to_string(result["scoreOpp"].get<int>()));
    EXPECT_EQ(host.calls[host.calls.size() - 2], "score 0 " + std::to_string(result["scoreUser"].get<int>()));
    EXPECT_FALSE(host.fight->getUiDiceList(host.ownId));
    ASSERT_TRUE(host.fight->roundResultClip());
    EXPECT_TRUE(screen->contains(host.fight->roundResultClip().get()));
    advance(1100);
    EXPECT_DOUBLE_EQ(host.fight->roundResultClip()->scaleX(), 1);
    host.fight->clearRound();
    EXPECT_FALSE(host.fight->roundResultClip());

    // A result whose "user_id" is the opponent's writes "scoreUser" on the opponent's side first.
    host.calls.clear();
    // The id maps to side 1, so that side gets the 2 from "scoreUser" and side 0 gets the 1 from
    // "scoreOpp". The earlier clip was cleared above, so finding none here shows that a value of 7
    // creates none.
    host.fight->displayRoundResult({{"user_id", host.ownId + 1}, {"scoreUser", 2}, {"scoreOpp", 1}, {"value", 7}});
    EXPECT_EQ(host.calls, (std::vector<std::string>{"score 1 2", "score 0 1"}));
    EXPECT_FALSE(host.fight->roundResultClip());
}

TEST_F(GameFightDisplayTest, DiceRemovedMoveLaterOnesDownTheListButNotOnScreen) {
    host.fight->displayRoundSequence({{"user_dice_res", {0, 1, 2, 3, 4}}, {"opp_dice_res", {3, 3}}});
    // Holding the die itself lets the test follow it by identity: after index 1 is removed, the
    // same die answers to index 1 while its x stays put.
    auto third = host.fight->getUiDice(host.ownId, 2);
    const double x = third->x();
    host.fight->removeDice(0, 1);
    EXPECT_EQ(host.fight->getUiDice(host.ownId, 1), third);
    EXPECT_DOUBLE_EQ(third->x(), x);
    // Side 1 had two dice, so position 2 appends a third, and face 4 shows as frame 5.
    auto added = host.fight->createDice(1, 2, 4);
    EXPECT_EQ(host.fight->getUiDiceList(host.ownId + 1)->size(), 3U);
    EXPECT_EQ(added->getClip()->anim()->currentFrame(), 5);
    // Index 9 does not exist and the call is ignored: of five dice, only the one removed earlier
    // is missing.
    host.fight->removeDice(0, 9);
    EXPECT_EQ(host.fight->getUiDiceList(host.ownId)->size(), 4U);
}

TEST_F(GameFightDisplayTest, TheMatchResultCompletesWhatIsPendingEmptiesTheEffectsAndHandsTheResultOver) {
    const auto& leave = DuelRecording::shared().first("leave");
    sequencer->addSequence(round()["anim_list"][0]);
    advance(1600);
    // Were the first sequence still running, the match result would only be queued and the checks
    // right after addAnims would come too early.
    ASSERT_TRUE(sequencer->idle());
    auto lit = host.fight->getUiDice(host.ownId, 0);
    lit->setState(app::Dice::STATE_BRIGHTNESS);
    bool pending = false;
    // Set 30 s ahead, far beyond the time this test advances, so the flag can turn true only if
    // the match result completes waiting calls at once.
    platform::Tween::delayedCall(30.0, [&] { pending = true; });
    sequencer->addAnims(leave["anim_list"]);
    EXPECT_TRUE(pending);
    // showMatchResult stores its argument without logging, so "clear" stays the last entry even
    // though the result is handed over as well.
    EXPECT_EQ(host.calls.back(), "clear");
    EXPECT_EQ(app::GameAnimMcMgr::playingCount(), 0U);
    // The clip registry has let go of its screen too, so clips started from now on are not added
    // to the display.
    EXPECT_FALSE(app::GameAnimMcMgr::screen());
    EXPECT_FALSE(host.fight->getUiDiceList(host.ownId));
    EXPECT_EQ(host.shownResult["id"], app::GameAnim::ANIM_RESULT_MATCH);
    EXPECT_EQ(host.shownResult["value"], leave["leave_result"]);
    EXPECT_EQ(host.fight->matchResult(), host.shownResult);
}

} // namespace
} // namespace apptest
