/*
 * Adds an atomic offset to the system's time; advance() clamps each step, so a negative request
 * moves nothing, and steps add up.
 */
#include "standin/ServiceClock.h"

#include <algorithm>
#include <chrono>

namespace standin {

std::int64_t ServiceClock::now() const {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
               .count() +
           offset_.load();
}

void ServiceClock::advance(std::int64_t seconds) {
    offset_ += std::clamp<std::int64_t>(seconds, 0, kMaxAdvance);
}

} // namespace standin
