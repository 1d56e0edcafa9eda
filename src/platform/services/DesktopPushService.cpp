#include "platform/services/DesktopPushService.h"

#include "platform/core/Log.h"

namespace platform {

void DesktopPushService::registerDevice(const std::string& /*registerUrl*/, const std::string& /*playerId*/,
                                        Handler /*handler*/) {
    Log::debug("push: no push service on this device");
}

void DesktopPushService::scheduleLocal(const nlohmann::json& entry) {
    if (entry.is_object() && entry.contains("id")) {
        scheduled_[entry["id"].dump()] = entry;
    }
}

void DesktopPushService::cancelLocal(const nlohmann::json& id) {
    scheduled_.erase(id.dump());
}

} // namespace platform
