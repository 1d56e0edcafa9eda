/*
 * Runs a countdown on a one-second timer and turns the time left into text. start() sets the
 * remaining seconds, each tick takes one off, and refresh() passes the string built by text() to
 * the update callback. split() does the unit arithmetic for text(). The timer's listener points at
 * this object, so destroy() has to detach it before the object goes away.
 */
#include "framework/tools/TimerChrono.h"

#include "framework/events/ListenerMgr.h"
#include "platform/events/TimerEvent.h"
#include "platform/time/Timer.h"

#include <algorithm>
#include <cmath>

namespace framework {

namespace {

// Far beyond any countdown the app shows, and small enough for every part to stay exact.
constexpr double kMaxSeconds = 1e12;

} // namespace

TimerChrono::Parts TimerChrono::split(double seconds, bool withSeconds) {
    // NaN needs its own test because clamp would let it through, and casting it to an integer is
    // undefined.
    double t = std::isnan(seconds) ? 0 : std::clamp(seconds, -kMaxSeconds, kMaxSeconds);
    Parts p;
    p.days = static_cast<std::int64_t>(std::floor(t / 86400));
    p.hours = static_cast<std::int64_t>(std::floor((t - 86400.0 * static_cast<double>(p.days)) / 3600));
    double r = t - 86400.0 * static_cast<double>(p.days) - 3600.0 * static_cast<double>(p.hours);
    // Without seconds the minutes round up, so 61 s gives 2 minutes.
    p.minutes = static_cast<std::int64_t>(withSeconds ? std::floor(r / 60) : std::ceil(r / 60));
    // With the minutes rounded up this is zero or negative (61 s gives -59); text() reads it only
    // when seconds are shown.
    p.seconds = static_cast<std::int64_t>(std::ceil(r - 60.0 * static_cast<double>(p.minutes)));
    // Rounding up can fill a unit, so the carries run from small to large: 3599.5 s with seconds
    // starts as 59 min 60 s, becomes 60 min 0 s, then 1 h.
    if (p.seconds == 60) {
        p.seconds = 0;
        ++p.minutes;
    }
    if (p.minutes == 60) {
        p.minutes = 0;
        ++p.hours;
    }
    if (p.hours == 24) {
        p.hours = 0;
        ++p.days;
    }
    return p;
}

TimerChrono::TimerChrono(EndCallback onEnd, UpdateCallback onUpdate)
    : timer_(std::make_shared<platform::Timer>(1000)), onEnd_(std::move(onEnd)), onUpdate_(std::move(onUpdate)) {
    ListenerMgr::addListener(timer_, platform::TimerEvent::TIMER, this, &TimerChrono::onTick);
}

TimerChrono::~TimerChrono() {
    destroy();
}

void TimerChrono::start(double seconds) {
    // NaN is tested separately, since it compares false with 0.
    remaining_ = std::isnan(seconds) || seconds < 0 ? 0 : seconds;
    if (timer_) {
        timer_->reset();
        timer_->start();
    }
    refresh();
}

void TimerChrono::stop() {
    if (timer_) {
        timer_->stop();
    }
}

void TimerChrono::destroy() {
    if (!timer_) {
        return;
    }
    timer_->stop();
    // Must come before the reset, as the timer is the key for removing the listener.
    ListenerMgr::removeAllOnTarget(timer_);
    timer_.reset();
}

void TimerChrono::setText(std::string day, std::string days, std::string hour, std::string hours, std::string minute,
                          std::string minutes, std::string second, std::string seconds) {
    words_ = {std::move(day),    std::move(days),    std::move(hour),   std::move(hours),
              std::move(minute), std::move(minutes), std::move(second), std::move(seconds)};
    // Before start() the remaining time is NaN, which split() counts as 0, so this already works.
    refresh();
}

void TimerChrono::setPrefixe(std::string prefix) {
    prefix_ = std::move(prefix);
    refresh();
}

void TimerChrono::setSufixe(std::string suffix) {
    suffix_ = std::move(suffix);
    refresh();
}

void TimerChrono::onTick(platform::Event& /*event*/) {
    remaining_ -= 1;
    // start(2) writes the texts for 2, 1 and 0; the third tick reaches -1 and ends the countdown.
    if (remaining_ < 0) {
        remaining_ = 0;
        // Stopped before the callback, so that a start() made inside it stays in effect.
        stop();
        // NOTE: the callback may destroy this object; nothing of it is touched afterwards.
        if (auto onEnd = onEnd_) {
            // Called through a local copy, because onEnd_ itself would be destroyed with the
            // object while still running.
            onEnd();
        }
        return;
    }
    refresh();
}

std::string TimerChrono::text() const {
    Parts p = split(remaining_, showSeconds_);
    std::string out = prefix_;
    if (!out.empty() && out.back() != ' ') {
        out += ' ';
    }
    // NOTE: appended piece by piece: GCC 12 at -O3 sees an overlapping copy in a literal + string (GCC bug
    // 105329).
    auto number = [&out](bool zero, std::int64_t value) {
        if (zero && value < 10) {
            out += '0';
        }
        out += std::to_string(value);
    };
    // Number and word are joined without a space: 3700 s with the default settings gives
    // "1heure2minutes".
    if (showDays_ && p.days > 0) {
        number(false, p.days);
        out += p.days > 1 ? words_.days : words_.day;
        out += ' ';
    }
    if (showHours_ && p.hours > 0) {
        // Padding depends on the larger unit being switched on, not on its being written: with
        // zeros on, 3700 s gives "01heure02minutes".
        number(showZeros_ && showDays_, p.hours);
        out += p.hours > 1 ? words_.hours : words_.hour;
    }
    if (showMinutes_ && p.minutes > 0) {
        number(showZeros_ && showHours_, p.minutes);
        out += p.minutes > 1 ? words_.minutes : words_.minute;
    }
    // Unlike the other units, seconds are written even at 0, with the singular word.
    if (showSeconds_) {
        number(showZeros_ && showMinutes_, p.seconds);
        out += ' ';
        out += p.seconds > 1 ? words_.seconds : words_.second;
        out += ' ';
    }
    return out + suffix_;
}

void TimerChrono::refresh() {
    // The copy keeps the function alive if it destroys this object; callers make refresh() their
    // last step for the same reason.
    if (auto onUpdate = onUpdate_) {
        onUpdate(text());
    }
}

} // namespace framework
