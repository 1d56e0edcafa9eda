/*
 * Checks the duel's timer bar, the darkened screen halves, the duel screen itself and the choice
 * of a waiting picture. Widgets are put on the shell's layer and the tests advance the clock by
 * hand, so frames and colours can be compared exactly. The duel screen is built from JSON
 * parameters and then fed server commands through commandReceived, after which its state is read
 * back. The product's variant also records the sounds it plays, through an observer that has to go
 * before the fixture does.
 */
#include "app/ShellFixture.h"
#include "app/core/ClipPoolMgr.h"
#include "app/defines/CardDef.h"
#include "app/gui/cards/CardBaseMc.h"
#include "app/gui/cards/CardGame.h"
#include "app/gui/cards/CardPreview.h"
#include "app/gui/emotes/EmoteLayer.h"
#include "app/gui/game/GameInterface.h"
#include "app/gui/game/GameInterfaceDozuzeZO.h"
#include "app/gui/game/GameMidScreen.h"
#include "app/gui/game/GameSound.h"
#include "app/gui/game/GameTimer.h"
#include "app/gui/game/MatchMaking.h"
#include "platform/display/MovieClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using app::GameMidScreen;
using app::GameTimer;

class DuelWidgets : public apptest::Shell {
protected:
    std::shared_ptr<GameTimer> timer() { return onLayer(std::make_shared<GameTimer>(748)); }
    static int frame(const GameTimer& timer) { return timer.clip()->currentFrame(); }
};

// The expected frame is last minus floor(elapsed / duration * last). With last at 100 and a 10 s
// timer, 2500 ms gives 100 - 25 = 75 and 9999 ms gives 100 - 99 = 1; from 10 s on the bar rests on
// frame 1.
TEST_F(DuelWidgets, TheTimerBarStepsDownFromTheFrameBelowTheLastToTheFirst) {
    auto bar = timer();
    ASSERT_TRUE(bar->clip());
    const int last = bar->clip()->totalFrames() - 1;
    // A one-frame clip would make last 0 and every expected frame 1, and the cases would then
    // prove nothing.
    ASSERT_GE(last, 1);
    struct Case {
        double elapsedMs;
        int expected;
    };
    const Case cases[] = {
        {0, last},
        {2500, last - static_cast<int>(std::floor(0.25 * last))},
        {5000, last - static_cast<int>(std::floor(0.5 * last))},
        {9999, last - static_cast<int>(std::floor(0.9999 * last))},
        {10000, 1},
        {60000, 1},
    };
    for (const auto& c : cases) {
        // One bar serves every case, so start also has to rewind a bar that the case before left
        // part-way or run out.
        bar->start(10);
        advanceMs(c.elapsedMs);
        bar->manageAnim();
        EXPECT_EQ(frame(*bar), std::max(1, c.expected)) << c.elapsedMs << " ms";
    }
}

// A duration of 0 leaves no fraction to compute, so the bar has to count as run out on its first
// update. Running out does not end the managing; that still takes a stop.
TEST_F(DuelWidgets, ATimerOfNoTimeShowsTheEmptyBarAtOnce) {
    auto bar = timer();
    bar->start(0);
    bar->manageAnim();
    EXPECT_EQ(frame(*bar), 1);
    EXPECT_TRUE(bar->isManaging());
}

TEST_F(DuelWidgets, TheTimerBarMovesOnlyBetweenStartAndStop) {
    auto bar = timer();
    // Frame 2 serves as a marker: stop goes to frame 1, so a bar still on 2 shows that manageAnim
    // did nothing.
    bar->clip()->gotoAndStop(2);
    bar->manageAnim();
    EXPECT_EQ(frame(*bar), 2); // not started
    bar->start(10);
    bar->stop();
    EXPECT_EQ(frame(*bar), 1);
    EXPECT_FALSE(bar->isManaging());
    EXPECT_DOUBLE_EQ(bar->alpha(), GameTimer::kStoppedAlpha);
    bar->clip()->gotoAndStop(2);
    bar->manageAnim();
    EXPECT_EQ(frame(*bar), 2); // stopped
    // Starting keeps the dimmed look; the style brings the full one.
    bar->start(10);
    EXPECT_DOUBLE_EQ(bar->alpha(), GameTimer::kStoppedAlpha);
    bar->setStyleGray(true);
    EXPECT_DOUBLE_EQ(bar->alpha(), 1);
    EXPECT_DOUBLE_EQ(bar->colorTransform().redMultiplier, GameTimer::kGrayMultiplier);
    EXPECT_DOUBLE_EQ(bar->colorTransform().blueMultiplier, GameTimer::kGrayMultiplier);
    bar->setStyleGray(false);
    EXPECT_TRUE(bar->colorTransform().isIdentity());
}

