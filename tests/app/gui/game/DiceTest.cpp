/*
 * Checks a duel die on a simulated clock: which frame each face shows, when a roll ends, how taps
 * lock it, and how its lighting effect and delayed appearance behave. Each test builds dice
 * through one helper, which puts them on the stage and wires their stop callback and change event
 * to two counters. Tests then step time with advance() and compare the counters, the clip's frame
 * and the sounds recorded so far.
 */
#include "app/gui/game/Dice.h"

#include "GameFixture.h"
#include "app/gui/game/Dice2dDozuzeZO.h"
#include "app/gui/game/GameAnimMcMgr.h"
#include "platform/display/MovieClip.h"
#include "platform/events/MouseEvent.h"

#include <gtest/gtest.h>

namespace apptest {
namespace {

class DiceTest : public GameFixture {
protected:
    // Every die made in a test feeds the same two counters, so with several dice the counts are
    // totals, not per die.
    std::shared_ptr<app::Dice> die(int index = 0, bool showDelay = false) {
        auto d = std::make_shared<app::Dice>(index, 1.0, showDelay, [this] { ++stops; });
        runtime->stage().addChild(d);
        framework::ListenerMgr::addListener(d, app::Dice::CHANGE,
                                            platform::Listener::function([this](platform::Event&) { ++changes; }));
        return d;
    }
    static void tap(const app::Dice& d) {
        auto zone = d.getClip()->getClipClick();
        platform::MouseEvent click(platform::MouseEvent::CLICK);
        zone->dispatchEvent(click);
    }
    static int frame(const app::Dice& d) { return d.getClip()->anim()->currentFrame(); }

    int stops = 0;
    int changes = 0;
};

TEST_F(DiceTest, EveryFaceTheServerSendsHasItsFrameTheShieldsIncluded) {
    struct Case {
        int face;
        int frame;
    };
    // Frames do not follow face order: face 0 sits on frame 4, while faces 2 and 3 are swapped.
    for (const Case& c : {Case{0, 4}, Case{1, 1}, Case{2, 3}, Case{3, 2}, Case{4, 5}}) {
        auto d = die();
        // Set before the face: a new die is already rolling, and would otherwise hold the face
        // back until its roll ended.
        d->isAnimed = false;
        d->setCaract(c.face);
        EXPECT_EQ(frame(*d), c.frame) << c.face;
        EXPECT_FALSE(d->getClip()->animPlaying());
    }
    // Faces outside 0 to 4 map to 0, which is no real frame since clip frames count from 1.
    EXPECT_EQ(app::Dice2dDozuzeZO::frameOf(5), 0);
    EXPECT_EQ(app::Dice2dDozuzeZO::frameOf(-1), 0);
}

TEST_F(DiceTest, AFaceSetWhileRollingShowsWhenTheRollEndsAndTheStopCallbackRunsFirst) {
    auto d = die(2);
    EXPECT_TRUE(d->getClip()->animPlaying());
    d->setCaract(3);
    EXPECT_DOUBLE_EQ(d->stopDelay(), 1.0);
    // 900 ms falls short of the 1.0 s stop delay; the next 150 ms bring the total to 1050 and end
    // the roll.
    advance(900);
    EXPECT_TRUE(d->getClip()->animPlaying());
    EXPECT_EQ(stops, 0);
    advance(150);
    EXPECT_FALSE(d->getClip()->animPlaying());
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(frame(*d), 2);
    // On a still die a face shows at once.
    d->getClip()->valeurDe(0);
    EXPECT_EQ(frame(*d), 4);
}

TEST_F(DiceTest, TapsToggleTheLockOnlyWhileActiveAndOnlyATapLockPlaysItsSound) {
    auto d = die();
    tap(*d);
    EXPECT_FALSE(d->keep());
    EXPECT_EQ(changes, 0);
    d->setActive(true);
    tap(*d);
    EXPECT_TRUE(d->keep());
    EXPECT_TRUE(d->getClip()->lockFrame()->visible());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(count("_des_block"), 1);
    tap(*d);
    EXPECT_FALSE(d->keep());
    EXPECT_EQ(count("_des_block"), 1);

    // Locked by its stop: silently.
    auto quiet = die(0);
    // Must be set before the roll ends, as the lock is applied at the stop.
    quiet->keepOnStop = true;
    quiet->setCaract(1);
    advance(600);
    EXPECT_TRUE(quiet->keep());
    EXPECT_EQ(count("_des_block"), 1);
}

TEST_F(DiceTest, LightingPlaysTheEffectEachTimeOnTheDieItself) {
    app::GameAnimMcMgr::start(screen);
    auto d = die();
    d->setState(app::Dice::STATE_BRIGHTNESS);
    // Repeating the same state is deliberate: it must replay the effect, giving two sounds and two
    // clips.
    d->setState(app::Dice::STATE_BRIGHTNESS);
    EXPECT_EQ(count("_activation_des"), 2);
    EXPECT_EQ(app::GameAnimMcMgr::playingCount(), 2U);
    for (const auto& clip : app::ClipPoolMgr::pool("fxDesActivation")) {
        EXPECT_TRUE(d->contains(clip.get()));
    }
    d->setState(app::Dice::STATE_NORMAL);
    EXPECT_EQ(count("_activation_des"), 2);
}

TEST_F(DiceTest, ADelayedDieShowsAfterItsTurnAndADestroyedOneHearsNothingMore) {
    auto d = die(1, true);
    EXPECT_FALSE(d->visible());
    advance(450);
    EXPECT_FALSE(d->visible());
    // The total is now 550 ms, so the die at index 1 appears between 450 and 550 ms.
    advance(100);
    EXPECT_TRUE(d->visible());
    d->setCaract(2);
    runtime->stage().removeChild(d);
    d->destroy();
    advance(2000);
    EXPECT_EQ(stops, 0);
}

} // namespace
} // namespace apptest
