#include "app/gui/game/GameAnim.h"

#include "DuelRecording.h"
#include "GameFixture.h"
#include "app/core/ClipPoolMgr.h"
#include "app/gui/cards/CardGame.h"
#include "app/gui/game/GameAnimMcMgr.h"
#include "app/gui/game/IGameAnimHost.h"
#include "ondrel/containers/UIGroup.h"
#include "platform/display/MovieClip.h"
#include "platform/tween/Tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace apptest {
namespace {

// What the sequencer asked of its duel screen, one line per call.
class RecordingHost : public app::IGameAnimHost {
public:
    void displayRoundSequence(const nlohmann::json& args) override {
        calls.push_back("fight " + std::to_string(args.value("user_dice_res", nlohmann::json::array()).size()));
    }
    void displayRoundResult(const nlohmann::json& anim) override {
        calls.push_back("round " + std::to_string(anim.value("value", -1)));
    }
    void displayMatchResult(const nlohmann::json& anim) override {
        calls.push_back("match " + std::to_string(anim.value("value", -1)));
    }
    void setScore(int userId, int value) override {
        calls.push_back("score " + std::to_string(userId) + " " + std::to_string(value));
    }
    void setRelance(int value) override { calls.push_back("relance " + std::to_string(value)); }
    void manageTimer() override { ++timerSteps; }

    std::vector<std::string> calls;
    int timerSteps = 0;
};

nlohmann::json anim(int id, int time) {
    return {{"id", id}, {"time", time}};
}

class GameAnimTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        sequencer = app::GameAnim::create(screen, host);
        // The first frame counts the gap since the clock's start; begin on time.
        frames(1);
    }
    // Frame events on time (the stage's frame rate is below 10 per second of lag).
    void frames(int n) { runtime->loop().advanceFrames(n); }
    // One frame event that comes `gapMs` after the previous one.
    int lateFrame(double gapMs) {
        clock().advance(gapMs);
        return app::GameAnimMcMgr::manageCurrentAnim();
    }
    // A sequence with one marker anim (score) whose call tells when it started.
    static nlohmann::json marked(int marker, int time) {
        auto a = anim(app::GameAnim::ANIM_SCORE, time);
        a["user_id"] = marker;
        a["value"] = 0;
        return nlohmann::json::array({a});
    }

    RecordingHost host;
    std::shared_ptr<app::GameAnim> sequencer;
};

TEST_F(GameAnimTest, WaitsAreTheLargestTimeInFramesAt24PerSecondTruncated) {
    struct Case {
        int ms;
        int frames;
    };
    for (const Case& c : {Case{1000, 24}, Case{500, 12}, Case{1200, 28}, Case{30, 0}, Case{41, 0}, Case{42, 1}}) {
        EXPECT_EQ(app::GameAnim::framesFor(c.ms), c.frames) << c.ms;
    }
    // A sequence of 1000 ms holds the queue for exactly 24 frame events.
    sequencer->addAnims(nlohmann::json::array({marked(1, 1000), marked(2, 0)}));
    EXPECT_EQ(host.calls, std::vector<std::string>{"score 1 0"});
    frames(23);
    EXPECT_EQ(host.calls.size(), 1U);
    frames(1);
    EXPECT_EQ(host.calls.back(), "score 2 0");
    EXPECT_TRUE(sequencer->idle());
}

TEST_F(GameAnimTest, SequencesWithoutTimeChainInOneCallAndAShortOneEndsOnTheNextFrame) {
    // A (500 and 1200), B (no time), C (1000): B and C start on A's 28th frame event, then C takes 24.
    auto a = nlohmann::json::array({marked(1, 500)[0], marked(11, 1200)[0]});
    sequencer->addAnims(nlohmann::json::array({a, marked(2, 0), marked(3, 1000)}));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"score 1 0", "score 11 0"}));
    frames(27);
    EXPECT_EQ(host.calls.size(), 2U);
    frames(1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"score 1 0", "score 11 0", "score 2 0", "score 3 0"}));
    frames(24);
    EXPECT_TRUE(sequencer->idle());

    // 30 ms arms no frame: it ends on the next frame event. A new list then starts at once.
    sequencer->addSequence(marked(4, 30));
    EXPECT_FALSE(sequencer->idle());
    frames(1);
    EXPECT_TRUE(sequencer->idle());
    sequencer->addAnims(nlohmann::json::array({marked(5, 500), marked(6, 0)}));
    EXPECT_EQ(host.calls.back(), "score 5 0");
    EXPECT_EQ(sequencer->queued(), 1U);
}

