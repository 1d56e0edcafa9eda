#pragma once

#include "platform/store/GooglePlayBilling.h"
#include "platform/store/StandinStore.h"

#include <map>

namespace platform {

// Google Play billing over the store stand-in: a purchase of an SKU that is not owned shows the payment sheet, and
// only Buy sends it to the store. The store keeps each purchase owned until it is consumed.
class StandinGooglePlay final : public GooglePlayBilling, private StandinStore<GooglePlayBilling::Listener> {
public:
    void setListener(Listener* listener) override { listener_ = listener; }
    void connect(const std::string& licenceKey) override;
    void restore(const std::optional<std::vector<std::string>>& skus = std::nullopt) override;
    std::optional<std::string> skuDetails(const std::string& sku) const override;
    void purchase(const std::string& sku, const std::string& type) override;
    std::optional<GooglePurchaseDetails> purchaseDetails(const std::string& sku) const override;
    void consume(const std::string& sku) override;

    // A purchase as the stand-in writes it ({"orderId", "purchaseTime", "sku", "purchaseState", "data"}).
    static GooglePurchaseDetails purchaseOf(const nlohmann::json& record);

private:
    // Takes in a restore's answer: the owned purchases and the price texts.
    void load(const nlohmann::json& answer);
    void refuse(const std::string& sku, const std::string& error);
    void buy(const std::string& sku, const std::string& type);

    bool connected_ = false;
    std::map<std::string, std::string> prices_;
    std::map<std::string, GooglePurchaseDetails> purchases_;
};

} // namespace platform
