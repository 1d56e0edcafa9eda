#pragma once

#include "platform/store/AppStoreService.h"
#include "platform/store/StandinStore.h"

namespace platform {

// The App Store over the store stand-in: a payment shows the payment sheet, and only Buy sends it to the store.
// The store keeps the unfinished transactions, so a listener set when the app starts hears of them again.
class StandinAppStore final : public AppStoreService, private StandinStore<AppStoreService::Listener> {
public:
    void setListener(Listener* listener) override;
    void requestProducts(const std::vector<std::string>& productIds) override;
    void addPayment(const std::string& productId, int quantity = 1) override;
    void restoreCompletedTransactions() override;
    void finishTransaction(const std::string& transactionId) override;

    // A transaction as the stand-in writes it ({"transactionId", "productId", "receipt", "state", "original"?}).
    static AppStoreTransaction transactionOf(const nlohmann::json& record);

private:
    void failed(const std::string& productId, const std::string& error);
};

} // namespace platform
