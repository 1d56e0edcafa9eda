#include "platform/store/GooglePlayBilling.h"

#include "platform/store/StandinGooglePlay.h"

namespace platform {

ServiceProvider<GooglePlayBilling>& GooglePlayBilling::provider() {
    static ServiceProvider<GooglePlayBilling> p(
        [] { return std::static_pointer_cast<GooglePlayBilling>(std::make_shared<StandinGooglePlay>()); });
    return p;
}

std::shared_ptr<GooglePlayBilling> GooglePlayBilling::current() {
    return provider().shared();
}

} // namespace platform
