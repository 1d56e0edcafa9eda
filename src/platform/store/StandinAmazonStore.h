#pragma once

#include "platform/store/AmazonPurchasing.h"
#include "platform/store/StandinStore.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

// The Amazon Appstore over the store stand-in: a purchase of a known SKU the user is not entitled to shows the
// payment sheet, and only Buy sends it to the store. The store keeps the entitlements, which a restore returns.
class StandinAmazonStore final : public AmazonPurchasing, private StandinStore<AmazonPurchasing::Listener> {
public:
    bool isAvailable() const override { return true; }
    void create() override;
    void setListener(Listener* listener) override { listener_ = listener; }
    void loadItemData(const std::vector<std::string>& skus) override;
    void purchaseItem(const std::string& sku) override;
    void restoreTransactions() override;
    void notifyFulfillment(const std::string& purchaseToken) override;
    std::string currentUserId() const override { return userId_; }

    // A receipt as the stand-in writes it ({"sku", "type", "purchaseToken", "subscriptionStartDate",
    // "subscriptionEndDate"}).
    static AmazonReceipt receiptOf(const nlohmann::json& record);

private:
    void buy(const std::string& sku);

    std::string userId_;
    // The user is asked at the start: a restore asked before the answer waits for it, since its receipts are
    // reported to the bank with the user's id (and refused without it).
    bool userPending_ = false;
    std::vector<std::function<void()>> afterUser_;
};

} // namespace platform
