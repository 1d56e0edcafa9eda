#pragma once

#include "app/bank/APurchaseMgr_WithSQLLite.h"
#include "platform/store/GooglePlayBilling.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The Google Play manager. The store knows every product by its lower-cased id. A purchase stays owned in the store
// until the bank service accepted it (or, without a player id, until it is registered here), and only then is it
// consumed; every successful restore reports the owned purchases again, so one whose report was lost or refused is
// reported once more.
class AndPurchaseMgr : public APurchaseMgr_WithSQLLite, private platform::GooglePlayBilling::Listener {
public:
    AndPurchaseMgr(ProductList products, int siteId, std::int64_t jid, PurchaseHandler onPurchased,
                   const nlohmann::json& extra);
    ~AndPurchaseMgr() override;

    void start() override;
    void buyProduct(const std::string& productId, bool withTimeOut = true) override;
    void restoreAllProducts(bool withTimeOut = true) override;
    std::string getProductPrice(const std::string& productId) override;
    void registerTransaction(const std::string& orderId, const std::string& purchaseData,
                             const Product& product) override;
    // The consume step of a purchase: a restore loads the purchase, which is then reported (or registered).
    void consumeProduct();

protected:
    void onBankAccepted(const Pending& accepted) override;

private:
    void connected() override;
    void connectionError(const std::string& error) override;
    void restoreSucceeded() override;
    void restoreError(const std::string& error) override;
    void purchaseSucceeded(const std::string& sku) override;
    void alreadyOwned(const std::string& sku) override;
    void purchaseError(const std::string& sku, const std::string& error) override;
    void consumeSucceeded(const std::string& sku) override;
    void consumeError(const std::string& sku, const std::string& error) override;

    // Reports (or, without a player id, registers and consumes) the owned purchase of the SKU.
    void handOn(const Product& product, const platform::GooglePurchaseDetails& details);
    static nlohmann::json receiptRecord(const platform::GooglePurchaseDetails& details);
    Product productOfSku(const std::string& sku) const;

    std::shared_ptr<platform::GooglePlayBilling> store_;
    std::string licenceKey_;
    std::vector<std::string> skus_;
    std::map<std::string, std::string> prices_;
};

} // namespace app
