/*
 * Drives property tweens and delayed calls on a fake clock and checks the values, callbacks and
 * times they produce. A test creates tweens on the current loop, usually moves time with advance()
 * or advanceFrames(), then reads the target and the shared trace. With a frame every 100 ms, the
 * expected values can be worked out by hand. Panel adds an integer property and a number that
 * starts as NaN, while Plain is an object that cannot be looked up by class.
 */
#include "platform/tween/Tween.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace platform;

// A widget of a toolkit above the platform: it adds properties of its own to the table.
class Panel : public Sprite {
public:
    double left() const { return left_; }
    void setLeft(double v) {
        left_ = v;
        ++leftWrites;
    }
    int count() const { return count_; }
    void setCount(int v) { count_ = v; }
    int leftWrites = 0;

private:
    double left_ = std::numeric_limits<double>::quiet_NaN(); // unset until placed
    int count_ = 0;
};

// SetUp calls this for each test, but the registry is one shared instance, so the lookup keeps the
// class from being defined twice.
void registerPanel() {
    auto& registry = ClassRegistry::instance();
    if (registry.find("test.widgets::Panel") == nullptr) {
        registry.define<Panel, Sprite>("test.widgets::Panel")
            .factory()
            .property("left", &Panel::left, &Panel::setLeft)
            .property("count", &Panel::count, &Panel::setCount);
    }
}

// An object no one registered and that is no EventDispatcher: it cannot be tweened by name.
struct Plain {
    double x = 0;
};

struct Tweens : testing::Test {
    // Must stay above loop, which is built from it. note() reads the same clock, so trace entries
    // carry the loop's time.
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    Loop loop{clock};
    std::vector<std::string> trace;

    void SetUp() override {
        loop.makeCurrent();
        loop.setFrameRate(10); // a frame every 100 ms
        registerPanel();
    }
    // Callbacks made by note() point to the fixture, so pending ones are dropped here, without
    // being run, while it still exists.
    void TearDown() override { Tween::killAll(); }
    // The time is read when the callback runs, not when it is made: note("start") made at 0 and
    // run at 500 adds "start@500". The label is copied, but the fixture is held by pointer and
    // must outlive the callback.
    std::function<void()> note(std::string what) {
        return [this, what] { trace.push_back(fmt::format("{}@{}", what, clock->now())); };
    }
};

TEST_F(Tweens, ADelayedBackEasedTweenOvershootsThenSettlesOnTheEndValue) {
    auto sprite = std::make_shared<Sprite>();
    int updates = 0;
    Tween::to(sprite, 1.0,
              {.properties = {{"x", 100}},
               .delay = 0.5,
               .ease = Easing::backOut(),
               .onStart = note("start"),
               .onUpdate = [&] { ++updates; },
               .onComplete = note("complete")});

    loop.advance(400);
    EXPECT_EQ(sprite->x(), 0);
    EXPECT_TRUE(trace.empty());
    loop.advance(100); // the delay is over: it starts from where the sprite is
    EXPECT_EQ(trace, std::vector<std::string>{"start@500"});
    EXPECT_EQ(sprite->x(), 0);
    loop.advance(100);
    // Back-out easing with the usual constant s = 1.70158 is 1 + p * p * ((s + 1) * p + s), where
    // p is the elapsed share of the duration minus 1. At a tenth of the way p is -0.9, which gives
    // 0.40882798; at half way it gives 1.0876975, beyond the end value.
    EXPECT_NEAR(sprite->x(), 40.882798, 1e-9);
    loop.advance(400);
    EXPECT_NEAR(sprite->x(), 108.76975, 1e-9); // half way in time, past the end value
    loop.advance(300);
    EXPECT_NEAR(sprite->x(), 104.645056, 1e-9);
    loop.advance(200);
    EXPECT_EQ(sprite->x(), 100);
    EXPECT_EQ(trace, (std::vector<std::string>{"start@500", "complete@1500"}));
    EXPECT_EQ(updates, 11); // one per frame from 500 to 1500

    // An ended tween must let go of its property, so a value set by hand has to survive five more
    // frames.
    sprite->setX(7);
    loop.advance(500);
    EXPECT_EQ(sprite->x(), 7);
    EXPECT_EQ(updates, 11);
}

