#include "platform/store/AppStoreService.h"

#include "platform/store/InMemoryAppStore.h"

namespace platform {

ServiceProvider<AppStoreService>& AppStoreService::provider() {
    static ServiceProvider<AppStoreService> p(
        [] { return std::static_pointer_cast<AppStoreService>(std::make_shared<InMemoryAppStore>()); });
    return p;
}

std::shared_ptr<AppStoreService> AppStoreService::current() {
    return provider().shared();
}

} // namespace platform