TEST_F(GameAnimTest, AnimsWithoutIdOrOutOfRangeAreSkippedAndTheirTimeIsNotCounted) {
    auto sequence = nlohmann::json::array({{{"time", 5000}}, anim(27, 5000), anim(-1, 5000), "junk", marked(1, 0)[0]});
    sequencer->addAnims(nlohmann::json::array({sequence, marked(2, 0)}));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"score 1 0", "score 2 0"}));
    EXPECT_TRUE(sequencer->idle());
    sequencer->addAnims(nullptr);
    sequencer->addAnims(nlohmann::json::array({nlohmann::json::array()}));
    EXPECT_TRUE(sequencer->idle());
}

TEST_F(GameAnimTest, TheHandlerTableExchangesIdsThreeAndTwentyTwo) {
    EXPECT_EQ(app::GameAnim::handlerName(3), "cardDmgGriffe");
    EXPECT_EQ(app::GameAnim::handlerName(22), "cardDamage");
    EXPECT_EQ(app::GameAnim::handlerName(16), "beginFight");
    EXPECT_EQ(app::GameAnim::handlerName(27), "");
    // An installed handler plays its id; the lacking fields of a score leave the host untouched.
    std::vector<int> seen;
    sequencer->setHandler(3, [&](const nlohmann::json& a) { seen.push_back(a["value"]); });
    auto hit = anim(3, 0);
    hit["value"] = 4;
    sequencer->addSequence(nlohmann::json::array({hit, anim(app::GameAnim::ANIM_SCORE, 0)}));
    EXPECT_EQ(seen, std::vector<int>{4});
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(GameAnimTest, TheServersRoundAndMatchListsPlayInOrderWithTheirTimes) {
    const auto& recording = DuelRecording::shared();
    const auto& round = recording.first("startRound");
    const auto& leave = recording.first("leave");
    ASSERT_TRUE(round.contains("anim_list"));
    ASSERT_TRUE(leave.contains("anim_list"));
    int expectedFrames = 0;
    for (const auto& sequence : round["anim_list"]) {
        int longest = 0;
        for (const auto& a : sequence) {
            longest = std::max(longest, a.value("time", 0));
        }
        // No time: it ends in the call that starts it; under 42 ms: on the next frame event.
        expectedFrames += longest <= 0 ? 0 : std::max(1, app::GameAnim::framesFor(longest));
    }
    sequencer->addAnims(round["anim_list"]);
    ASSERT_FALSE(host.calls.empty());
    EXPECT_EQ(host.calls.front(), "fight " + std::to_string(round["anim_list"][0][0]["args"]["user_dice_res"].size()));
    frames(expectedFrames - 1);
    EXPECT_FALSE(sequencer->idle());
    frames(1);
    EXPECT_TRUE(sequencer->idle());
    const auto& result = round["anim_list"].back()[0];
    EXPECT_EQ(host.calls.back(), "round " + std::to_string(result["value"].get<int>()));

    sequencer->addAnims(leave["anim_list"]);
    EXPECT_EQ(host.calls.back(), "match " + std::to_string(leave["leave_result"].get<int>()));
    EXPECT_TRUE(sequencer->idle());
    // The turn timer is stepped on every frame, anims or not.
    const int before = host.timerSteps;
    frames(3);
    EXPECT_EQ(host.timerSteps, before + 3);
}

TEST_F(GameAnimTest, LateFramesCountLagAgainstTheWait) {
    struct Case {
        double gap;
        int lag;
    };
    for (const Case& c :
         {Case{100, 0}, Case{101, 1}, Case{199, 1}, Case{200, 2}, Case{299, 2}, Case{450, 3}, Case{5000, 3}}) {
        EXPECT_EQ(lateFrame(c.gap), c.lag) << c.gap;
    }
    // 1000 ms (24 frames) over frames that each come 450 ms late counts 4 frames a frame event: 6 events.
    sequencer->addSequence(marked(1, 1000));
    for (int i = 0; i < 5; ++i) {
        clock().advance(450);
        sequencer->onFrame();
    }
    EXPECT_FALSE(sequencer->idle());
    clock().advance(450);
    sequencer->onFrame();
    EXPECT_TRUE(sequencer->idle());
}

TEST_F(GameAnimTest, FinishedClipsLeaveTheScreenAndGoBackToThePool) {
    auto clip = std::dynamic_pointer_cast<platform::MovieClip>(app::ClipPoolMgr::getClips("fxDesActivation"));
    ASSERT_TRUE(clip);
    const int last = clip->totalFrames();
    ASSERT_GE(last, 4);
    app::GameAnimMcMgr::startAnim(clip, clip);
    EXPECT_TRUE(screen->contains(clip.get()));
    // Two frames before its end, a frame 250 ms late (lag 2) ends it there.
    clip->gotoAndPlay(last - 2);
    EXPECT_EQ(lateFrame(250), 2);
    EXPECT_FALSE(screen->contains(clip.get()));
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_FALSE(app::ClipPoolMgr::inUse(clip.get()));
    EXPECT_EQ(app::GameAnimMcMgr::playingCount(), 0U);

    // A clip far from its end jumps ahead by the lag and plays on.
    auto other = std::dynamic_pointer_cast<platform::MovieClip>(app::ClipPoolMgr::getClips("fxDesActivation"));
    app::GameAnimMcMgr::startAnim(other, other);
    const int at = other->currentFrame();
    EXPECT_EQ(lateFrame(150), 1);
    EXPECT_EQ(other->currentFrame(), at + 1);
    EXPECT_TRUE(other->isPlaying());
    // With no clip nothing is registered; after stop nothing is added to the screen.
    app::GameAnimMcMgr::startAnim(nullptr);
    app::GameAnimMcMgr::stop();
    auto third = std::dynamic_pointer_cast<platform::MovieClip>(app::ClipPoolMgr::getClips("fxDesActivation"));
    app::GameAnimMcMgr::startAnim(third, third);
    EXPECT_FALSE(screen->contains(third.get()));
}

TEST_F(GameAnimTest, AnAbilityBarPlaysInTheRegistryAndStopsOnItsLastFrame) {
    auto card = std::make_shared<app::CardGame>(record(), 3);
    screen->addChild(card);
    card->setActivationMiss(0, true);
    auto anim = clip(card->mcMain(), "clip_capa_3/barre/anim");
    ASSERT_TRUE(anim);
    EXPECT_TRUE(app::GameAnimMcMgr::isRegistered(anim.get()));
    EXPECT_TRUE(anim->isPlaying());
    frames(anim->totalFrames() + 2);
    EXPECT_FALSE(app::GameAnimMcMgr::isRegistered(anim.get()));
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(anim->currentFrame(), anim->totalFrames());
    // Registered without a display object: nothing was taken off.
    EXPECT_TRUE(screen->contains(card.get()));
}

TEST_F(GameAnimTest, StopAndCleanAllCompletesDelayedCallsAndTakesShownClipsOff) {
    bool removed = false;
    platform::Tween::delayedCall(5.0, [&] { removed = true; });
    auto shown = std::dynamic_pointer_cast<platform::MovieClip>(app::ClipPoolMgr::getClips("fxDesActivation"));
    auto bar = std::dynamic_pointer_cast<platform::MovieClip>(app::ClipPoolMgr::getClips("fxDesActivation"));
    app::GameAnimMcMgr::startAnim(shown, shown);
    app::GameAnimMcMgr::startAnim(bar);
    app::GameAnimMcMgr::stopAndCleanAll();
    EXPECT_TRUE(removed);
    EXPECT_FALSE(screen->contains(shown.get()));
    EXPECT_FALSE(app::GameAnimMcMgr::isRegistered(shown.get()));
    // A clip without an object on display stays registered.
    EXPECT_TRUE(app::GameAnimMcMgr::isRegistered(bar.get()));
}

TEST_F(GameAnimTest, StopSequenceCancelsTheWaitAndTheQueue) {
    sequencer->addAnims(nlohmann::json::array({marked(1, 1000), marked(2, 0)}));
    frames(5);
    sequencer->stopSequence();
    EXPECT_TRUE(sequencer->idle());
    frames(30);
    EXPECT_EQ(host.calls, std::vector<std::string>{"score 1 0"});
    // The next list starts at once.
    sequencer->addSequence(marked(3, 0));
    EXPECT_EQ(host.calls.back(), "score 3 0");
}

TEST_F(GameAnimTest, FloatingTextRisesToFullOpacityAfterItsDelayThenGoesBackToThePool) {
    auto target = std::make_shared<platform::Sprite>();
    target->setX(300);
    target->setY(400);
    screen->addChild(target);
    sequencer->launchTxtClipValueAnimPlus(nullptr, 0, "+1");
    sequencer->launchTxtClipValueAnimPlus(target, 0, "-1", "clipTxtRelanceAnim", 0.5);
    auto pool = app::ClipPoolMgr::pool("clipTxtRelanceAnim");
    ASSERT_EQ(pool.size(), 1U);
    auto clip = pool[0];
    EXPECT_TRUE(screen->contains(clip.get()));
    EXPECT_EQ(clip->alpha(), 0);
    EXPECT_EQ(textAt(clip, "txt"), "-1");
    const double startY = clip->y();
    advance(400);
    EXPECT_EQ(clip->alpha(), 0);
    advance(1700);
    EXPECT_FALSE(screen->contains(clip.get()));
    EXPECT_DOUBLE_EQ(clip->y(), startY - 100);
    EXPECT_FALSE(app::ClipPoolMgr::inUse(clip.get()));
    EXPECT_TRUE(app::ClipPoolMgr::pool("clipTxtScoreAnim").empty());
}

TEST_F(GameAnimTest, AHandlersFloatingTextShrinksToItsCentreWhileRisingThenGoesBackToThePool) {
    auto target = std::make_shared<platform::Sprite>();
    target->graphics().beginFill(0xFF0000);
    target->graphics().drawRect(0, 0, 100, 60);
    target->setX(200);
    target->setY(500);
    screen->addChild(target);
    sequencer->launchTxtClipValueAnim(nullptr, 0, "7", "clipTxtScoreAnim");
    EXPECT_TRUE(app::ClipPoolMgr::pool("clipTxtScoreAnim").empty());
    sequencer->launchTxtClipValueAnim(target, 600, "7", "clipTxtScoreAnim");
    auto clip = app::ClipPoolMgr::pool("clipTxtScoreAnim").at(0);
    EXPECT_TRUE(screen->contains(clip.get()));
    EXPECT_EQ(clip->alpha(), 1);
    EXPECT_EQ(textAt(clip, "txt"), "7");
    const auto start = clip->getBounds(screen.get());
    EXPECT_NEAR(start.x + start.width / 2, 250, 1);
    EXPECT_NEAR(start.y + start.height / 2, 530, 1);
    advance(1400);
    EXPECT_LT(clip->scaleX(), 0.1);
    advance(200);
    EXPECT_FALSE(screen->contains(clip.get()));
    EXPECT_DOUBLE_EQ(clip->x(), 250);
    EXPECT_DOUBLE_EQ(clip->y(), 530 - 200);
    EXPECT_FALSE(app::ClipPoolMgr::inUse(clip.get()));
}

} // namespace
} // namespace apptest