TEST_F(Tweens, FromShowsTheStartValuesAtOnceAndEndsOnTheCurrentOnes) {
    auto panel = std::make_shared<Panel>();
    // from() takes the values the panel has at the call as the end values, so they must be set
    // first.
    panel->setLeft(0);
    panel->setAlpha(1);
    auto t =
        Tween::from(panel, 0.4, {.properties = {{"left", -80}, {"alpha", 0}}, .delay = 1, .ease = Easing::linear()});
    // Hidden during the delay, not left in place.
    EXPECT_EQ(panel->left(), -80);
    EXPECT_EQ(panel->alpha(), 0);
    loop.advance(1000);
    EXPECT_EQ(panel->left(), -80);
    loop.advance(200);
    // The delay ends at 1000 ms, so 1200 ms is half of the 0.4 s run: -80 + 80 * 0.5 = -40.
    EXPECT_DOUBLE_EQ(panel->left(), -40);
    EXPECT_DOUBLE_EQ(panel->alpha(), 0.5);
    loop.advance(200);
    EXPECT_EQ(panel->left(), 0);
    EXPECT_EQ(panel->alpha(), 1);
    EXPECT_FALSE(t->active());
}

TEST_F(Tweens, FrameCountedTweensAndIntegerProperties) {
    auto panel = std::make_shared<Panel>();
    std::vector<int> counts;
    // With useFrames the duration 4 counts frames, so the value rises by 10 / 4 = 2.5 a frame. The
    // six frames below are two more than needed and must add no further entries.
    Tween::to(panel, 4, {.properties = {{"count", 10}}, .ease = Easing::linear(), .useFrames = true, .onUpdate = [&] {
                             counts.push_back(panel->count());
                         }});
    loop.advanceFrames(6);
    // 2.5 and 7.5 are truncated, as an integer takes them.
    EXPECT_EQ(counts, (std::vector<int>{2, 5, 7, 10}));
}

TEST_F(Tweens, AZeroLengthTweenEndsAtOnce) {
    auto sprite = std::make_shared<Sprite>();
    // Runs to its end inside to(): the loop is not advanced here, yet both callbacks ran at time
    // 0, and the returned handle is already inactive.
    auto t =
        Tween::to(sprite, 0, {.properties = {{"y", 42}}, .onStart = note("start"), .onComplete = note("complete")});
    EXPECT_EQ(sprite->y(), 42);
    EXPECT_EQ(trace, (std::vector<std::string>{"start@0", "complete@0"}));
    EXPECT_FALSE(t->active());
}

TEST_F(Tweens, AnUnsetStartValueJumpsToTheEnd) {
    auto panel = std::make_shared<Panel>(); // left is NaN
    // Interpolating from NaN would give NaN, so the first frame writes the end value instead,
    // although just 100 of the 1000 ms have passed.
    Tween::to(panel, 1, {.properties = {{"left", 30}}});
    loop.advance(100);
    EXPECT_EQ(panel->left(), 30);
}

TEST_F(Tweens, AStartingTweenTakesOverItsPropertiesFromRunningTweens) {
    auto sprite = std::make_shared<Sprite>();
    Tween::to(sprite, 1,
              {.properties = {{"x", 100}, {"y", 100}}, .ease = Easing::linear(), .onComplete = note("both")});
    loop.advance(500);
    // Properties change hands when a tween starts, not when it is created. This one is made at 500
    // ms and starts at 700, so the first tween goes on moving x until then.
    Tween::to(sprite, 0.5,
              {.properties = {{"x", -30}}, .delay = 0.2, .ease = Easing::linear(), .onComplete = note("onlyX")});
    loop.advance(100); // still in its delay: it has taken nothing yet
    EXPECT_DOUBLE_EQ(sprite->x(), 60);
    loop.advance(100); // starts from where the first one put x
    EXPECT_DOUBLE_EQ(sprite->x(), 70);
    loop.advance(300);
    // The second tween has run 300 of its 500 ms from 70 towards -30: 70 - 100 * 0.6 = 10.
    EXPECT_DOUBLE_EQ(sprite->x(), 10); // the first one no longer writes x
    EXPECT_EQ(sprite->y(), 100);       // but finished y, and completed
    loop.advance(200);
    EXPECT_EQ(sprite->x(), -30);
    EXPECT_EQ(trace, (std::vector<std::string>{"both@1000", "onlyX@1200"}));
}

