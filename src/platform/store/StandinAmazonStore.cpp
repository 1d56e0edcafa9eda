/*
 * Answers the Amazon purchasing calls by posting to the store and turning each JSON answer into a
 * listener call. A purchase is a chain: look the item up, fetch the receipts held, show the
 * payment sheet, then post the purchase from buy. Each step starts in the callback of the one
 * before and ends the chain with a report if it fails. create asks for the user, and restores made
 * meanwhile wait in afterUser_ until that answer or its failure arrives.
 */
#include "platform/store/StandinAmazonStore.h"

#include "platform/core/Log.h"

#include <utility>

namespace platform {

using storejson::records;
using storejson::text;

namespace {

// Keeps the answer's order; a missing list gives an empty vector.
std::vector<AmazonReceipt> receiptsOf(const nlohmann::json& answer) {
    std::vector<AmazonReceipt> out;
    for (const auto& record : records(answer, "receipts")) {
        out.push_back(StandinAmazonStore::receiptOf(record));
    }
    return out;
}

} // namespace

// The values follow the field order of AmazonReceipt. A missing date reads as 0 and a missing text
// as empty.
AmazonReceipt StandinAmazonStore::receiptOf(const nlohmann::json& record) {
    return {text(record, "sku"), text(record, "type"), text(record, "purchaseToken"),
            static_cast<std::int64_t>(storejson::number(record, "subscriptionStartDate")),
            static_cast<std::int64_t>(storejson::number(record, "subscriptionEndDate"))};
}

void StandinAmazonStore::create() {
    userPending_ = true;
    ask("amazon/user", nlohmann::json::object(), [this](const std::optional<nlohmann::json>& answer) {
        // Cleared before the waiting calls run, or restoreTransactions would only queue itself
        // again.
        userPending_ = false;
        // Taken out of the member first, so a call queued during the loop below goes into a fresh
        // list and does not disturb the iteration.
        const auto waiting = std::exchange(afterUser_, {});
        if (!answer) {
            Log::warning("The Amazon Appstore did not answer its start");
        } else {
            // Set before the report, so a listener that reads currentUserId inside
            // serviceAvailable gets the new id.
            userId_ = text(*answer, "userId");
            const bool sandbox = storejson::flag(*answer, "sandbox");
            tell([sandbox](Listener& l) { l.serviceAvailable(sandbox); });
        }
        // Run after a failed start too, so a waiting restore still gets its own result.
        for (const auto& then : waiting) {
            then();
        }
    });
}

void StandinAmazonStore::loadItemData(const std::vector<std::string>& skus) {
    ask("amazon/items", {{"skus", skus}}, [this](const std::optional<nlohmann::json>& answer) {
        if (!answer) {
            return tell([](Listener& l) { l.itemDataFailed("network connection lost"); });
        }
        std::vector<AmazonItem> items;
        for (const auto& record : records(*answer, "items")) {
            items.push_back({text(record, "sku"), text(record, "price")});
        }
        tell([&](Listener& l) { l.itemDataLoaded(items); });
    });
}

void StandinAmazonStore::purchaseItem(const std::string& sku) {
    ask("amazon/items", {{"skus", {sku}}}, [this, sku](const std::optional<nlohmann::json>& known) {
        if (!known) {
            return tell([&](Listener& l) { l.purchaseFailed(sku); });
        }
        const auto items = records(*known, "items");
        // The store leaves out a SKU it does not know, so an empty list means an invalid one,
        // unlike a lost answer, which is a failed purchase.
        if (items.empty()) {
            return tell([&](Listener& l) { l.skuInvalid(sku); });
        }
        // Copied out because the answer is only borrowed for this callback, while the sheet is
        // shown from a later one.
        const std::string price = text(items[0], "price");
        const std::string title = text(items[0], "title");
        ask("amazon/restore", nlohmann::json::object(),
            [this, sku, title, price](const std::optional<nlohmann::json>& held) {
                if (!held) {
                    return tell([&](Listener& l) { l.purchaseFailed(sku); });
                }
                for (const auto& receipt : receiptsOf(*held)) {
                    // A consumable waiting for its fulfilment does not stop another purchase.
                    if (receipt.sku == sku && receipt.type == "ENTITLED") {
                        return tell([&](Listener& l) { l.alreadyEntitled(sku); });
                    }
                }
                offer({"Amazon Appstore", title.empty() ? sku : title, price}, [this, sku](bool buy) {
                    if (buy) {
                        this->buy(sku);
                    } else {
                        // Cancel is reported by the same call as a failure; the listener cannot
                        // tell them apart.
                        tell([&](Listener& l) { l.purchaseFailed(sku); });
                    }
                });
            });
    });
}

void StandinAmazonStore::buy(const std::string& sku) {
    ask("amazon/purchase", {{"sku", sku}}, [this, sku](const std::optional<nlohmann::json>& answer) {
        // A lost answer takes the same path as the store's own "failed".
        const std::string outcome = answer ? text(*answer, "outcome") : "failed";
        if (outcome == "succeeded") {
            const auto receipts = receiptsOf(*answer);
            tell([&](Listener& l) { l.purchaseSucceeded(sku, receipts); });
        } else if (outcome == "failed") {
            tell([&](Listener& l) { l.purchaseFailed(sku); });
        } else if (outcome == "invalid") {
            tell([&](Listener& l) { l.skuInvalid(sku); });
        } else if (outcome == "entitled") {
            tell([&](Listener& l) { l.alreadyEntitled(sku); });
        }
    });
}

void StandinAmazonStore::restoreTransactions() {
    if (userPending_) {
        // Calls the whole method again, by which time the flag is down and the request goes out.
        afterUser_.push_back([this] { restoreTransactions(); });
        return;
    }
    ask("amazon/restore", nlohmann::json::object(), [this](const std::optional<nlohmann::json>& answer) {
        if (!answer) {
            return tell([](Listener& l) { l.purchasesUpdateFailed("network connection lost"); });
        }
        // An empty list is reported too, so the listener learns that the restore has ended.
        const auto receipts = receiptsOf(*answer);
        tell([&](Listener& l) { l.purchasesUpdated(receipts); });
    });
}

void StandinAmazonStore::notifyFulfillment(const std::string& purchaseToken) {
    ask("amazon/fulfill", {{"purchaseToken", purchaseToken}}, [](const std::optional<nlohmann::json>& answer) {
        // Not fulfilled, the receipt comes back with the next restore, which reports it again.
        if (!answer || !storejson::flag(*answer, "fulfilled")) {
            Log::warning("The Amazon Appstore did not take a fulfilment; the next restore gives the receipt again");
        }
    });
}

} // namespace platform
