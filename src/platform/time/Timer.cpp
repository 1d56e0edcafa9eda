/*
 * Turns one-shot loop calls into a repeating timer: start() binds to the current loop and
 * schedules tick(), which schedules its successor before it dispatches events. A nonzero task_ is
 * what running() means, and the queued call holds a raw this, so the destructor must cancel it.
 */
#include "platform/time/Timer.h"

#include "platform/core/Error.h"
#include "platform/events/TimerEvent.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
double sanitizeDelay(double ms) {
    if (!std::isfinite(ms) || ms < 0) {
        throw Error("Timer delay must be a finite number of milliseconds");
    }
    return ms;
}
} // namespace

Timer::Timer(double delayMs, int repeatCount)
    : delay_(sanitizeDelay(delayMs)), repeatCount_(std::max(0, repeatCount)) {}

Timer::~Timer() {
    stop();
}

void Timer::setDelay(double delayMs) {
    delay_ = sanitizeDelay(delayMs);
    if (running()) {
        stop();
        start();
    }
}

// Lowering the count to the ticks already made stops the timer without a timerComplete.
void Timer::setRepeatCount(int count) {
    repeatCount_ = std::max(0, count);
    if (running() && repeatCount_ > 0 && currentCount_ >= repeatCount_) {
        stop();
    }
}

void Timer::start() {
    if (running()) {
        return;
    }
    loop_ = &Loop::current();
    loopAlive_ = loop_->lifetime();
    schedule(loop_->now() + delay_);
}

void Timer::stop() {
    // A timer may outlive its loop (its owner was freed after the runtime): then nothing is queued.
    if (task_ != 0 && loop_ != nullptr && !loopAlive_.expired()) {
        loop_->cancel(task_);
    }
    task_ = 0;
}

void Timer::reset() {
    stop();
    currentCount_ = 0;
}

void Timer::schedule(double due) {
    nextDue_ = due;
    task_ = loop_->callAt(due, [this] { tick(); });
}

void Timer::tick() {
    task_ = 0;
    ++currentCount_;
    bool last = repeatCount_ > 0 && currentCount_ >= repeatCount_;
    // Scheduling before the dispatch lets a handler cancel the next tick with stop(). With a delay
    // of 100, a tick due at 100 but run at 130 is followed by one due at 200.
    if (!last) {
        // A zero delay still yields to the rest of the loop between ticks.
        schedule(std::max(nextDue_ + delay_, delay_ > 0 ? 0.0 : loop_->now() + 1));
    }
    // Keeps a shared timer alive through both dispatches if a handler drops the last other
    // reference.
    auto keep = weak_from_this().lock();
    TimerEvent timerEvent(TimerEvent::TIMER);
    dispatchEvent(timerEvent);
    if (last) {
        TimerEvent complete(TimerEvent::TIMER_COMPLETE);
        dispatchEvent(complete);
    }
}

} // namespace platform
