#pragma once

#include "platform/services/ServiceProvider.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// One purchase as Google Play gives it for an SKU.
struct GooglePurchaseDetails {
    std::string orderId;
    // Milliseconds since the epoch, in decimal.
    std::string purchaseTime;
    std::string sku;
    // 0 purchased, 1 cancelled, 2 refunded.
    int purchaseState = 0;
    // The purchase's data text (JSON), signed, exactly as the store returns it.
    std::string data;
};

// Google Play billing. Every answer comes on a later turn of the loop, to the listener.
class GooglePlayBilling {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void connected() = 0;
        virtual void connectionError(const std::string& error) = 0;
        virtual void restoreSucceeded() = 0;
        virtual void restoreError(const std::string& error) = 0;
        virtual void purchaseSucceeded(const std::string& sku) = 0;
        virtual void alreadyOwned(const std::string& sku) = 0;
        virtual void purchaseError(const std::string& sku, const std::string& error) = 0;
        virtual void consumeSucceeded(const std::string& sku) = 0;
        virtual void consumeError(const std::string& sku, const std::string& error) = 0;
    };

    virtual ~GooglePlayBilling() = default;

    static ServiceProvider<GooglePlayBilling>& provider();
    // The service of the run (the one over the store stand-in, unless another was installed).
    static std::shared_ptr<GooglePlayBilling> current();

    // The listener gets every later answer; null stops them (set it before the listener goes).
    virtual void setListener(Listener* listener) = 0;

    // Answered by connected or connectionError (an empty key is refused).
    virtual void connect(const std::string& licenceKey) = 0;
    // Loads the purchases the player owns and, when a list is given, the details of those SKUs; answered by
    // restoreSucceeded or restoreError.
    virtual void restore(const std::optional<std::vector<std::string>>& skus = std::nullopt) = 0;
    // The store's display price of an SKU whose details a restore loaded.
    virtual std::optional<std::string> skuDetails(const std::string& sku) const = 0;
    // Answered by purchaseSucceeded, alreadyOwned (the SKU is owned and not consumed yet) or purchaseError. The
    // type is "inapp".
    virtual void purchase(const std::string& sku, const std::string& type) = 0;
    // The owned purchase of the SKU, as the last purchase or restore loaded it.
    virtual std::optional<GooglePurchaseDetails> purchaseDetails(const std::string& sku) const = 0;
    // Uses up the owned purchase, so the SKU can be bought again; answered by consumeSucceeded or consumeError.
    virtual void consume(const std::string& sku) = 0;
};

} // namespace platform
