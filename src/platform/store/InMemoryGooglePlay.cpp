/*
 * Keeps what the store holds apart from what the app has loaded: purchase and consume change
 * owned_, while purchaseDetails reads loaded_ and skuDetails reads details_. A restore brings the
 * loaded side up to date, and is one way a purchase lost to the network comes to light. A connect
 * has to succeed before restore or purchase can; answers go to the listener on a later turn.
 */
#include "platform/store/InMemoryGooglePlay.h"

#include "platform/time/Loop.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace platform {

void InMemoryGooglePlay::addProduct(const std::string& sku, const std::string& priceText) {
    products_[sku] = priceText;
}

void InMemoryGooglePlay::setListener(Listener* listener) {
    called("setListener", {listener != nullptr});
    listener_ = listener;
}

void InMemoryGooglePlay::connect(const std::string& licenceKey) {
    called("connect", {licenceKey});
    if (licenceKey.empty() || failConnect) {
        report([](Listener& l) { l.connectionError("billing unavailable"); });
        return;
    }
    // Set during the call, so a restore or purchase made before the connected report already
    // works.
    connected_ = true;
    report([](Listener& l) { l.connected(); });
}

void InMemoryGooglePlay::restore(const std::optional<std::vector<std::string>>& skus) {
    called("restore", {skus ? nlohmann::json(*skus) : nlohmann::json()});
    if (!connected_ || failRestore) {
        std::string error = connected_ ? "restore failed" : "not connected";
        report([error](Listener& l) { l.restoreError(error); });
        return;
    }
    // Replaces the whole set, so purchases consumed since the last load drop out; the price
    // details below are only added to.
    loaded_ = owned_;
    for (const auto& sku : skus.value_or(std::vector<std::string>{})) {
        if (auto it = products_.find(sku); it != products_.end()) {
            details_[sku] = it->second;
        }
    }
    report([](Listener& l) { l.restoreSucceeded(); });
}

std::optional<std::string> InMemoryGooglePlay::skuDetails(const std::string& sku) const {
    if (auto it = details_.find(sku); it != details_.end()) {
        return it->second;
    }
    return std::nullopt;
}

void InMemoryGooglePlay::purchase(const std::string& sku, const std::string& type) {
    called("purchase", {sku, type});
    auto refuse = [this, &sku](const std::string& error) {
        // The SKU and the error are copied, because the report runs after this call has returned.
        report([sku, error](Listener& l) { l.purchaseError(sku, error); });
    };
    if (!connected_) {
        return refuse("not connected");
    }
    if (type != "inapp" || !products_.contains(sku)) {
        return refuse("item unavailable");
    }
    if (owned_.contains(sku)) {
        // Loads the purchase, so purchaseDetails can answer for it even without a restore.
        loaded_[sku] = owned_[sku];
        report([sku](Listener& l) { l.alreadyOwned(sku); });
        return;
    }
    // Reached only by a purchase that could go through, so the refusals above use up no queued
    // answer.
    PaymentAnswer answer = takePaymentAnswer();
    if (answer == PaymentAnswer::Cancel) {
        return refuse("user cancelled");
    }
    if (answer == PaymentAnswer::Fail) {
        return refuse("payment declined");
    }
    if (answer == PaymentAnswer::NoAnswer) {
        return;
    }
    GooglePurchaseDetails bought;
    // In a new store the first order is "GPA.0000-1", and the token in its data is
    // "token-GPA.0000-1".
    bought.orderId = "GPA.0000-" + std::to_string(nextOrder_++);
    bought.purchaseTime = std::to_string(static_cast<long long>(std::llround(Loop::current().now())));
    bought.sku = sku;
    bought.data = nlohmann::json{{"orderId", bought.orderId},
                                 {"productId", sku},
                                 {"purchaseTime", bought.purchaseTime},
                                 {"purchaseState", 0},
                                 {"purchaseToken", "token-" + bought.orderId}}
                      .dump();
    owned_[sku] = bought;
    if (answer == PaymentAnswer::NetworkLoss) {
        // Charged and owned, but the app hears only an error; the purchase shows in the next restore.
        return refuse("network connection lost");
    }
    loaded_[sku] = bought;
    report([sku](Listener& l) { l.purchaseSucceeded(sku); });
}

std::optional<GooglePurchaseDetails> InMemoryGooglePlay::purchaseDetails(const std::string& sku) const {
    if (auto it = loaded_.find(sku); it != loaded_.end()) {
        return it->second;
    }
    return std::nullopt;
}

void InMemoryGooglePlay::consume(const std::string& sku) {
    called("consume", {sku});
    // failConsume is tested first, so a forced failure leaves the purchase owned; erase returning
    // 0 means there was none. loaded_ is left alone, so purchaseDetails still gives a loaded
    // purchase until the next successful restore.
    if (failConsume || owned_.erase(sku) == 0) {
        std::string error = failConsume ? "consume failed" : "not owned";
        report([sku, error](Listener& l) { l.consumeError(sku, error); });
        return;
    }
    report([sku](Listener& l) { l.consumeSucceeded(sku); });
}

} // namespace platform
