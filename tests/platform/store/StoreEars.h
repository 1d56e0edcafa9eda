#pragma once

#include "platform/store/AmazonPurchasing.h"
#include "platform/store/AppStoreService.h"
#include "platform/store/GooglePlayBilling.h"

#include <string>
#include <vector>

namespace storetest {

// What a store's listener heard: one line per report, in order, and the records of the last reports.
struct AppStoreEars : platform::AppStoreService::Listener {
    std::vector<std::string> heard;
    std::vector<platform::AppStoreTransaction> updates; // every transaction of every update
    std::vector<platform::AppStoreTransaction> last;    // those of the last update
    std::vector<std::string> removed;
    std::vector<platform::AppStoreProduct> products;

    void updatedTransactions(const std::vector<platform::AppStoreTransaction>& ts) override {
        last = ts;
        updates.insert(updates.end(), ts.begin(), ts.end());
        for (const auto& t : ts) {
            heard.push_back("updated " + std::to_string(t.state) + " " + t.productId +
                            (t.error.empty() ? "" : " " + t.error));
        }
    }
    void restoreCompleted() override { heard.emplace_back("restoreCompleted"); }
    void restoreFailed(const std::string& e) override { heard.push_back("restoreFailed " + e); }
    void removedTransactions(const std::vector<platform::AppStoreTransaction>& ts) override {
        for (const auto& t : ts) {
            removed.push_back(t.transactionId);
            heard.push_back("removed " + t.transactionId);
        }
    }
    void productsReceived(const std::vector<platform::AppStoreProduct>& ps) override {
        products = ps;
        for (const auto& p : ps) {
            heard.push_back("product " + p.identifier + " " + p.priceLocale);
        }
    }
};

struct GoogleEars : platform::GooglePlayBilling::Listener {
    std::vector<std::string> heard;
    void connected() override { heard.emplace_back("connected"); }
    void connectionError(const std::string& e) override { heard.push_back("connectionError " + e); }
    void restoreSucceeded() override { heard.emplace_back("restored"); }
    void restoreError(const std::string& e) override { heard.push_back("restoreError " + e); }
    void purchaseSucceeded(const std::string& sku) override { heard.push_back("bought " + sku); }
    void alreadyOwned(const std::string& sku) override { heard.push_back("owned " + sku); }
    void purchaseError(const std::string& sku, const std::string& e) override {
        heard.push_back("purchaseError " + sku + " " + e);
    }
    void consumeSucceeded(const std::string& sku) override { heard.push_back("consumed " + sku); }
    void consumeError(const std::string& sku, const std::string& e) override {
        heard.push_back("consumeError " + sku + " " + e);
    }
};

struct AmazonEars : platform::AmazonPurchasing::Listener {
    std::vector<std::string> heard;
    std::vector<platform::AmazonReceipt> receipts; // those of the last purchase or update
    void serviceAvailable(bool sandbox) override { heard.push_back(sandbox ? "sandbox" : "live"); }
    void itemDataLoaded(const std::vector<platform::AmazonItem>& items) override {
        for (const auto& i : items) {
            heard.push_back("item " + i.sku + " " + i.price);
        }
    }
    void itemDataFailed(const std::string& e) override { heard.push_back("itemDataFailed " + e); }
    void purchaseSucceeded(const std::string& sku, const std::vector<platform::AmazonReceipt>& rs) override {
        heard.push_back("bought " + sku);
        receipts = rs;
    }
    void purchaseFailed(const std::string& sku) override { heard.push_back("failed " + sku); }
    void skuInvalid(const std::string& sku) override { heard.push_back("invalid " + sku); }
    void alreadyEntitled(const std::string& sku) override { heard.push_back("entitled " + sku); }
    void purchasesUpdated(const std::vector<platform::AmazonReceipt>& rs) override {
        heard.push_back("updated " + std::to_string(rs.size()));
        receipts = rs;
    }
    void purchasesUpdateFailed(const std::string& e) override { heard.push_back("updateFailed " + e); }
};

} // namespace storetest
