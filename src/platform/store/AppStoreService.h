#pragma once

#include "platform/services/ServiceProvider.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

// One App Store transaction as the store reports it.
struct AppStoreTransaction {
    enum State { Purchasing = 0, Purchased = 1, Failed = 2, Restored = 3 };

    int state = Purchasing;
    std::string transactionId;
    // The store id of the product.
    std::string productId;
    // The signed receipt text, as the store gives it (empty unless purchased or restored).
    std::string receipt;
    // For a restored transaction: the earlier transaction it restores.
    std::shared_ptr<const AppStoreTransaction> original;
    // Why a failed transaction failed; empty otherwise.
    std::string error;
};

// A product as the store describes it.
struct AppStoreProduct {
    std::string identifier;
    double price = 0;
    // A locale identifier, "@currency=" and the ISO currency code ("fr_FR@currency=EUR").
    std::string priceLocale;
};

// The App Store's in-app purchase service. Every answer comes on a later turn of the loop, to the listener.
class AppStoreService {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void updatedTransactions(const std::vector<AppStoreTransaction>& transactions) = 0;
        virtual void restoreCompleted() = 0;
        virtual void restoreFailed(const std::string& error) = 0;
        virtual void removedTransactions(const std::vector<AppStoreTransaction>& transactions) = 0;
        virtual void productsReceived(const std::vector<AppStoreProduct>& products) = 0;
    };

    virtual ~AppStoreService() = default;

    static ServiceProvider<AppStoreService>& provider();
    // The service of the run (the one over the store stand-in, unless another was installed).
    static std::shared_ptr<AppStoreService> current();

    // The listener gets every later answer; null stops them (set it before the listener goes). Setting one also
    // reports, in one update, every purchased transaction that is not finished yet, as the store does when the
    // app starts.
    virtual void setListener(Listener* listener) = 0;

    // Answered by productsReceived with the ids the store knows (others are left out).
    virtual void requestProducts(const std::vector<std::string>& productIds) = 0;
    // Starts a payment: an update in state Purchasing, then Purchased or Failed.
    virtual void addPayment(const std::string& productId, int quantity = 1) = 0;
    // Reports the completed non-consumable transactions again, in state Restored, then restoreCompleted (or
    // restoreFailed).
    virtual void restoreCompletedTransactions() = 0;
    // Takes a transaction off the queue, so it is not reported again; answered by removedTransactions.
    virtual void finishTransaction(const std::string& transactionId) = 0;
};

} // namespace platform
