/*
 * Answers the push interface where nothing can register, with an empty device id and a null launch
 * notification handed over on the loop.
 */
#include "platform/services/DesktopPushService.h"

#include "platform/core/Log.h"
#include "platform/time/Loop.h"

namespace platform {

std::string DesktopPushService::registerDevice(Form /*form*/, const std::string& /*senderId*/, Events /*events*/) {
    Log::debug("push: no push service on this device");
    return {};
}

void DesktopPushService::takeLaunchNotification(Form /*form*/, std::function<void(const nlohmann::json&)> done) {
    // Without a loop or a callback nothing is called.
    if (Loop* loop = Loop::currentOrNull(); loop != nullptr && done) {
        loop->callLater(0, [done = std::move(done)] { done(nullptr); });
    }
}

} // namespace platform
