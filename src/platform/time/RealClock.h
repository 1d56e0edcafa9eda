/*
 * Declares the real-time Clock, whose now() counts from the construction of the object.
 */
#pragma once

#include "platform/time/Clock.h"

#include <chrono>

namespace platform {

class RealClock final : public Clock {
public:
    RealClock();
    double now() const override;
    std::int64_t unixMillis() const override;

private:
    std::chrono::steady_clock::time_point origin_;
};

} // namespace platform
