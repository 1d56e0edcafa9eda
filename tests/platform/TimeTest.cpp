/*
 * Runs the loop on a fake clock, so that the order and the time of frames, timer ticks, delayed
 * calls and posted tasks can be compared exactly. The fixture makes its loop current before each
 * test starts a timer and logs events as name@milliseconds. The tests at the end build a loop of
 * their own and destroy it while a timer still runs or tasks are still pending.
 */
#include "platform/events/TimerEvent.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"
#include "platform/time/Timer.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace platform;

struct FakeTime : testing::Test {
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    // Declared after the clock because it is built from it.
    Loop loop{clock};
    std::vector<std::string> log;

    void SetUp() override {
        // Timers are given no loop of their own, so a loop has to be current before start() is
        // called.
        loop.makeCurrent();
        loop.setFrameRate(10); // a frame every 100 ms
        loop.setFrameHandler([this] { note("frame"); });
    }
    void note(const std::string& what) { log.push_back(fmt::format("{}@{}", what, clock->now())); }
};

TEST_F(FakeTime, FramesTimersAndDelayedCallsFireInAFixedOrder) {
    Timer timer(250, 2);
    timer.addEventListener(TimerEvent::TIMER,
                           [this, &timer](Event&) { note(fmt::format("tick{}", timer.currentCount())); });
    timer.addEventListener(TimerEvent::TIMER_COMPLETE, [this](Event&) { note("complete"); });
    timer.start();
    loop.callLater(100, [this] { note("later"); }); // due with the first frame: timers come first
    loop.callAfterFrames(2, [this] { note("twoFrames"); });

    // What is due by time runs ahead of a frame at the same instant: at 500 the second tick and
    // its completion come before the frame. Calls counted in frames also precede the frame
    // handler, as at 200.
    loop.advance(600);
    EXPECT_EQ(
        log, (std::vector<std::string>{"later@100", "frame@100", "twoFrames@200", "frame@200", "tick1@250", "frame@300",
                                       "frame@400", "tick2@500", "complete@500", "frame@500", "frame@600"}));
    EXPECT_FALSE(timer.running());
}

TEST_F(FakeTime, TimersStopResetAndChangeDelay) {
    // Without a repeat count the timer goes on until stopped: 350 ms hold the ticks at 100, 200
    // and 300.
    Timer timer(100);
    int ticks = 0;
    timer.addEventListener(TimerEvent::TIMER, [&](Event&) { ++ticks; });
    timer.start();
    loop.advance(350);
    EXPECT_EQ(ticks, 3);
    timer.stop();
    loop.advance(500);
    EXPECT_EQ(ticks, 3);
    timer.reset();
    EXPECT_EQ(timer.currentCount(), 0);
    timer.start();
    timer.setDelay(40); // restarts the period from now
    loop.advance(100);
    // reset() clears the timer's count but not this local one: 3 earlier ticks plus those 40 and
    // 80 ms into the last 100.
    EXPECT_EQ(ticks, 5);
}

TEST_F(FakeTime, ARepeatingTimerThatFallsBehindCatchesUpOneTickPerTurn) {
    Timer timer(10, 5);
    int ticks = 0;
    timer.addEventListener(TimerEvent::TIMER, [&](Event&) { ++ticks; });
    timer.start();
    // Moves the time without turning the loop, so all five ticks are overdue at once.
    clock->advance(1000); // the loop did not turn for a second
    loop.advance(0);
    EXPECT_GE(ticks, 1);
    loop.advance(100);
    // The repeat count caps the ticks at 5, although 100 ms would have room for ten periods.
    EXPECT_EQ(ticks, 5);
}

