/*
 * Plays the Amazon store from its products, its entitlements and the consumables not yet
 * fulfilled. Changes to these happen during the call, while the answer goes through report and
 * reaches whichever listener is set when it falls due. A purchase files its receipt in one of the
 * two receipt lists; a restore reads both, and fulfilment takes receipts out of the consumable one
 * only.
 */
#include "platform/store/InMemoryAmazonStore.h"

#include <algorithm>

namespace platform {

void InMemoryAmazonStore::addProduct(const std::string& sku, const std::string& priceText, bool entitled) {
    products_[sku] = Product{priceText, entitled};
}

void InMemoryAmazonStore::create() {
    called("create");
    report([sandbox = sandbox](Listener& l) { l.serviceAvailable(sandbox); });
}

void InMemoryAmazonStore::setListener(Listener* listener) {
    called("setListener", {listener != nullptr});
    listener_ = listener;
}

void InMemoryAmazonStore::loadItemData(const std::vector<std::string>& skus) {
    called("loadItemData", {skus});
    if (failItemData) {
        report([](Listener& l) { l.itemDataFailed("item data unavailable"); });
        return;
    }
    // The items keep the order of the request, and a known SKU asked for twice is answered twice.
    std::vector<AmazonItem> items;
    for (const auto& sku : skus) {
        if (auto it = products_.find(sku); it != products_.end()) {
            items.push_back({sku, it->second.price});
        }
    }
    report([items](Listener& l) { l.itemDataLoaded(items); });
}

void InMemoryAmazonStore::purchaseItem(const std::string& sku) {
    called("purchaseItem", {sku});
    auto product = products_.find(sku);
    if (product == products_.end()) {
        report([sku](Listener& l) { l.skuInvalid(sku); });
        return;
    }
    // Checked before an answer is taken, so a refused purchase leaves the queued answers for the
    // next one.
    if (std::ranges::any_of(entitlements_, [&](const AmazonReceipt& r) { return r.sku == sku; })) {
        report([sku](Listener& l) { l.alreadyEntitled(sku); });
        return;
    }
    PaymentAnswer answer = takePaymentAnswer();
    if (answer == PaymentAnswer::NoAnswer) {
        return;
    }
    if (answer == PaymentAnswer::Cancel || answer == PaymentAnswer::Fail) {
        report([sku](Listener& l) { l.purchaseFailed(sku); });
        return;
    }
    AmazonReceipt receipt{sku, product->second.entitled ? "ENTITLED" : "CONSUMABLE",
                          "token-" + std::to_string(nextToken_++), 0, 0};
    (product->second.entitled ? entitlements_ : unfulfilled_).push_back(receipt);
    // The receipt is already filed by now, so the listener hears of a failure although the next
    // successful restore returns the purchase.
    if (answer == PaymentAnswer::NetworkLoss) {
        report([sku](Listener& l) { l.purchaseFailed(sku); });
        return;
    }
    report([sku, receipt](Listener& l) { l.purchaseSucceeded(sku, {receipt}); });
}

void InMemoryAmazonStore::restoreTransactions() {
    called("restoreTransactions");
    if (failRestore) {
        report([](Listener& l) { l.purchasesUpdateFailed("update failed"); });
        return;
    }
    std::vector<AmazonReceipt> receipts = entitlements_;
    receipts.insert(receipts.end(), unfulfilled_.begin(), unfulfilled_.end());
    report([receipts](Listener& l) { l.purchasesUpdated(receipts); });
}

void InMemoryAmazonStore::notifyFulfillment(const std::string& purchaseToken) {
    called("notifyFulfillment", {purchaseToken});
    // An unknown token, or that of an entitlement, removes nothing.
    std::erase_if(unfulfilled_, [&](const AmazonReceipt& r) { return r.purchaseToken == purchaseToken; });
}

} // namespace platform
