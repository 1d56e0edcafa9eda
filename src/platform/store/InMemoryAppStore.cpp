/*
 * Keeps each purchase as a transaction that moves from unfinished_ to finished_. addPayment stores
 * a purchase at once and reports it later; setListener reports what is still unfinished,
 * finishTransaction moves one across, and a restore makes fresh copies of finished
 * non-consumables. Purchases and restored copies draw their ids from one counter, so no two share
 * an id.
 */
#include "platform/store/InMemoryAppStore.h"

#include <algorithm>

namespace platform {

void InMemoryAppStore::addProduct(const std::string& id, double price, const std::string& priceLocale,
                                  bool consumable) {
    products_[id] = Product{{id, price, priceLocale}, consumable};
}

void InMemoryAppStore::setListener(Listener* listener) {
    called("setListener", {listener != nullptr});
    listener_ = listener;
    auto pending = unfinished();
    // The list is a snapshot: a transaction finished before the report falls due is still in it.
    if (listener != nullptr && !pending.empty()) {
        report([pending](Listener& l) { l.updatedTransactions(pending); });
    }
}

void InMemoryAppStore::requestProducts(const std::vector<std::string>& productIds) {
    called("requestProducts", {productIds});
    std::vector<AppStoreProduct> known;
    for (const auto& id : productIds) {
        if (auto it = products_.find(id); it != products_.end()) {
            known.push_back(it->second.description);
        }
    }
    report([known](Listener& l) { l.productsReceived(known); });
}

AppStoreTransaction InMemoryAppStore::newPurchase(const std::string& productId) {
    AppStoreTransaction t;
    t.state = AppStoreTransaction::Purchased;
    // In a new store, the first purchase of a product "gems" gets id 1000 and the receipt
    // "receipt:1000:gems".
    t.transactionId = std::to_string(nextId_++);
    t.productId = productId;
    t.receipt = "receipt:" + t.transactionId + ":" + productId;
    return t;
}

void InMemoryAppStore::addPayment(const std::string& productId, int quantity) {
    called("addPayment", {productId, quantity});
    // Taken before the product check, so a payment for an unknown product uses up a queued answer
    // too.
    PaymentAnswer answer = takePaymentAnswer();
    // The state stays at its default, Purchasing, and the id stays empty. The failed copy below
    // has no id either, so there is nothing to finish for it.
    AppStoreTransaction started;
    started.productId = productId;
    report([started](Listener& l) { l.updatedTransactions({started}); });

    AppStoreTransaction failed = started;
    failed.state = AppStoreTransaction::Failed;
    if (!products_.contains(productId)) {
        failed.error = "unknown product";
        report([failed](Listener& l) { l.updatedTransactions({failed}); });
        return;
    }
    switch (answer) {
    case PaymentAnswer::Approve: {
        auto bought = newPurchase(productId);
        unfinished_[bought.transactionId] = bought;
        report([bought](Listener& l) { l.updatedTransactions({bought}); });
        break;
    }
    case PaymentAnswer::NetworkLoss: {
        // Charged, but the app only hears of it from the next listener.
        auto bought = newPurchase(productId);
        unfinished_[bought.transactionId] = bought;
        break;
    }
    case PaymentAnswer::Cancel:
        failed.error = "cancelled";
        report([failed](Listener& l) { l.updatedTransactions({failed}); });
        break;
    case PaymentAnswer::Fail:
        failed.error = "payment declined";
        report([failed](Listener& l) { l.updatedTransactions({failed}); });
        break;
    case PaymentAnswer::NoAnswer:
        break;
    }
}

void InMemoryAppStore::restoreCompletedTransactions() {
    called("restoreCompletedTransactions");
    if (failRestore) {
        report([](Listener& l) { l.restoreFailed("restore failed"); });
        return;
    }
    std::vector<AppStoreTransaction> restored;
    for (const auto& t : finished_) {
        auto product = products_.find(t.productId);
        if (product == products_.end() || product->second.consumable) {
            continue;
        }
        // If purchase 1000 is finished and the next id is 1001, the copy is 1001 with 1000 as its
        // original, and it keeps the receipt text of 1000. It is stored nowhere, so each restore
        // gives new ids.
        AppStoreTransaction r = t;
        r.state = AppStoreTransaction::Restored;
        r.transactionId = std::to_string(nextId_++);
        r.original = std::make_shared<const AppStoreTransaction>(t);
        restored.push_back(std::move(r));
    }
    if (!restored.empty()) {
        report([restored](Listener& l) { l.updatedTransactions(restored); });
    }
    report([](Listener& l) { l.restoreCompleted(); });
}

void InMemoryAppStore::finishTransaction(const std::string& transactionId) {
    called("finishTransaction", {transactionId});
    auto it = unfinished_.find(transactionId);
    if (it == unfinished_.end()) {
        return;
    }
    // Copied first, since erasing destroys the map entry and both the finished list and the later
    // report need it.
    auto done = it->second;
    unfinished_.erase(it);
    finished_.push_back(done);
    report([done](Listener& l) { l.removedTransactions({done}); });
}

std::vector<AppStoreTransaction> InMemoryAppStore::unfinished() const {
    std::vector<AppStoreTransaction> out;
    for (const auto& [id, t] : unfinished_) {
        out.push_back(t);
    }
    // The map orders ids as text, which would put "10000" before "9999"; comparing the numbers
    // gives the order of purchase. stoi can read the ids because they come from the counter.
    std::ranges::sort(
        out, [](const auto& a, const auto& b) { return std::stoi(a.transactionId) < std::stoi(b.transactionId); });
    return out;
}

} // namespace platform
