#pragma once

#include "platform/store/AppStoreService.h"
#include "platform/store/InMemoryStore.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// An App Store held in memory, for tests: it knows the products a test adds, answers each payment as the next
// queued answer says (approve unless set), keeps purchased transactions until they are finished and reports them
// again to each new listener, as the store does to an app that starts again. The calls are logged.
class InMemoryAppStore final : public AppStoreService, public InMemoryStore<AppStoreService::Listener> {
public:
    struct Product {
        AppStoreProduct description;
        bool consumable = true;
    };

    void addProduct(const std::string& id, double price, const std::string& priceLocale, bool consumable = true);
    // Whether the next restores fail.
    bool failRestore = false;

    void setListener(Listener* listener) override;
    void requestProducts(const std::vector<std::string>& productIds) override;
    void addPayment(const std::string& productId, int quantity = 1) override;
    void restoreCompletedTransactions() override;
    void finishTransaction(const std::string& transactionId) override;

    // Purchased and not finished yet, oldest first.
    std::vector<AppStoreTransaction> unfinished() const;
    // Finished purchases, oldest first.
    const std::vector<AppStoreTransaction>& finished() const { return finished_; }

private:
    AppStoreTransaction newPurchase(const std::string& productId);

    std::map<std::string, Product> products_;
    std::map<std::string, AppStoreTransaction> unfinished_;
    std::vector<AppStoreTransaction> finished_;
    int nextId_ = 1000;
};

} // namespace platform
