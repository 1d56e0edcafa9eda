#pragma once

#include <atomic>
#include <cstdint>

namespace standin {

// The stand-in's time in Unix seconds: the system's, moved forward by what tests ask for through the control route
// POST /_control/clock {"advance": seconds} ({"now"} answers), until a reset brings it back. Sessions, players and
// the friends' presence read it, so a test steps past an expiry without waiting for it.
class ServiceClock {
public:
    static constexpr std::int64_t kMaxAdvance = 366LL * 86400;

    std::int64_t now() const;
    // At most kMaxAdvance at a time; the clock never goes back but through reset.
    void advance(std::int64_t seconds);
    void reset() { offset_ = 0; }

private:
    std::atomic<std::int64_t> offset_{0};
};

} // namespace standin