TEST_F(Tweens, ATweenWhosePropertiesWereAllTakenEndsWithoutCompleting) {
    auto sprite = std::make_shared<Sprite>();
    auto first = Tween::to(sprite, 1, {.properties = {{"x", 100}}, .onComplete = note("first")});
    loop.advance(500);
    Tween::to(sprite, 0.5, {.properties = {{"x", 0}}, .onComplete = note("second")});
    loop.advance(100);
    // The second tween has no delay and has taken x, the sole property of the first, by this
    // frame. With nothing left to write, the first ends here and its completion callback must not
    // run.
    EXPECT_FALSE(first->active());
    loop.advance(1000);
    EXPECT_EQ(sprite->x(), 0);
    EXPECT_EQ(trace, std::vector<std::string>{"second@1000"});
}

TEST_F(Tweens, OverwriteNoneLetsTweensShareAndAllKillsAtCreation) {
    auto a = std::make_shared<Sprite>();
    Tween::to(a, 1, {.properties = {{"x", 100}}, .ease = Easing::linear(), .onComplete = note("a1")});
    Tween::to(
        a, 1,
        {.properties = {{"x", 200}}, .ease = Easing::linear(), .overwrite = Overwrite::None, .onComplete = note("a2")});
    loop.advance(1000);
    EXPECT_EQ(a->x(), 200); // both ran; the later one writes last
    EXPECT_EQ(trace, (std::vector<std::string>{"a1@1000", "a2@1000"}));

    trace.clear();
    auto b = std::make_shared<Sprite>();
    auto delayed = Tween::to(b, 1, {.properties = {{"y", 50}}, .delay = 5, .onComplete = note("b1")});
    // Overwrite::All acts at creation and whatever the properties: this tween moves alpha, yet the
    // waiting tween of y ends at once. The clock already stands at 1000 ms, hence the completion
    // at 2000.
    Tween::to(b, 1, {.properties = {{"alpha", 0}}, .overwrite = Overwrite::All, .onComplete = note("b2")});
    EXPECT_FALSE(delayed->active());
    loop.advance(6000);
    EXPECT_EQ(b->y(), 0);
    EXPECT_EQ(trace, (std::vector<std::string>{"b2@2000"}));
}

TEST_F(Tweens, KillTweensOfStopsOneTargetWithOrWithoutCompleting) {
    auto a = std::make_shared<Sprite>();
    auto b = std::make_shared<Sprite>();
    Tween::to(a, 1, {.properties = {{"x", 100}}, .ease = Easing::linear(), .onComplete = note("a")});
    Tween::to(b, 1, {.properties = {{"x", 100}}, .ease = Easing::linear(), .onComplete = note("b")});
    Tween::delayedCall(a, 0.5, note("a's call"));
    loop.advance(300);
    Tween::killTweensOf(a);
    EXPECT_DOUBLE_EQ(a->x(), 30); // left where it was
    loop.advance(700);
    EXPECT_DOUBLE_EQ(a->x(), 30);
    EXPECT_EQ(b->x(), 100);
    // The call owned by `a` is not a tween of it.
    EXPECT_EQ(trace, (std::vector<std::string>{"a's call@500", "b@1000"}));

    trace.clear();
    auto c = std::make_shared<Sprite>();
    Tween::to(c, 1, {.properties = {{"x", 100}}, .delay = 2, .onStart = note("c start"), .onComplete = note("c")});
    Tween::delayedCall(c, 3, note("c's call"));
    Tween::killTweensOf(*c, true); // also from a plain reference; a tween still in its delay completes too
    EXPECT_EQ(c->x(), 100);
    EXPECT_EQ(trace, (std::vector<std::string>{"c start@1000", "c@1000"}));
    // Completing the tween left this call pending, since calls are ended by their own function.
    // With true it runs right away instead of at 4000 ms.
    Tween::killDelayedCallsTo(c, true);
    EXPECT_EQ(trace.back(), "c's call@1000");
    loop.advance(5000);
    EXPECT_EQ(trace.size(), 3u);
}

