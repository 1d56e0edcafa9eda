/*
 * Measures now() on the steady clock and takes dates from the system clock, so resetting the
 * system time does not disturb timers.
 */
#include "platform/time/RealClock.h"

namespace platform {

RealClock::RealClock() : origin_(std::chrono::steady_clock::now()) {}

double RealClock::now() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - origin_).count();
}

std::int64_t RealClock::unixMillis() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace platform
