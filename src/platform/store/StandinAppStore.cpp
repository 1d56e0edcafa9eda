/*
 * Turns App Store calls into posts to the store and reports nearly everything as transactions
 * through updatedTransactions. A payment is announced as started, its product looked up, the sheet
 * shown, and only then is the payment posted. Failures before that point are transactions made by
 * failed, with no id, which finishTransaction therefore ignores. Setting a listener fetches the
 * queue of unfinished transactions, and finishTransaction takes one off it.
 */
#include "platform/store/StandinAppStore.h"

#include "platform/core/Log.h"

namespace platform {

using storejson::records;
using storejson::text;

// Missing fields read as 0 or empty text, so a partial record still gives a transaction.
AppStoreTransaction StandinAppStore::transactionOf(const nlohmann::json& record) {
    AppStoreTransaction t;
    t.state = static_cast<int>(storejson::number(record, "state"));
    t.transactionId = text(record, "transactionId");
    t.productId = text(record, "productId");
    t.receipt = text(record, "receipt");
    // Only one level is read: an "original" inside the original is ignored.
    if (auto it = record.find("original"); it != record.end() && it->is_object()) {
        auto original = std::make_shared<AppStoreTransaction>();
        original->state = static_cast<int>(storejson::number(*it, "state"));
        original->transactionId = text(*it, "transactionId");
        original->productId = text(*it, "productId");
        original->receipt = text(*it, "receipt");
        t.original = std::move(original);
    }
    return t;
}

// Reports at once, so it is called from answers and the sheet's choice, not from inside addPayment
// itself.
void StandinAppStore::failed(const std::string& productId, const std::string& error) {
    AppStoreTransaction t;
    t.state = AppStoreTransaction::Failed;
    t.productId = productId;
    t.error = error;
    tell([t](Listener& l) { l.updatedTransactions({t}); });
}

void StandinAppStore::setListener(Listener* listener) {
    listener_ = listener;
    // Clearing the listener asks for nothing. An answer still under way is also dropped, as tell
    // looks at listener_ when it reports.
    if (listener == nullptr) {
        return;
    }
    ask("apple/queue", nlohmann::json::object(), [this](const std::optional<nlohmann::json>& answer) {
        std::vector<AppStoreTransaction> queued;
        // A lost answer becomes a null JSON, in which records finds no entries, so it ends like an
        // empty queue.
        for (const auto& record : records(answer.value_or(nlohmann::json()), "transactions")) {
            queued.push_back(transactionOf(record));
        }
        if (!queued.empty()) {
            tell([&](Listener& l) { l.updatedTransactions(queued); });
        }
    });
}

void StandinAppStore::requestProducts(const std::vector<std::string>& productIds) {
    ask("apple/products", {{"ids", productIds}}, [this](const std::optional<nlohmann::json>& answer) {
        if (!answer) {
            return;
        }
        std::vector<AppStoreProduct> products;
        for (const auto& record : records(*answer, "products")) {
            // The price stays a number beside its locale here, whereas the sheet in addPayment
            // shows the ready-made "priceText".
            products.push_back(
                {text(record, "identifier"), storejson::number(record, "price"), text(record, "priceLocale")});
        }
        tell([&](Listener& l) { l.productsReceived(products); });
    });
}

void StandinAppStore::addPayment(const std::string& productId, int quantity) {
    AppStoreTransaction started;
    started.productId = productId;
    // Reported on a later turn, so the listener is not called back before addPayment has returned;
    // the transaction is copied because the local one is gone by then.
    tellLater([started](Listener& l) { l.updatedTransactions({started}); });
    ask("apple/products", {{"ids", {productId}}},
        [this, productId, quantity](const std::optional<nlohmann::json>& found) {
            if (!found) {
                return failed(productId, "network connection lost");
            }
            const auto products = records(*found, "products");
            // The request named a single id, so an empty list means that the store does not know
            // it.
            if (products.empty()) {
                return failed(productId, "unknown product");
            }
            // The texts are copied into the offer, since the answer does not outlast this callback
            // but the sheet does.
            offer({"App Store", text(products[0], "title"), text(products[0], "priceText")}, [this, productId,
                                                                                              quantity](bool buy) {
                if (!buy) {
                    return failed(productId, "cancelled");
                }
                // From here the store may have taken the payment, so a lost answer is no longer
                // reported as failed, as it was for the product lookup.
                ask("apple/pay", {{"productId", productId}, {"quantity", quantity}},
                    [this, productId](const std::optional<nlohmann::json>& answer) {
                        // A lost answer: the store has the payment and reports it when the app starts again.
                        if (!answer) {
                            Log::warning("The App Store's answer to the payment of {} was lost", productId);
                            return;
                        }
                        const std::string outcome = text(*answer, "outcome");
                        if (outcome == "purchased") {
                            // A missing "transaction" falls back to an empty record. Calling value
                            // needs a JSON object, which StoreLink::post ensures for every answer
                            // it passes on.
                            const auto bought = transactionOf(answer->value("transaction", nlohmann::json::object()));
                            tell([&](Listener& l) { l.updatedTransactions({bought}); });
                        } else if (outcome == "failed") {
                            failed(productId, text(*answer, "error"));
                        }
                    });
            });
        });
}

void StandinAppStore::restoreCompletedTransactions() {
    ask("apple/restore", nlohmann::json::object(), [this](const std::optional<nlohmann::json>& answer) {
        if (!answer) {
            return tell([](Listener& l) { l.restoreFailed("network connection lost"); });
        }
        std::vector<AppStoreTransaction> restored;
        for (const auto& record : records(*answer, "transactions")) {
            restored.push_back(transactionOf(record));
        }
        // With nothing to restore the first report is skipped, but restoreCompleted still follows;
        // otherwise the transactions come before it, so completion means that they have been
        // delivered.
        if (!restored.empty()) {
            tell([&](Listener& l) { l.updatedTransactions(restored); });
        }
        tell([](Listener& l) { l.restoreCompleted(); });
    });
}

void StandinAppStore::finishTransaction(const std::string& transactionId) {
    // A payment that failed before the store had it has no id, and nothing to take off the queue.
    if (transactionId.empty()) {
        return;
    }
    ask("apple/finish", {{"transactionId", transactionId}},
        [this, transactionId](const std::optional<nlohmann::json>& answer) {
            if (!answer) {
                return;
            }
            // Only the id is filled in, so a listener must match the removed transaction by that.
            AppStoreTransaction removed;
            removed.transactionId = transactionId;
            tell([&](Listener& l) { l.removedTransactions({removed}); });
        });
}

} // namespace platform
