#pragma once

#include "platform/store/GooglePlayBilling.h"
#include "platform/store/InMemoryStore.h"

#include <map>
#include <memory>
#include <string>

namespace platform {

// Google Play billing held in memory, for tests: it knows the SKUs a test adds, answers each purchase as the next
// queued answer says (approve unless set) and keeps each purchase owned until it is consumed, so buying it again
// answers alreadyOwned. The calls are logged.
class InMemoryGooglePlay final : public GooglePlayBilling, public InMemoryStore<GooglePlayBilling::Listener> {
public:
    void addProduct(const std::string& sku, const std::string& priceText);
    // Whether the next connections, restores or consumes fail.
    bool failConnect = false;
    bool failRestore = false;
    bool failConsume = false;

    void setListener(Listener* listener) override;
    void connect(const std::string& licenceKey) override;
    void restore(const std::optional<std::vector<std::string>>& skus = std::nullopt) override;
    std::optional<std::string> skuDetails(const std::string& sku) const override;
    void purchase(const std::string& sku, const std::string& type) override;
    std::optional<GooglePurchaseDetails> purchaseDetails(const std::string& sku) const override;
    void consume(const std::string& sku) override;

    // What the store holds as owned (bought, not consumed), by SKU.
    const std::map<std::string, GooglePurchaseDetails>& owned() const { return owned_; }

private:
    bool connected_ = false;
    std::map<std::string, std::string> products_;
    // What the app has loaded: price texts and purchases.
    std::map<std::string, std::string> details_;
    std::map<std::string, GooglePurchaseDetails> loaded_;
    std::map<std::string, GooglePurchaseDetails> owned_;
    int nextOrder_ = 1;
};

} // namespace platform
