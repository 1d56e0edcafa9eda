/*
 * Serves Google Play billing calls from the store's answers and keeps what they say in two maps,
 * prices and purchases by SKU, which skuDetails and purchaseDetails read without a request.
 * connect has to succeed before restore or purchase will post. A purchase first refreshes the
 * maps, then shows the sheet, and buy posts the order. The maps are filled before the listener is
 * told, so it can read them from inside its report.
 */
#include "platform/store/StandinGooglePlay.h"

#include <algorithm>

namespace platform {

using storejson::records;
using storejson::text;

// The purchase time is read as text, so a numeric one would come out empty.
GooglePurchaseDetails StandinGooglePlay::purchaseOf(const nlohmann::json& record) {
    return {text(record, "orderId"), text(record, "purchaseTime"), text(record, "sku"),
            static_cast<int>(storejson::number(record, "purchaseState")), text(record, "data")};
}

void StandinGooglePlay::connect(const std::string& licenceKey) {
    ask("google/connect", {{"licenceKey", licenceKey}}, [this](const std::optional<nlohmann::json>& answer) {
        // Overwritten by each answer, so a failed reconnect closes restore and purchase again. A
        // lost answer and a refusal give the same error.
        connected_ = answer && storejson::flag(*answer, "connected");
        if (connected_) {
            tell([](Listener& l) { l.connected(); });
        } else {
            tell([](Listener& l) { l.connectionError("billing unavailable"); });
        }
    });
}

// Adds and overwrites but removes nothing: a SKU absent from this answer keeps its earlier entry.
void StandinGooglePlay::load(const nlohmann::json& answer) {
    for (const auto& record : records(answer, "purchases")) {
        auto details = purchaseOf(record);
        purchases_[details.sku] = details;
    }
    if (auto it = answer.find("details"); it != answer.end() && it->is_object()) {
        for (const auto& [sku, price] : it->items()) {
            if (price.is_string()) {
                prices_[sku] = price.get<std::string>();
            }
        }
    }
}

void StandinGooglePlay::restore(const std::optional<std::vector<std::string>>& skus) {
    if (!connected_) {
        return tellLater([](Listener& l) { l.restoreError("not connected"); });
    }
    nlohmann::json body = nlohmann::json::object();
    // Without a list the field is left out altogether, which differs from sending an empty list.
    if (skus) {
        body["skus"] = *skus;
    }
    ask("google/restore", body, [this](const std::optional<nlohmann::json>& answer) {
        if (!answer) {
            return tell([](Listener& l) { l.restoreError("network connection lost"); });
        }
        load(*answer);
        tell([](Listener& l) { l.restoreSucceeded(); });
    });
}

std::optional<std::string> StandinGooglePlay::skuDetails(const std::string& sku) const {
    if (auto it = prices_.find(sku); it != prices_.end()) {
        return it->second;
    }
    return std::nullopt;
}

std::optional<GooglePurchaseDetails> StandinGooglePlay::purchaseDetails(const std::string& sku) const {
    if (auto it = purchases_.find(sku); it != purchases_.end()) {
        return it->second;
    }
    return std::nullopt;
}

// Capturing by reference works because tell runs the report before it returns.
void StandinGooglePlay::refuse(const std::string& sku, const std::string& error) {
    tell([&](Listener& l) { l.purchaseError(sku, error); });
}

void StandinGooglePlay::purchase(const std::string& sku, const std::string& type) {
    if (!connected_) {
        // Told later and not through refuse, which would call the listener inside this call; the
        // SKU is copied because the reference may be gone by then.
        return tellLater([sku](Listener& l) { l.purchaseError(sku, "not connected"); });
    }
    // What the store knows of the SKU first: an owned one is not sold again, an unknown one not at all.
    ask("google/restore", {{"skus", {sku}}}, [this, sku, type](const std::optional<nlohmann::json>& known) {
        if (!known) {
            return refuse(sku, "network connection lost");
        }
        load(*known);
        // Judged by this answer and not by purchases_, which may still hold a SKU from an earlier
        // one.
        const bool owned = std::ranges::any_of(records(*known, "purchases"),
                                               [&](const nlohmann::json& p) { return text(p, "sku") == sku; });
        if (owned) {
            return tell([&](Listener& l) { l.alreadyOwned(sku); });
        }
        const auto price = skuDetails(sku);
        // The price may also come from an earlier restore, since load merges. Any type other than
        // "inapp" is refused here, before a sheet is shown.
        if (type != "inapp" || !price) {
            return refuse(sku, "item unavailable");
        }
        // Without a "titles" object the SKU stands in; with one that lacks this SKU the text is
        // empty, and the offer below then falls back to the SKU.
        auto titles = known->find("titles");
        const std::string title =
            titles != known->end() && titles->is_object() ? storejson::text(*titles, sku.c_str()) : sku;
        offer({"Google Play", title.empty() ? sku : title, *price}, [this, sku, type](bool buy) {
            if (buy) {
                this->buy(sku, type);
            } else {
                refuse(sku, "user cancelled");
            }
        });
    });
}

void StandinGooglePlay::buy(const std::string& sku, const std::string& type) {
    ask("google/purchase", {{"sku", sku}, {"type", type}}, [this, sku](const std::optional<nlohmann::json>& answer) {
        if (!answer) {
            return refuse(sku, "network connection lost");
        }
        const std::string outcome = text(*answer, "outcome");
        // An "owned" answer brings the purchase as well, so its details are stored even though
        // nothing was bought now.
        if (outcome == "purchased" || outcome == "owned") {
            // Filed under the SKU that was asked for, whatever the record says; a missing record
            // gives blank details.
            purchases_[sku] = purchaseOf(answer->value("purchase", nlohmann::json::object()));
        }
        if (outcome == "purchased") {
            tell([&](Listener& l) { l.purchaseSucceeded(sku); });
        } else if (outcome == "owned") {
            tell([&](Listener& l) { l.alreadyOwned(sku); });
        } else if (outcome == "error") {
            refuse(sku, text(*answer, "error"));
        }
    });
}

void StandinGooglePlay::consume(const std::string& sku) {
    ask("google/consume", {{"sku", sku}}, [this, sku](const std::optional<nlohmann::json>& answer) {
        if (answer && storejson::flag(*answer, "consumed")) {
            return tell([&](Listener& l) { l.consumeSucceeded(sku); });
        }
        // The store's own reason when it answered, which is empty if it gave none.
        const std::string error = answer ? text(*answer, "error") : "network connection lost";
        tell([&](Listener& l) { l.consumeError(sku, error); });
    });
}

} // namespace platform
