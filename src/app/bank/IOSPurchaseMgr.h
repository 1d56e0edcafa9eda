#pragma once

#include "app/bank/APurchaseMgr_WithSQLLite.h"
#include "platform/store/AppStoreService.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace app {

// The App Store's manager. A purchased transaction is confirmed by the bank service (with a player id) or by the
// store's own receipt verification (without), and only then finished in the store; until then the store reports it
// again. Prices always come from the price-tier table in the device's currency.
class IOSPurchaseMgr : public APurchaseMgr_WithSQLLite, private platform::AppStoreService::Listener {
public:
    IOSPurchaseMgr(ProductList products, int siteId, std::int64_t jid, PurchaseHandler onPurchased);
    ~IOSPurchaseMgr() override;

    void start() override;
    void buyProduct(const std::string& productId, bool withTimeOut = true) override;
    void restoreAllProducts(bool withTimeOut = true) override;
    std::string getProductPrice(const std::string& productId) override;
    void registerTransaction(const std::string& transactionId, const std::string& receipt,
                             const Product& product) override;
    void clearAllTransactions() override {}

    // The receipt-verification addresses (settings "store.appleVerifyUrl" and "store.appleSandboxUrl", by default the
    // store stand-in's under the gateway root).
    static std::string verifyUrl(bool sandbox);

protected:
    void onBankAccepted(const Pending& accepted) override;

private:
    void updatedTransactions(const std::vector<platform::AppStoreTransaction>& transactions) override;
    void restoreCompleted() override;
    void restoreFailed(const std::string& error) override;
    void removedTransactions(const std::vector<platform::AppStoreTransaction>& transactions) override;
    void productsReceived(const std::vector<platform::AppStoreProduct>& products) override;

    void verifyReceipt(const platform::AppStoreTransaction& transaction, bool sandbox);
    void onVerified(const RequestHandle& handle);

    std::shared_ptr<platform::AppStoreService> store_;
    // The receipt verifications on their way, with their transaction.
    std::map<RequestHandle, platform::AppStoreTransaction> verifications_;
};

} // namespace app
