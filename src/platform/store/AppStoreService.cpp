#include "platform/store/AppStoreService.h"

#include "platform/store/StandinAppStore.h"

namespace platform {

ServiceProvider<AppStoreService>& AppStoreService::provider() {
    static ServiceProvider<AppStoreService> p(
        [] { return std::static_pointer_cast<AppStoreService>(std::make_shared<StandinAppStore>()); });
    return p;
}

std::shared_ptr<AppStoreService> AppStoreService::current() {
    return provider().shared();
}

} // namespace platform
