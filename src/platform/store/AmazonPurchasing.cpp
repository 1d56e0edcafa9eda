#include "platform/store/AmazonPurchasing.h"

#include "platform/store/StandinAmazonStore.h"

namespace platform {

std::string AmazonReceipt::text() const {
    return "AmazonPurchaseReceipt(sku=" + sku + ",type=" + type + ",purchaseToken=" + purchaseToken +
           ",subscriptionStartDate=" + std::to_string(subscriptionStartDate) +
           ",subscriptionEndDate=" + std::to_string(subscriptionEndDate) + ")";
}

ServiceProvider<AmazonPurchasing>& AmazonPurchasing::provider() {
    // Built on the first call, so it does not depend on the start-up order of other statics.
    static ServiceProvider<AmazonPurchasing> p(
        [] { return std::static_pointer_cast<AmazonPurchasing>(std::make_shared<StandinAmazonStore>()); });
    return p;
}

std::shared_ptr<AmazonPurchasing> AmazonPurchasing::current() {
    return provider().shared();
}

} // namespace platform
