#include "framework/tools/system/InternetChecker.h"

#include "framework/events/ListenerMgr.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/events/StatusEvent.h"
#include "platform/events/TimerEvent.h"
#include "platform/net/URLMonitor.h"
#include "platform/net/URLRequestMethod.h"
#include "platform/time/Timer.h"

#include <algorithm>

namespace framework {

namespace {

InternetChecker* current = nullptr;
// The instance that checkCreateAndLaunch made. Never destroyed: at exit its monitor and timer would
// reach back into a loop that is gone.
std::shared_ptr<InternetChecker>& owned() {
    static auto* instance = new std::shared_ptr<InternetChecker>();
    return *instance;
}

} // namespace

InternetChecker::InternetChecker(std::int32_t intervalMs, std::int32_t failIntervalMs)
    : POLLINTERVAL_MS(std::max(intervalMs, kMinIntervalMs)), failInterval(std::max(failIntervalMs, kMinIntervalMs)) {
    if (current != nullptr) {
        throw platform::Error("singleton");
    }
    current = this;
}

InternetChecker::~InternetChecker() {
    killAllTests();
    if (current == this) {
        current = nullptr;
    }
}

InternetChecker* InternetChecker::gI() {
    return current;
}

void InternetChecker::checkCreateAndLaunch(std::int32_t intervalMs, std::int32_t failIntervalMs) {
    if (current != nullptr) {
        return;
    }
    owned() = std::make_shared<InternetChecker>(intervalMs, failIntervalMs);
    owned()->launchTestLoop();
}

void InternetChecker::setUrl(const std::string& url) {
    url_check = url;
}

void InternetChecker::setInternetConnected(bool connected) {
    _internetConnected = connected;
    launchTestLoop();
}

void InternetChecker::launchTestLoop() {
    killAllTests();
    std::string url =
        url_check.empty() ? platform::Settings::instance().getString("internetChecker.defaultUrl") : url_check;
    urlCheck = std::make_shared<platform::URLMonitor>(platform::URLRequest(url, platform::URLRequestMethod::HEAD));
    urlCheck->setPollInterval(POLLINTERVAL_MS);
    ListenerMgr::addListener(urlCheck, platform::StatusEvent::STATUS, this, &InternetChecker::onStatus, GROUP);
    urlCheck->start();
}

void InternetChecker::killDispatch() {
    if (!timer) {
        return;
    }
    // The registry may hold the last other reference: keep the timer until it is out of it.
    std::shared_ptr<platform::Timer> pending = std::move(timer);
    pending->stop();
    ListenerMgr::removeListener(pending, platform::TimerEvent::TIMER, this, &InternetChecker::onLossTimer);
}

void InternetChecker::killAllTests() {
    if (urlCheck) {
        urlCheck->stop();
    }
    killDispatch();
    ListenerMgr::destroyGroup(GROUP);
    urlCheck.reset();
}

void InternetChecker::onStatus(platform::StatusEvent& event) {
    bool available = event.available;
    platform::Log::debug("InternetChecker:statusChanged {}", available);
    if (available == _internetConnected) {
        return;
    }
    _internetConnected = available;
    if (available) {
        // A loss notice still pending would tell listeners of a loss that is over.
        killDispatch();
        dispatchEvent(platform::Event(CONNECTION_CHANGED));
        platform::Log::debug("InternetChecker:status dispatched : {}", available);
        return;
    }
    killDispatch();
    timer = std::make_shared<platform::Timer>(failInterval, 1);
    ListenerMgr::addListener(timer, platform::TimerEvent::TIMER, this, &InternetChecker::onLossTimer);
    timer->start();
}

void InternetChecker::onLossTimer(platform::Event&) {
    dispatchEvent(platform::Event(CONNECTION_CHANGED));
    killDispatch();
    platform::Log::debug("InternetChecker:status dispatched : {}", urlCheck && urlCheck->available());
}

void InternetChecker::resetForTesting() {
    owned().reset();
    url_check.clear();
}

} // namespace framework
