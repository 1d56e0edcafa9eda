/*
 * Keeps the one provider of the analytics service, built on first use, and gives it a maker for
 * the desktop service.
 */
#include "platform/services/AnalyticsService.h"

#include "platform/services/DesktopAnalyticsService.h"

namespace platform {

ServiceProvider<AnalyticsService>& AnalyticsService::provider() {
    static ServiceProvider<AnalyticsService> p(
        [] { return std::static_pointer_cast<AnalyticsService>(std::make_shared<DesktopAnalyticsService>()); });
    return p;
}

std::shared_ptr<AnalyticsService> AnalyticsService::current() {
    return provider().shared();
}

} // namespace platform
