#include "platform/services/PushService.h"

#include "platform/services/DesktopPushService.h"

namespace platform {

ServiceProvider<PushService>& PushService::provider() {
    static ServiceProvider<PushService> p(
        [] { return std::static_pointer_cast<PushService>(std::make_shared<DesktopPushService>()); });
    return p;
}

std::shared_ptr<PushService> PushService::current() {
    return provider().shared();
}

} // namespace platform