TEST_F(Tweens, DelayedCallsCountSecondsOrFrames) {
    loop.setFrameHandler([this] { note("frame")(); });
    Tween::delayedCall(2, note("two frames"), true);
    // A call runs at the first frame at or after its time: 250 ms falls between two frames, so it
    // waits for the one at 300. A delay of 0 still waits for the next frame.
    Tween::delayedCall(0.25, note("quarter second"));
    Tween::delayedCall(0, note("next frame"));
    loop.advance(300);
    // Each runs at the start of its frame, before the frame handler (enterFrame, drawing).
    EXPECT_EQ(trace, (std::vector<std::string>{"next frame@100", "frame@100", "two frames@200", "frame@200",
                                               "quarter second@300", "frame@300"}));

    // Made inside a frame, "two frames" still means the second frame from now.
    trace.clear();
    loop.setFrameHandler(nullptr);
    // The clock stands at 300 ms. The outer call runs in the next frame, at 400, and the inner one
    // counts two frames from there, which gives 600.
    Tween::delayedCall(
        1, [this] { Tween::delayedCall(2, note("nested"), true); }, true);
    loop.advanceFrames(3);
    EXPECT_EQ(trace, std::vector<std::string>{"nested@600"});
}

TEST_F(Tweens, TweensAndCallsDueTogetherRunInTheOrderTheyWereMade) {
    auto sprite = std::make_shared<Sprite>();
    Tween::to(sprite, 0.3, {.properties = {{"x", 10}}, .onComplete = note("tween")});
    // Due in the same frame as the tween but made after it, so it must find x already at its end
    // value.
    Tween::delayedCall(0.3, [&] { trace.push_back(fmt::format("call sees x={}", sprite->x())); });
    loop.advance(300);
    EXPECT_EQ(trace, (std::vector<std::string>{"tween@300", "call sees x=10"}));
}

TEST_F(Tweens, TheGlobalStopCompletesEverythingPendingExactlyOnce) {
    auto a = std::make_shared<Sprite>();
    auto b = std::make_shared<Panel>();
    // left starts as NaN, and from() below takes the current value as its end, so it needs a
    // number first.
    b->setLeft(0);
    Tween::to(a, 1, {.properties = {{"x", 100}}, .onComplete = [this] {
                         note("running")();
                         // Stopping again from inside ends the rest once; the outer stop then skips them.
                         Tween::killAll(true);
                     }});
    Tween::to(a, 1,
              {.properties = {{"y", 50}}, .delay = 3, .onStart = note("waiting start"), .onComplete = note("waiting")});
    Tween::from(b, 1, {.properties = {{"left", -300}}, .onComplete = note("from")});
    Tween::delayedCall(5, note("seconds call"));
    Tween::delayedCall(b, 10, note("owned call"), true);
    Tween::delayedCall(4, [this] {
        note("restarts")();
        // Made by a completion of the stop: not part of it, it runs its own course.
        Tween::delayedCall(0.2, note("fresh call"));
    });
    loop.advance(200);

    // Pending entries complete in the order they were made, however long they still had to wait,
    // in seconds or frames. The first completion stops everything again, so the others run from
    // within it, and each label must still appear once.
    Tween::killAll(true);
    EXPECT_EQ(a->x(), 100);
    EXPECT_EQ(a->y(), 50);
    EXPECT_EQ(b->left(), 0);
    EXPECT_EQ(trace, (std::vector<std::string>{"running@200", "waiting start@200", "waiting@200", "from@200",
                                               "seconds call@200", "owned call@200", "restarts@200"}));
    trace.clear();
    loop.advance(20000);
    EXPECT_EQ(trace, std::vector<std::string>{"fresh call@400"});
}

TEST_F(Tweens, TheGlobalStopWithoutCompletingLeavesValuesWhereTheyAre) {
    auto a = std::make_shared<Sprite>();
    auto t = Tween::to(a, 1, {.properties = {{"x", 100}}, .ease = Easing::linear(), .onComplete = note("tween")});
    auto call = Tween::delayedCall(0.5, note("call"));
    loop.advance(200);
    Tween::killAll();
    EXPECT_FALSE(t->active());
    EXPECT_FALSE(call->active());
    loop.advance(2000);
    EXPECT_DOUBLE_EQ(a->x(), 20);
    EXPECT_TRUE(trace.empty());
}

TEST_F(Tweens, ATargetThatIsDestroyedIsNeverTouchedAgain) {
    auto sprite = std::make_shared<Sprite>();
    std::weak_ptr<Sprite> watch = sprite;
    auto t =
        Tween::to(sprite, 1, {.properties = {{"x", 100}}, .onUpdate = note("update"), .onComplete = note("complete")});
    auto owner = std::make_shared<Shape>();
    // The owner is not a target: its lifetime alone decides whether the call runs. It is gone
    // before 500 ms, so the call is dropped.
    Tween::delayedCall(owner, 0.5, note("owned call"));
    loop.advance(100);
    sprite.reset(); // the tween holds it weakly: this was the last owner
    owner.reset();
    EXPECT_TRUE(watch.expired());
    loop.advance(2000);
    EXPECT_EQ(trace, std::vector<std::string>{"update@100"});
    EXPECT_FALSE(t->active());
    t->kill(true); // a handle to an ended tween is harmless
    Tween::killAll(true);
    EXPECT_EQ(trace.size(), 1u);
}

