#pragma once

#include <limits>
#include <vector>

struct pollfd;

namespace platform {

// Something the loop drives besides timers: the HTTP client, real-time sockets. Each turn the loop
// calls `poll`; between turns it sleeps until a file of `collectFds` is ready or `nextDeadline`.
class LoopSource {
public:
    virtual ~LoopSource() = default;
    // Non-blocking work; completions are delivered from here, on the loop thread.
    virtual void poll() = 0;
    // Loop-clock time in ms at which the source wants its next poll even if no file is ready.
    virtual double nextDeadline() const { return std::numeric_limits<double>::infinity(); }
    virtual void collectFds(std::vector<pollfd>& /*fds*/) const {}
    // True while the source has work under way (a test that waits for I/O waits on this).
    virtual bool busy() const { return false; }
};

} // namespace platform
