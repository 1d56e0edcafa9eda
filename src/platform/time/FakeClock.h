#pragma once

#include "platform/time/Clock.h"

namespace platform {

// A clock that only moves when told to. The loop drives it in tests (Loop::advance), so minutes of
// the app run in milliseconds and always in the same order.
class FakeClock final : public Clock {
public:
    // 2026-01-01T00:00:00Z: a fixed, realistic wall-clock start.
    static constexpr std::int64_t kDefaultUnixStart = 1767225600000;

    explicit FakeClock(std::int64_t unixStartMillis = kDefaultUnixStart) : unixStart_(unixStartMillis) {}

    double now() const override { return now_; }
    std::int64_t unixMillis() const override { return unixStart_ + static_cast<std::int64_t>(now_); }

    // Moving backwards is ignored: monotonic time never goes down.
    void setNow(double ms) {
        if (ms > now_) {
            now_ = ms;
        }
    }
    void advance(double ms) { setNow(now_ + ms); }

private:
    double now_ = 0;
    std::int64_t unixStart_;
};

} // namespace platform
