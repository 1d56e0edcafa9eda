#pragma once

#include "platform/events/EventDispatcher.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class Event;
class StatusEvent;
class Timer;
class URLMonitor;
} // namespace platform

namespace framework {

// Watches whether the game server can be reached: a HEAD request to one address at a fixed
// interval, and "InternetChecker_CONNECTION_CHANGED" (no payload: listeners read internetConnected)
// at once when the link comes back, and only after the fail interval when it is lost, so that short
// drops cost nothing. One instance at most, owned by a shared pointer.
class InternetChecker : public platform::EventDispatcher {
public:
    static constexpr const char* CONNECTION_CHANGED = "InternetChecker_CONNECTION_CHANGED";
    // The registry group of the monitor's listener.
    static constexpr const char* GROUP = "internetChecker";
    // Shorter intervals would flood the server: anything below is raised to this.
    static constexpr std::int32_t kMinIntervalMs = 1000;

    // The address the next test loop polls; while empty, the setting "internetChecker.defaultUrl".
    static inline std::string url_check;

    // Raises "singleton" when an instance exists already.
    explicit InternetChecker(std::int32_t intervalMs = 1000, std::int32_t failIntervalMs = 5000);
    ~InternetChecker() override;

    // The instance, or null before one is made.
    static InternetChecker* gI();
    // Makes the instance and starts its loop, once per run; later calls change nothing.
    static void checkCreateAndLaunch(std::int32_t intervalMs = 1000, std::int32_t failIntervalMs = 5000);
    // Taken by the next launchTestLoop; a running loop keeps its address.
    static void setUrl(const std::string& url);

    bool internetConnected() const { return _internetConnected; }
    // Stores the state and restarts the loop.
    void setInternetConnected(bool connected);

    // Stops everything running and starts a new poll; the state is kept.
    void launchTestLoop();
    // Cancels a pending loss notice.
    void killDispatch();
    // Stops the monitor and the pending notice.
    void killAllTests();

    std::int32_t POLLINTERVAL_MS = 1000;
    std::int32_t failInterval = 5000;

    // Ends the instance made by checkCreateAndLaunch and restores the default address.
    static void resetForTesting();

private:
    void onStatus(platform::StatusEvent& event);
    void onLossTimer(platform::Event& event);

    bool _internetConnected = true;
    std::shared_ptr<platform::URLMonitor> urlCheck;
    std::shared_ptr<platform::Timer> timer;
};

} // namespace framework
