/*
 * Chooses the push service in a factory given to one provider, which is created on first use and
 * lives in a function-local static.
 */
#include "platform/services/PushService.h"

#include "platform/core/Settings.h"
#include "platform/services/DesktopPushService.h"
#include "platform/services/NetworkPushService.h"

namespace platform {

ServiceProvider<PushService>& PushService::provider() {
    static ServiceProvider<PushService> p([]() -> std::shared_ptr<PushService> {
        // Read when the factory runs; changing the setting afterwards does not alter a service
        // already built.
        const std::string url = Settings::instance().getString("push.url");
        if (!url.empty()) {
            return std::make_shared<NetworkPushService>(url);
        }
        return std::make_shared<DesktopPushService>();
    });
    return p;
}

std::shared_ptr<PushService> PushService::current() {
    return provider().shared();
}

} // namespace platform
