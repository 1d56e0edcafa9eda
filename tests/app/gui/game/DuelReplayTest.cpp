/*
 * Feeds the recorded duel to a test duel screen and checks that the dice, the scores and the final
 * result agree with the server's records. The test walks the commands in order, hands them to the
 * dice phase or the sequencer, and advances the clock where a player would wait. `launch` keeps
 * the benches of the current round, so a "mactchLaunch" has to come before the "choiceCard" that
 * names cards by their place on them.
 */
#include "DuelRecording.h"
#include "GameFixture.h"
#include "TestDuelScreen.h"
#include "app/gui/common/BtnAction.h"
#include "app/gui/game/GameAnimMcMgr.h"

#include <gtest/gtest.h>

namespace apptest {
namespace {

// A whole duel as our real-time server played it, command by command, through the duel's parts on the fake clock.
class DuelReplayTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        duel = std::make_unique<TestDuelScreen>(screen, DuelRecording::shared().ownUserId);
        duel->build();
    }
    // The duel is released while the fixture's screen still stands, in the reverse order of SetUp.
    void TearDown() override {
        duel->release();
        GameFixture::TearDown();
    }
    // The fighting card of a side, as the duel screen takes it from the round's bench by its place.
    void takeCard(int side, const nlohmann::json& place) {
        const auto& bench = launch[side == 0 ? "user_bench" : "opp_bench"];
        // A place that is null, negative or past the bench leaves the side's card as it was; on a
        // bench of five, 0 to 4 are taken.
        if (!place.is_number_unsigned() || place.get<std::size_t>() >= bench.size()) {
            return;
        }
        auto& card = duel->cards[side];
        // `card` refers to the duel's own slot, so the old card must leave its parent before the
        // slot is overwritten, or it would stay on the screen beside the new one.
        if (card && card->parent() != nullptr) {
            card->parent()->removeChild(card);
        }
        card = std::make_shared<app::CardGame>(std::make_shared<nlohmann::json>(bench[place.get<std::size_t>()]), 2);
        screen->addChild(card);
    }
    // The 600 frames turn an anim that never ends into a failure instead of a hang. The assertion
    // leaves this helper alone, so the caller goes on to its own checks.
    void untilIdle() {
        for (int i = 0; i < 600 && !duel->sequencer->idle(); ++i) {
            runtime->loop().advanceFrames(1);
        }
        ASSERT_TRUE(duel->sequencer->idle());
    }

    std::unique_ptr<TestDuelScreen> duel;
    nlohmann::json launch;
};

TEST_F(DuelReplayTest, EveryRoundPlaysFromItsThrowToItsResultAndTheMatchEndsOnTheResultScreen) {
    const auto& recording = DuelRecording::shared();
    int rounds = 0;
    int throws = 0;
    for (const auto& [name, data] : recording.commands) {
        if (name == "mactchLaunch") {
            // The next round: whatever the last one left goes.
            duel->sequencer->stopSequence();
            duel->fight->clearRound();
            duel->phase->destroyBox();
            launch = data;
        } else if (name == "choiceCard" && data.contains("dice_result")) {
            takeCard(0, data["user_card_active"]);
            takeCard(1, data["opp_card_active"]);
            duel->phase->open(data);
            advance(2500);
            ASSERT_TRUE(duel->phase->hasBox());
            EXPECT_EQ(duel->phase->dice().size(), data["user_nb_dice"].get<std::size_t>());
            ++throws;
        } else if (name == "diceResult") {
            duel->phase->onDiceResult(data);
            advance(2000);
        } else if (name == "startRound") {
            duel->sequencer->addAnims(data["anim_list"]);
            // Checked before any frame runs: adding the round's anims must by itself take the dice
            // box away.
            EXPECT_FALSE(duel->phase->hasBox());
            untilIdle();
            // The round's scores sit in the first anim of the last sequence, so they are compared
            // once everything has played.
            const auto& result = data["anim_list"].back()[0];
            EXPECT_EQ(duel->scores[0], result["scoreUser"]);
            EXPECT_EQ(duel->scores[1], result["scoreOpp"]);
            EXPECT_FALSE(duel->fight->fightLook());
            ++rounds;
        } else if (name == "leave") {
            // Unlike a round, the end is checked without waiting: the final scores must be there
            // as soon as the anims are added.
            duel->sequencer->addAnims(data["anim_list"]);
            EXPECT_EQ(duel->scores[0], data["user_score"]);
            EXPECT_EQ(duel->scores[1], data["opp_score"]);
        }
    }
    // Keeps a recording that broke off early from passing, since a loop over few commands would
    // check almost nothing.
    EXPECT_GE(rounds, 3);
    // Equal counts mean that no throw was left without its round, and no round came without a
    // throw.
    EXPECT_EQ(throws, rounds);
    EXPECT_EQ(duel->roundResults, rounds);
    ASSERT_TRUE(duel->result);
    EXPECT_EQ(app::GameAnimMcMgr::playingCount(), 0U);
    // Comparing the whole list also catches a second "Game_endGame" or any other action.
    EXPECT_EQ(duel->actions, std::vector<std::string>{"Game_endGame"});
    // Our server's result carries no decks and no gains: the screen still leads on.
    advance(3000);
    ASSERT_TRUE(duel->result->buttonsShown());
    EXPECT_TRUE(duel->result->closeButton()->visible());
}

} // namespace
} // namespace apptest
