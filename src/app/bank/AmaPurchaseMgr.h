#pragma once

#include "app/bank/APurchaseMgr_WithSQLLite.h"
#include "platform/store/AmazonPurchasing.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace app {

// The Amazon Appstore's manager. Each receipt of a purchase goes to the bank service (kept until it answers) or,
// without a player id, is registered at once; the action ends with the store's answer, and once more when the bank
// accepts. No action timer.
class AmaPurchaseMgr : public APurchaseMgr_WithSQLLite, private platform::AmazonPurchasing::Listener {
public:
    AmaPurchaseMgr(ProductList products, int siteId, std::int64_t jid, PurchaseHandler onPurchased);
    ~AmaPurchaseMgr() override;

    void start() override;
    void buyProduct(const std::string& productId, bool withTimeOut = true) override;
    void restoreAllProducts(bool withTimeOut = true) override;
    std::string getProductPrice(const std::string& productId) override;
    void registerTransaction(const std::string& purchaseToken, const std::string& receipt,
                             const Product& product) override;

    // The record passed with PURCHASED, named after the App Store receipt's fields.
    nlohmann::json receiptRecord(const platform::AmazonReceipt& receipt) const;

protected:
    void onBankAccepted(const Pending& accepted) override;

private:
    static constexpr const char* kConsumable = "CONSUMABLE";

    // A paid receipt goes to the bank with a player id, else is registered here (and a consumable fulfilled).
    void handOn(const Product& product, const platform::AmazonReceipt& receipt);
    void serviceAvailable(bool sandbox) override;
    void itemDataLoaded(const std::vector<platform::AmazonItem>& items) override;
    void itemDataFailed(const std::string& error) override;
    void purchaseSucceeded(const std::string& sku, const std::vector<platform::AmazonReceipt>& receipts) override;
    void purchaseFailed(const std::string& sku) override;
    void skuInvalid(const std::string& sku) override;
    void alreadyEntitled(const std::string& sku) override;
    void purchasesUpdated(const std::vector<platform::AmazonReceipt>& receipts) override;
    void purchasesUpdateFailed(const std::string& error) override;

    std::shared_ptr<platform::AmazonPurchasing> store_;
    bool connected_ = false;
    std::map<std::string, std::string> prices_;
};

} // namespace app