TEST_F(DuelWidgets, AHalfShowsItsOverlayOnlyWhileItsSideWaits) {
    for (int scale : {1, -1}) {
        auto half = onLayer(std::make_shared<GameMidScreen>(scale));
        // Nothing to take away: nothing changes.
        half->setState(GameMidScreen::STATE_ACTIVE);
        half->remove();
        EXPECT_FALSE(half->shownClip());
        half->setState(GameMidScreen::STATE_DESACTIVE);
        ASSERT_TRUE(half->shownClip());
        EXPECT_EQ(half->numChildren(), 1);
        EXPECT_DOUBLE_EQ(half->shownClip()->scaleX(), scale);
        // A clip flipped with a scale of -1 extends to the left of its x. Moving it right by its
        // own width puts it back over the half: at a width of 300, x = 300 covers 300 down to 0.
        EXPECT_DOUBLE_EQ(half->shownClip()->x(), scale < 0 ? half->shownClip()->width() : 0);
        // A second darkening replaces the overlay instead of stacking one more.
        half->setState(GameMidScreen::STATE_DESACTIVE);
        EXPECT_EQ(half->numChildren(), 1);
        half->setState(GameMidScreen::STATE_ACTIVE);
        EXPECT_FALSE(half->shownClip());
        EXPECT_EQ(half->numChildren(), 0);
    }
}

} // namespace