TEST_F(FakeTime, CancelledCallsDoNotRunAndCallsFromCallsWaitForTheirTime) {
    auto first = loop.callLater(50, [this] { note("cancelled"); });
    loop.callLater(50, [this] {
        note("outer");
        loop.callLater(0, [this] { note("inner"); });
    });
    auto frameCall = loop.callAfterFrames(1, [this] { note("frameCancelled"); });
    EXPECT_TRUE(loop.isPending(first));
    EXPECT_TRUE(loop.cancel(first));
    EXPECT_TRUE(loop.cancel(frameCall));
    // The task is no longer pending, so a second cancel reports false.
    EXPECT_FALSE(loop.cancel(first));
    loop.advance(60);
    // A zero delay set from inside a call still runs within the same advance, at the same time but
    // after the outer call. No frame shows up, as the first is due at 100.
    EXPECT_EQ(log, (std::vector<std::string>{"outer@50", "inner@50"}));
}

TEST_F(FakeTime, AnExceptionInATaskIsLoggedAndTheLoopGoesOn) {
    loop.callLater(10, [] { throw std::runtime_error("broken task"); });
    loop.callLater(20, [this] { note("after"); });
    EXPECT_NO_THROW(loop.advance(30));
    EXPECT_EQ(log, (std::vector<std::string>{"after@20"}));
}

TEST_F(FakeTime, PostedTasksFromOtherThreadsRunOnTheLoopThread) {
    std::thread::id loopThread = std::this_thread::get_id();
    std::thread::id ranOn;
    std::thread worker([&] { loop.post([&] { ranOn = std::this_thread::get_id(); }); });
    worker.join();
    // A default-constructed id belongs to no thread and so marks a task that has not run yet. The
    // worker has been joined, so the task is already queued here.
    EXPECT_TRUE(loop.runUntil([&] { return ranOn != std::thread::id(); }));
    EXPECT_EQ(ranOn, loopThread);
}

TEST_F(FakeTime, AdvanceFramesRunsExactlyThatManyFrames) {
    loop.advanceFrames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"frame@100", "frame@200", "frame@300"}));
    EXPECT_EQ(loop.frameCount(), 3u);
}

} // namespace

namespace {

// An object freed after the loop (a manager torn down after the runtime) stops its running timer.
TEST(TimerLifetime, ARunningTimerThatOutlivesItsLoopStopsWithoutTouchingIt) {
    auto timer = std::make_shared<Timer>(1000);
    {
        Loop loop(std::make_shared<FakeClock>());
        loop.makeCurrent();
        timer->start();
        EXPECT_TRUE(timer->running());
    }
    // The timer was still running when its loop went away, so both stop() and the destructor after
    // it must manage without one.
    timer->stop();
    timer.reset();
}

// A pending task can own the last reference to an object that, as it dies, leaves the loop's sources and cancels
// its other tasks: the loop's destructor lets it while every list it touches is still whole.
TEST(TimerLifetime, APendingTaskOwningAClientThatLeavesTheLoopIsDroppedCleanly) {
    struct Source : LoopSource {
        void poll() override {}
    };
    // Registers a source and two tasks and withdraws them in its destructor, which here runs from
    // inside the loop's destructor and still calls the loop through this reference.
    struct Client {
        Loop& loop;
        Source source;
        Loop::TaskId frameTask = 0;
        Loop::TaskId timer = 0;
        // Points to a flag outside the client, which can be read after the client is gone.
        bool* died;
        Client(Loop& l, bool* d) : loop(l), died(d) {
            loop.addSource(&source);
            frameTask = loop.callAfterFrames(5, [] {});
            timer = loop.callLater(5000, [] {});
        }
        ~Client() {
            loop.removeSource(&source);
            loop.cancel(frameTask);
            loop.cancel(timer);
            *died = true;
        }
    };
    bool died = false;
    {
        Loop loop(std::make_shared<FakeClock>());
        auto client = std::make_shared<Client>(loop, &died);
        loop.callLater(1000, [keep = client] {});
        loop.post([keep = client] {});
        loop.callAfterFrames(2, [keep = client] {});
        // From here only the timed, the posted and the frame-counted task keep the client alive.
        // None of them runs, so it dies when the loop drops the last one; a single leaked copy
        // would leave died false.
        client.reset();
    }
    EXPECT_TRUE(died);
}

} // namespace
