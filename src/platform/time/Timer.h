#pragma once

#include "platform/events/EventDispatcher.h"
#include "platform/time/Loop.h"

namespace platform {

// A repeating timer on the loop clock: "timer" every `delay` ms, and "timerComplete" after
// `repeatCount` ticks (0 repeats for ever). Ticks are due at whole multiples of the delay from the
// start, so a loop that falls behind catches up tick by tick in order.
class Timer : public EventDispatcher {
public:
    explicit Timer(double delayMs, int repeatCount = 0);
    ~Timer() override;

    double delay() const { return delay_; }
    void setDelay(double delayMs); // restarts the running period from now
    int repeatCount() const { return repeatCount_; }
    void setRepeatCount(int count);
    int currentCount() const { return currentCount_; }
    bool running() const { return task_ != 0; }

    void start();
    void stop();
    void reset(); // stops and sets the count back to 0

private:
    void schedule(double due);
    void tick();

    double delay_;
    int repeatCount_;
    int currentCount_ = 0;
    double nextDue_ = 0;
    Loop::TaskId task_ = 0;
    Loop* loop_ = nullptr;
    std::weak_ptr<const void> loopAlive_;
};

} // namespace platform
