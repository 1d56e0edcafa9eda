/*
 * Keeps the one provider of the ad service, built on first use, with the desktop service as its
 * default.
 */
#include "platform/services/AdService.h"

#include "platform/services/DesktopAdService.h"

namespace platform {

ServiceProvider<AdService>& AdService::provider() {
    static ServiceProvider<AdService> p(
        [] { return std::static_pointer_cast<AdService>(std::make_shared<DesktopAdService>()); });
    return p;
}

std::shared_ptr<AdService> AdService::current() {
    return provider().shared();
}

} // namespace platform
