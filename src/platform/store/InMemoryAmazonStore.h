#pragma once

#include "platform/store/AmazonPurchasing.h"
#include "platform/store/InMemoryStore.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The Amazon Appstore held in memory, for tests: it knows the SKUs a test adds, answers each purchase as the next
// queued answer says (approve unless set) and keeps the entitlements (non-consumable SKUs bought), which a restore
// returns and a second purchase refuses as already entitled. The calls are logged.
class InMemoryAmazonStore final : public AmazonPurchasing, public InMemoryStore<AmazonPurchasing::Listener> {
public:
    // `entitled`: a non-consumable, whose receipt is of type "ENTITLED"; a consumable's is "CONSUMABLE".
    void addProduct(const std::string& sku, const std::string& priceText, bool entitled = false);
    bool available = true;
    bool sandbox = true;
    bool failItemData = false;
    bool failRestore = false;
    std::string userId = "amzn1.account.standin";

    bool isAvailable() const override { return available; }
    void create() override;
    void setListener(Listener* listener) override;
    void loadItemData(const std::vector<std::string>& skus) override;
    void purchaseItem(const std::string& sku) override;
    void restoreTransactions() override;
    void notifyFulfillment(const std::string& purchaseToken) override;
    std::string currentUserId() const override { return userId; }

    const std::vector<AmazonReceipt>& entitlements() const { return entitlements_; }
    // The consumables bought and not fulfilled yet.
    const std::vector<AmazonReceipt>& unfulfilled() const { return unfulfilled_; }

private:
    struct Product {
        std::string price;
        bool entitled = false;
    };

    std::map<std::string, Product> products_;
    std::vector<AmazonReceipt> entitlements_;
    std::vector<AmazonReceipt> unfulfilled_;
    int nextToken_ = 1;
};

} // namespace platform