TEST_F(Tweens, ACallbackThatDropsTheTargetFinishesItsFrameSafely) {
    auto holder = std::make_shared<Sprite>();
    auto child = std::make_shared<Sprite>();
    holder->addChild(child);
    std::weak_ptr<Sprite> watch = child;
    Tween::to(*child, 1, {.properties = {{"x", 100}, {"y", 100}}, .onUpdate = [&] {
                              // The display list was the last owner; the tween keeps the child for the rest
                              // of its update.
                              holder->removeChildren();
                              child.reset();
                          }});
    loop.advance(100);
    // The tween must release its hold once the frame is over. The frames that follow check that it
    // does not reach for the child again.
    EXPECT_TRUE(watch.expired());
    loop.advance(1000);
}

TEST_F(Tweens, ErrorsOfCallbacksAreLoggedAndTheOthersGoOn) {
    std::vector<std::string> logged;
    // The sink writes to a local vector by reference, so it has to be removed before the test
    // returns, and ahead of the ASSERT below, which can leave the function early.
    Log::setSink([&](Log::Level, std::string_view text) { logged.emplace_back(text); });
    Tween::delayedCall(0.1, [] { throw Error("boom"); });
    Tween::delayedCall(0.1, note("second"));
    loop.advance(100);
    Log::setSink(nullptr);
    EXPECT_EQ(trace, std::vector<std::string>{"second@100"});
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("boom"), std::string::npos);
}

TEST_F(Tweens, BadTweensAreRefusedAndStartNothing) {
    auto sprite = std::make_shared<Sprite>();
    struct Case {
        const char* property;
        double value;
        const char* error;
    };
    std::vector<Case> cases = {
        {"nope", 1, "has no property 'nope'"},
        {"name", 1, "'name' of platform.display::Sprite is not a number"},
        {"mouseX", 1, "'mouseX' of platform.display::Sprite is read-only"},
        {"x", std::numeric_limits<double>::quiet_NaN(), "'x' is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.property);
        try {
            // Pairs the valid y with one bad entry. A refused tween must have no effect at all, so
            // y is still expected to be 0 after two seconds of frames.
            Tween::to(sprite, 1, {.properties = {{"y", 5}, {c.property, c.value}}, .onStart = note("start")});
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
    auto plain = std::make_shared<Plain>();
    EXPECT_THROW(Tween::to(plain, 1, {.properties = {{"x", 1}}}), Error);
    EXPECT_THROW(Tween::to(std::shared_ptr<Sprite>(), 1, {}), Error);
    // to() also takes a plain reference, but the tween holds its target weakly and so needs an
    // object owned by a shared pointer. One on the stack has no such owner and is refused.
    Sprite onTheStack;
    EXPECT_THROW(Tween::to(onTheStack, 1, {.properties = {{"x", 1}}}), Error);
    loop.advance(2000);
    EXPECT_EQ(sprite->y(), 0);
    EXPECT_TRUE(trace.empty());
}

TEST_F(Tweens, EachLoopHasItsOwnTweensAndADeadLoopTakesItsTweensAlong) {
    auto sprite = std::make_shared<Sprite>();
    {
        // The inner block destroys this loop while a tween and a call are still pending on it.
        Loop other(std::make_shared<FakeClock>());
        other.makeCurrent();
        Tween::to(sprite, 1, {.properties = {{"x", 100}}, .onComplete = note("other loop")});
        Tween::delayedCall(0.5, note("other call"));
        other.advance(100);
        EXPECT_GT(sprite->x(), 0);
    }
    // The loop that was current is gone, so this one must be made current before the next tween is
    // created.
    loop.makeCurrent();
    double left = sprite->x();
    Tween::to(sprite, 1, {.properties = {{"y", 10}}, .onComplete = note("this loop")});
    loop.advance(2000);
    EXPECT_EQ(sprite->x(), left);
    EXPECT_EQ(sprite->y(), 10);
    EXPECT_EQ(trace, std::vector<std::string>{"this loop@1000"});
}

} // namespace
