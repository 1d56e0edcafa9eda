#pragma once

#include "platform/services/ServiceProvider.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// One receipt as the Amazon Appstore gives it.
struct AmazonReceipt {
    std::string sku;
    // "CONSUMABLE", "ENTITLED" or "SUBSCRIPTION".
    std::string type;
    // Signed by the store.
    std::string purchaseToken;
    std::int64_t subscriptionStartDate = 0;
    std::int64_t subscriptionEndDate = 0;

    // "AmazonPurchaseReceipt(sku=...,type=...,purchaseToken=...,subscriptionStartDate=...,subscriptionEndDate=...)".
    std::string text() const;
};

struct AmazonItem {
    std::string sku;
    // The store's display price ("$0.99").
    std::string price;
};

// The Amazon Appstore's in-app purchase service. Every answer comes on a later turn of the loop, to the listener.
class AmazonPurchasing {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void serviceAvailable(bool sandbox) = 0;
        virtual void itemDataLoaded(const std::vector<AmazonItem>& items) = 0;
        virtual void itemDataFailed(const std::string& error) = 0;
        virtual void purchaseSucceeded(const std::string& sku, const std::vector<AmazonReceipt>& receipts) = 0;
        virtual void purchaseFailed(const std::string& sku) = 0;
        virtual void skuInvalid(const std::string& sku) = 0;
        virtual void alreadyEntitled(const std::string& sku) = 0;
        virtual void purchasesUpdated(const std::vector<AmazonReceipt>& receipts) = 0;
        virtual void purchasesUpdateFailed(const std::string& error) = 0;
    };

    virtual ~AmazonPurchasing() = default;

    static ServiceProvider<AmazonPurchasing>& provider();
    // The service of the run (the one over the store stand-in, unless another was installed).
    static std::shared_ptr<AmazonPurchasing> current();

    // Whether the device has the service at all.
    virtual bool isAvailable() const = 0;
    // Starts the service; answered by serviceAvailable.
    virtual void create() = 0;
    // The listener gets every later answer; null stops them (set it before the listener goes).
    virtual void setListener(Listener* listener) = 0;

    // Answered by itemDataLoaded with the SKUs the store knows (others are left out) or itemDataFailed.
    virtual void loadItemData(const std::vector<std::string>& skus) = 0;
    // Answered by purchaseSucceeded, purchaseFailed, skuInvalid or alreadyEntitled.
    virtual void purchaseItem(const std::string& sku) = 0;
    // Answered by purchasesUpdated with the receipts of every entitlement of the user and of every consumable not
    // fulfilled yet, or purchasesUpdateFailed.
    virtual void restoreTransactions() = 0;
    // The consumable of the purchase token is delivered: the store stops giving its receipt back.
    virtual void notifyFulfillment(const std::string& purchaseToken) = 0;
    // The store's id of the current Amazon user.
    virtual std::string currentUserId() const = 0;
};

} // namespace platform
