#pragma once

#include "standin/StoreReceipts.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace standin {

class BoundedServer;
class Database;

// The stand-in for the three app stores (App Store, Google Play, Amazon Appstore), which the app's store layers
// call. It keeps what a store keeps outside the app, in the stand-in's database: its products with a price per
// storefront (table `store_products`; the game's plix packs, priced by their tier, unless a test set them), and
// every sale (`store_sales`: store, the device's store account, product, and whether it is still open: an App Store
// transaction not finished yet, a Google purchase not consumed yet, an Amazon entitlement). So an unfinished App
// Store transaction is in the queue again when the app starts again, a Google purchase stays owned until consumed
// and an Amazon restore gives back the entitled receipts. Every receipt is signed (StoreReceipts); the bank stand-in
// checks it against `sale`.
//
// Client routes (POST, JSON bodies, each with "account": the device's store account, [A-Za-z0-9._@-]{1,64}, and
// where prices matter "storefront", a country code, "US" unless given):
//
//     /store/apple/products {"ids"} -> {"products": [{"identifier", "title", "price", "priceLocale", "priceText"}]}
//     /store/apple/pay {"productId", "quantity"} -> {"outcome": "purchased", "transaction"} | {"outcome": "failed",
//         "error"} | {"outcome": "silent"}; a lost answer is a 502 after the sale is made
//     /store/apple/queue {} -> {"transactions": [the unfinished purchases]}
//     /store/apple/finish {"transactionId"} -> {"finished": bool}
//     /store/apple/restore {} -> {"transactions": [finished non-consumables, restored]}
//     /store/apple/verifyReceipt, /store/apple/sandbox/verifyReceipt {"receipt-data"} -> {"status", "receipt"}
//         (0 good; 21002 not a receipt; 21003 not ours; 21007 a sandbox receipt sent to production; 21008 the other
//         way round); no account
//     /store/google/connect {"licenceKey"} -> {"connected": true} (400 for an empty key)
//     /store/google/restore {"skus"?} -> {"purchases": [owned], "details": {sku: price text}, "titles": {sku: title}}
//     /store/google/purchase {"sku", "type"} -> {"outcome": "purchased" | "owned", "purchase"} | {"outcome": "error",
//         "error"} | {"outcome": "silent"}; lost: 502
//     /store/google/consume {"sku"} -> {"consumed": bool, "error"?}
//     /store/amazon/user {} -> {"userId", "sandbox"}
//     /store/amazon/items {"skus"} -> {"items": [{"sku", "title", "price"}]}
//     /store/amazon/purchase {"sku"} -> {"outcome": "succeeded", "receipts"} | {"outcome": "failed" | "invalid" |
//         "entitled" | "silent"}; lost: 502
//     /store/amazon/restore {} -> {"receipts": [the entitlements and the consumables not fulfilled]}
//     /store/amazon/fulfill {"purchaseToken"} -> {"fulfilled": true} (false: no consumable waits under it)
//
// Google Play knows products by their lower-cased ids. Transactions are {"transactionId", "productId", "receipt",
// "state"}, purchases {"orderId", "purchaseTime", "sku", "purchaseState", "data"}, Amazon receipts {"sku", "type",
// "purchaseToken", "subscriptionStartDate", "subscriptionEndDate"}.
//
// Control routes: POST /_control/store/next {"answer": "approve" | "cancel" | "fail" | "silent" | "lost", "store"?
// ("apple", "google", "amazon"; any when absent), "times"?} queues what the next payments do (approve once the
// queue is empty), DELETE /_control/store/next empties it; POST /_control/store/products {"id", "kind"
// ("consumable" | "entitled"), "title"?, "prices": {storefront: {"price", "locale", "text"}}}; POST
// /_control/store/settings
// {"sandbox"}; GET /_control/store/sales.
class StoreStandin {
public:
    using Packs = std::function<nlohmann::json()>;
    using Clock = std::function<std::int64_t()>;

    // A sale as the store keeps it.
    struct Sale {
        std::int64_t id = 0;
        std::string store;
        std::string account;
        std::string product;
        bool open = true;
        bool sandbox = false;
    };

    // `packs`: the game's plix packs (the defines' "_PLIX_PALLIER"), the default products; `licenceKey`: the
    // app's Google Play licence key, which billing's connection must name.
    StoreStandin(Database& db, const StoreReceipts& receipts, Packs packs, Clock now, std::string licenceKey);

    // Answers one client route (the path below "/store/"); throws HttpError for a bad request.
    nlohmann::json serve(std::string_view route, std::string_view body);
    static bool isRoute(std::string_view route);

    void registerControl(BoundedServer& server);
    void clear();

    std::optional<Sale> sale(std::int64_t id);
    // The public id of a sale in its store: the App Store transaction id, the Google order id, the Amazon token.
    std::string publicId(const Sale& sale) const;
    // The sale an App Store transaction id or a Google order id names.
    static std::optional<std::int64_t> saleId(std::string_view store, std::string_view publicId);
    static std::string amazonUser(std::string_view account) { return "amzn1.account." + std::string(account); }

    // Raised when the answer of a payment is lost on the way: the route answers 502.
    struct LostAnswer {};

private:
    struct Price {
        double price = 0;
        std::string locale;
        std::string text;
    };
    struct Product {
        std::string id;
        bool entitled = false;
        nlohmann::json prices;
        // What the payment sheet names it by: the pack's name, or the id.
        std::string title;
    };

    std::optional<Product> product(std::string_view id, bool anyCase);
    std::optional<Price> price(const Product& product, std::string_view storefront);
    std::string takeAnswer(std::string_view store);
    Sale sell(std::string_view store, std::string_view account, const Product& product);
    // Applies the next payment answer: nothing once `sold` is made, else the answer that ends the payment
    // (`refused(cancelled)` for a cancelled or refused one). A lost answer throws LostAnswer after the sale.
    std::optional<nlohmann::json> charge(std::string_view store, std::string_view account, const Product& product,
                                         Sale& sold, const std::function<nlohmann::json(bool cancelled)>& refused);

    nlohmann::json appleTransaction(const Sale& sale, int state);
    nlohmann::json googlePurchase(const Sale& sale);
    nlohmann::json amazonReceipt(const Sale& sale, const Product& product) const;
    std::vector<Sale> sales(std::string_view store, std::string_view account, bool openOnly);

    nlohmann::json apple(std::string_view what, const nlohmann::json& body, const std::string& account);
    nlohmann::json google(std::string_view what, const nlohmann::json& body, const std::string& account);
    nlohmann::json amazon(std::string_view what, const nlohmann::json& body, const std::string& account);
    nlohmann::json verifyReceipt(const nlohmann::json& body, bool sandboxEndpoint);

    Database& db_;
    const StoreReceipts& receipts_;
    Packs packs_;
    Clock now_;
    std::string licenceKey_;
    std::mutex mutex_;
    struct Queued {
        std::string store;
        std::string answer;
    };
    std::deque<Queued> answers_;
    bool sandbox_ = false;
};

} // namespace standin