namespace {

using app::GameInterface;

// The duel screen built from parameters alone, without a real-time client (as for a spectator, who is not the
// duel's first player).
class DuelScreen : public apptest::Shell {
protected:
    static nlohmann::json card(int id, int owner) {
        return {
            {"id", id}, {"id_collection", 1}, {"user_id", owner}, {"force", 5}, {"capacites", nlohmann::json::array()}};
    }
    static nlohmann::json params(nlohmann::json extra = nlohmann::json::object()) {
        nlohmann::json p = {{"userID_1", 3},
                            {"userID_2", 4},
                            {"user_pseudo", "Ada"},
                            {"opp_pseudo", "Bob"},
                            {"user_bench", {card(11, 3), card(12, 3), card(13, 3)}},
                            {"opp_bench", {card(21, 4), card(22, 4), card(23, 4)}},
                            {"user_mode_fight", 0}};
        // update replaces whole top-level values, so an extra user_bench takes the place of the
        // default bench instead of being merged into it.
        p.update(extra);
        return p;
    }
    std::shared_ptr<GameInterface> screen(const nlohmann::json& p) {
        return onLayer(std::make_shared<GameInterface>(p));
    }
};

// pve takes precedence over pvepve: with both keys present the result is GameLogicPve. With
// neither it is GameLogic.
TEST_F(DuelScreen, TheModuleFollowsTheParametersKeys) {
    const std::pair<nlohmann::json, const char*> cases[] = {
        {{{"pve", 1}}, "GameLogicPve"},
        {{{"pvepve", 1}}, "GameLogicPvePve"},
        {{{"pve", 1}, {"pvepve", 1}}, "GameLogicPve"},
        {nlohmann::json::object(), "GameLogic"},
    };
    for (const auto& [extra, module] : cases) {
        EXPECT_EQ(std::make_shared<GameInterface>(params(extra))->moduleName(), module) << extra.dump();
    }
}

TEST_F(DuelScreen, ASpectatorIsOfferedNoMoveEvenInTheAttackersPhase) {
    auto duel = screen(params());
    EXPECT_EQ(duel->round(), 1);
    EXPECT_EQ(duel->blockText("txt_pseudo_joueur"), "Ada");
    EXPECT_EQ(duel->blockText("txt_pseudo_adversaire"), "Bob");
    EXPECT_FALSE(duel->isPlayer());
    EXPECT_FALSE(duel->emoteLayer()->hasButton());
    EXPECT_FALSE(duel->choiceTextShown());
    EXPECT_FALSE(duel->waitingTextShown()) << "nobody waits for a watcher";
    for (const auto& c : duel->bench(0)) {
        EXPECT_FALSE(c->active());
    }
    duel->openPreview(duel->bench(0)[0]);
    ASSERT_TRUE(duel->preview());
    EXPECT_FALSE(duel->preview()->btnAction());
    // A tap on another card while a preview is open does nothing.
    auto first = duel->preview();
    duel->openPreview(duel->bench(0)[1]);
    EXPECT_EQ(duel->preview(), first);
    duel->closePreview();
    EXPECT_FALSE(duel->preview());
    EXPECT_TRUE(duel->background()->contains(duel->timerVandro()));
}

TEST_F(DuelScreen, BenchCardsLiveFromRoundToRoundAndOnlyTheParametersWithABenchCountARound) {
    auto duel = screen(params());
    const auto kept = duel->bench(0)[1];
    // These parameters carry no bench, so they update the score and leave the round at 1.
    duel->commandReceived(-1, "mactchLaunch", {{"user_score", 1}});
    EXPECT_EQ(duel->round(), 1);
    EXPECT_EQ(duel->score(0), 1);
    // The first card fought; the next bench holds the two others.
    duel->commandReceived(-1, "choiceCard", {{"user_card_active", 0}, {"opp_card_active", 2}});
    // The command's numbers are places on the bench and not card ids: 0 is card 11, and 2 on the
    // other side is card 23.
    EXPECT_EQ(duel->fightCard(0), duel->bench(0)[0]);
    EXPECT_EQ(duel->fightCard(1), duel->bench(1)[2]);
    duel->commandReceived(-1, "mactchLaunch",
                          {{"user_bench", {card(12, 3), card(13, 3)}}, {"opp_bench", {card(21, 4), card(22, 4)}}});
    // This launch brings benches, so the round goes up, and cards 11 and 23, which fought, are no
    // longer in them.
    EXPECT_EQ(duel->round(), 2);
    ASSERT_EQ(duel->bench(0).size(), 2u);
    EXPECT_EQ(duel->bench(0)[0], kept);
    // Card 12 moved from place 1 to place 0. The object is reused, so its stored index has to
    // follow, or it would still name the old place.
    EXPECT_EQ((*kept->data())["index"], 0);
    EXPECT_EQ(kept->size(), app::CardDef::CARD_SIZE_SMALL);
    EXPECT_EQ(duel->bench(1).size(), 2u);
    EXPECT_FALSE(duel->fightCard(0));
    // A place that names no card leaves the slot empty.
    duel->commandReceived(-1, "choiceCard", {{"opp_card_active", 7}});
    EXPECT_FALSE(duel->fightCard(1));
}

TEST_F(DuelScreen, ScoresShowTheirChangeWithItsSign) {
    EXPECT_EQ(GameInterface::scoreChangeText(1), "+1");
    EXPECT_EQ(GameInterface::scoreChangeText(-1), "-1");
    auto duel = screen(params());
    // setScore takes a user id and the new total, and the shown change is the difference from that
    // player's last total: 0 to 2 gives +2.
    duel->setScore(3, 2);
    EXPECT_EQ(duel->lastScoreChange(), "+2");
    // A change on the other side comes in between, so the next own change has to be measured from
    // the own total: 1 - 2 is -1, while measuring from the other side's 1 would give 0.
    duel->setScore(4, 1);
    EXPECT_EQ(duel->score(1), 1);
    duel->setScore(3, 1);
    EXPECT_EQ(duel->lastScoreChange(), "-1");
    EXPECT_EQ(duel->blockText("txt_score_joueur"), "1");
}

TEST_F(DuelScreen, TheTimerBarFollowsTheServersTimers) {
    auto duel = screen(params({{"timer", 20}}));
    auto* bar = duel->timerVandro();
    EXPECT_TRUE(bar->isManaging());
    EXPECT_DOUBLE_EQ(bar->alpha(), GameTimer::kStoppedAlpha); // "timer" keeps the dimmed look
    duel->commandReceived(-1, "mactchLaunch", {{"timer", 5}});
    EXPECT_DOUBLE_EQ(bar->duration(), 20); // running: ignored
    // startTimer, unlike the timer parameter, takes effect on a running bar. Its arguments come as
    // strings: the seconds, then 1 for the grey style or 0 for the plain one.
    duel->commandReceived(-1, "startTimer", nlohmann::json::array({"10", "1"}));
    EXPECT_DOUBLE_EQ(bar->duration(), 10);
    EXPECT_DOUBLE_EQ(bar->colorTransform().redMultiplier, GameTimer::kGrayMultiplier);
    duel->commandReceived(-1, "startTimer", nlohmann::json::array({"10", "0"}));
    EXPECT_TRUE(bar->colorTransform().isIdentity());
    duel->commandReceived(-1, "endTimer", nullptr);
    EXPECT_FALSE(bar->isManaging());
}

// The product's screen, as the app builds it, hearing what it plays.
class ProductDuelScreen : public DuelScreen {
protected:
    void SetUp() override {
        DuelScreen::SetUp();
        // The clip pool is shared by the whole program, so clips left by an earlier test would be
        // counted by floatingTexts.
        app::ClipPoolMgr::resetForTesting();
        app::GameSound::setObserver([this](const std::string& id, int, bool stop) {
            if (!stop) {
                played.push_back(id);
            }
        });
    }
    void TearDown() override {
        // The observer holds a pointer to this fixture, so it goes before anything else is taken
        // down; a sound played later would write to a dead object.
        app::GameSound::setObserver(nullptr);
        app::ClipPoolMgr::resetForTesting();
        DuelScreen::TearDown();
    }
    std::shared_ptr<app::GameInterfaceDozuzeZO> productScreen(const nlohmann::json& p) {
        return onLayer(std::make_shared<app::GameInterfaceDozuzeZO>(p));
    }
    long heard(const std::string& id) const { return std::count(played.begin(), played.end(), id); }
    // The reroll stock's floating differences, oldest first.
    static std::vector<std::string> floatingTexts() {
        std::vector<std::string> texts;
        for (const auto& clip : app::ClipPoolMgr::pool("clipTxtRelanceAnim")) {
            texts.push_back(app::CardBaseMc::fieldText(app::CardBaseMc::child(clip.get(), "txt").get()));
        }
        return texts;
    }
    std::vector<std::string> played;
};

TEST_F(ProductDuelScreen, TheOwnFightingCardLosesItsPreviewForTheDiceAndGetsItBackWithTheRound) {
    auto duel = productScreen(params());
    duel->commandReceived(
        -1, "choiceCard",
        {{"user_card_active", 1}, {"opp_card_active", 0}, {"dice_result", {1, 2, 3}}, {"user_nb_dice", 3}});
    auto card = duel->fightCard(0);
    ASSERT_TRUE(card);
    // The VS text has gone and the card stands in the middle for the dice.
    advanceMs(3000);
    frames(2);
    tapOn(*card);
    EXPECT_FALSE(duel->preview()) << "no preview during the dice phase";
    duel->commandReceived(-1, "startRound", {{"anim_list", nlohmann::json::array()}});
    frames(2);
    tapOn(*card);
    ASSERT_TRUE(duel->preview());
    EXPECT_EQ(duel->preview()->data, card->data());
}

TEST_F(ProductDuelScreen, TheRerollStockFloatsEachChangeWithItsSoundAndTheFirstValueAsItIs) {
    auto duel = productScreen(params({{"stack_try", 2}}));
    EXPECT_EQ(duel->relanceText(), "X2");
    duel->commandReceived(-1, "diceResult", {{"stack_try", 2}});
    EXPECT_TRUE(app::ClipPoolMgr::pool("clipTxtRelanceAnim").empty());
    EXPECT_EQ(heard("_moins_plus_1"), 0);

    duel->commandReceived(-1, "diceResult", {{"stack_try", 1}});
    EXPECT_EQ(duel->relanceText(), "X1");
    EXPECT_EQ(heard("_moins_plus_1"), 1);
    EXPECT_EQ(floatingTexts(), std::vector<std::string>{"-1"});
    // The stock is followed in mactchLaunch as well as in diceResult; 1 to 3 floats +2.
    duel->commandReceived(-1, "mactchLaunch", {{"stack_try", 3}});
    EXPECT_EQ(duel->relanceText(), "X3");
    EXPECT_EQ(heard("_moins_plus_1"), 2);
    // No time is advanced between the two changes, so the first text is still in the pool.
    EXPECT_EQ(floatingTexts(), (std::vector<std::string>{"-1", "+2"}));
}

} // namespace

namespace {

using WaitingPicture = apptest::Shell;

// The expected number fits floor(random * n) + 1, with n the list's length capped at 2. Five
// entries and 0.2 give floor(0.4) + 1 = 1; without the cap it would be floor(1.0) + 1 = 2, and
// 0.99 would name img5. A null or empty list falls back to img1.
TEST_F(WaitingPicture, IsDrawnAmongThePicturesTheArtHolds) {
    // The art holds "img1" and "img2"; a longer list must not name a picture that is not there.
    struct Case {
        nlohmann::json list;
        double random;
        std::string picture;
    };
    const Case cases[] = {
        {nullptr, 0.9, "img1"},
        {nlohmann::json::array(), 0.5, "img1"},
        {{"a"}, 0.99, "img1"},
        {{"a", "b"}, 0.0, "img1"},
        {{"a", "b"}, 0.5, "img2"},
        {{"a", "b", "c", "d", "e"}, 0.99, "img2"},
        {{"a", "b", "c", "d", "e"}, 0.2, "img1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(app::MatchMaking::illustrationName(c.list, c.random), c.picture) << c.list.dump() << " " << c.random;
    }
}

} // namespace
