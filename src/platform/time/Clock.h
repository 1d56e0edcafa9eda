#pragma once

#include <cstdint>

namespace platform {

// The one source of time. `now` is monotonic milliseconds since the clock started (what timers,
// frames and tweens count in); `unixMillis` is the wall clock for dates and server times.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
    virtual std::int64_t unixMillis() const = 0;
};

} // namespace platform
