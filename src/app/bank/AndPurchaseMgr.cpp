/*
 * Sells through Google Play, picking up purchases from what the store reports as owned.
 * Connecting, a successful purchase and an already owned product all lead to a restore, whose
 * answer in restoreSucceeded passes owned purchases to handOn. With a player id they are reported
 * and consumed once the bank accepts; without one they are registered and consumed at once.
 * Purchases are requested by lower-case sku, and productOfSku leads back to the product. With an
 * empty licence key, buying and restoring use the base class.
 */
#include "app/bank/AndPurchaseMgr.h"

#include "app/bank/APurchasableProduct.h"
#include "app/bank/BankNotification.h"
#include "app/bank/IOSPriceTier.h"
#include "framework/core/LogMgr.h"
#include "framework/tools/system/DeviceInfo.h"
#include "platform/time/Loop.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace app {

namespace {

// The lambda takes an unsigned char because tolower has undefined behaviour for negative values
// other than EOF.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

} // namespace

AndPurchaseMgr::AndPurchaseMgr(ProductList products, int siteId, std::int64_t jid, PurchaseHandler onPurchased,
                               const nlohmann::json& extra)
    : APurchaseMgr_WithSQLLite(std::move(products), siteId, jid, std::move(onPurchased)),
      store_(platform::GooglePlayBilling::current()) {
    // extra may be null or another JSON kind; only an object with a text under this key sets
    // licenceKey_. Otherwise it stays empty and start does not connect.
    if (extra.is_object() && extra.contains("googleLicenceKey") && extra["googleLicenceKey"].is_string()) {
        licenceKey_ = extra["googleLicenceKey"].get<std::string>();
    }
}

AndPurchaseMgr::~AndPurchaseMgr() {
    if (store_ && !licenceKey_.empty()) {
        store_->setListener(nullptr);
    }
}

void AndPurchaseMgr::start() {
    APurchaseMgr_WithSQLLite::start();
    if (licenceKey_.empty()) {
        framework::LogMgr::logAlert(framework::LogMgr::ERROR,
                                    "ERROR : paramsSup should contains the Google licence key !");
        return;
    }
    // Filled before connecting, since connected passes skus_ to the store and restoreSucceeded
    // walks through it.
    for (const Product& product : products()) {
        skus_.push_back(lower(product->id_Loc));
    }
    subscribePurchaseHandler();
    store_->setListener(this);
    store_->connect(licenceKey_);
}

void AndPurchaseMgr::buyProduct(const std::string& productId, bool withTimeOut) {
    if (licenceKey_.empty()) {
        APurchaseMgr::buyProduct(productId, withTimeOut);
        return;
    }
    if (offline()) {
        dispatchAbortedNoInternet();
        return;
    }
    store_->purchase(lower(productId), "inapp");
    // Started only after the purchase was handed to the store, so a refusal for want of a link
    // starts no timer.
    if (withTimeOut) {
        launchTimer();
    }
}

void AndPurchaseMgr::restoreAllProducts(bool withTimeOut) {
    if (licenceKey_.empty()) {
        APurchaseMgr::restoreAllProducts(withTimeOut);
        return;
    }
    store_->restore();
}

std::string AndPurchaseMgr::getProductPrice(const std::string& productId) {
    if (auto found = prices_.find(lower(productId)); found != prices_.end()) {
        return found->second;
    }
    // Without a store price, one is made from the product's tier in dollars; an unknown id gives
    // an empty text.
    IOSPriceTier::forceCurrentCurrency("USD", "$");
    const Product product = getProductById(productId);
    return product ? IOSPriceTier::getPriceStringByTier(product->priceTier_Loc) : std::string();
}

void AndPurchaseMgr::registerTransaction(const std::string& orderId, const std::string& purchaseData,
                                         const Product& product) {
    notifyBank(BankNotification::GOOGLE_PATH, orderId, purchaseData, product,
               BankNotification::storeNotification(*product, jid, siteId, purchaseData,
                                                   {{"device", framework::DeviceInfo::ANDROID_DEVICE}}));
}

// The product's class plays no part here: each accepted purchase is consumed.
void AndPurchaseMgr::onBankAccepted(const Pending& accepted) {
    store_->consume(lower(accepted.productId));
}

void AndPurchaseMgr::connected() {
    store_->restore(skus_);
}

void AndPurchaseMgr::connectionError(const std::string& error) {
    framework::LogMgr::logAlert(framework::LogMgr::WARNING,
                                "AndPurchaseMgr - the billing service cannot be reached:", error);
}

// Consumes nothing itself: it asks for a restore, and the answer leads through restoreSucceeded
// and handOn to the report or the consume.
void AndPurchaseMgr::consumeProduct() {
    store_->restore();
}

void AndPurchaseMgr::restoreSucceeded() {
    // A sku without details keeps the price it had, if any.
    for (const std::string& sku : skus_) {
        if (std::optional<std::string> price = store_->skuDetails(sku)) {
            prices_[sku] = *price;
        }
    }
    // Every purchase the store holds as owned has not been accepted and consumed yet: it goes on again.
    for (const std::string& sku : skus_) {
        const std::optional<platform::GooglePurchaseDetails> details = store_->purchaseDetails(sku);
        // A sku without purchase details is skipped, and so is a purchase whose state is not 0.
        if (details && details->purchaseState == 0) {
            handOn(productOfSku(sku), *details);
        }
    }
}

void AndPurchaseMgr::handOn(const Product& product, const platform::GooglePurchaseDetails& details) {
    if (!product) {
        return;
    }
    if (jid != -1) {
        registerTransaction(details.orderId, details.data, product);
        return;
    }
    // Consumed last: if registering throws, the purchase is still owned at the store and a later
    // restore can bring it here again.
    registerBought(product, receiptRecord(details), "");
    store_->consume(details.sku);
}

void AndPurchaseMgr::restoreError(const std::string& error) {
    framework::LogMgr::logAlert(framework::LogMgr::WARNING, "AndPurchaseMgr - the restore failed:", error);
    dispatchEnd();
}

void AndPurchaseMgr::purchaseSucceeded(const std::string& /*sku*/) {
    consumeProduct();
}

void AndPurchaseMgr::alreadyOwned(const std::string& /*sku*/) {
    consumeProduct();
}

void AndPurchaseMgr::purchaseError(const std::string& sku, const std::string& error) {
    framework::LogMgr::logAlert(framework::LogMgr::WARNING, "AndPurchaseMgr - the purchase failed:", sku, error);
    dispatchEnd();
}

void AndPurchaseMgr::consumeSucceeded(const std::string& sku) {
    framework::LogMgr::log("AndPurchaseMgr - consumed", sku);
}

void AndPurchaseMgr::consumeError(const std::string& sku, const std::string& error) {
    framework::LogMgr::logAlert(framework::LogMgr::WARNING, "AndPurchaseMgr - the consume failed:", sku, error);
    dispatchEnd();
}

// Only the product's id is lowered, so sku must already be lower case: "pack_a" finds the id
// "Pack_A", but "Pack_A" finds nothing. If two ids differ only in case, the first in the list
// wins.
AndPurchaseMgr::Product AndPurchaseMgr::productOfSku(const std::string& sku) const {
    for (const Product& product : products()) {
        if (lower(product->id_Loc) == sku) {
            return product;
        }
    }
    return nullptr;
}

// unique_identifier joins the current milliseconds and the order id as text: 1000 and "A7" give
// "1000A7". It can differ between two records of one purchase, while the transaction fields keep
// the plain order id.
nlohmann::json AndPurchaseMgr::receiptRecord(const platform::GooglePurchaseDetails& details) {
    const std::string now = std::to_string(platform::Loop::current().clock().unixMillis());
    return {{"original_purchase_date_pst", details.purchaseTime},
            {"unique_identifier", now + details.orderId},
            {"original_transaction_id", details.orderId},
            {"bvrs", "0.0.0"},
            {"transaction_id", details.orderId},
            {"quantity", "1"},
            {"product_id", details.sku},
            {"item_id", "0"},
            {"purchase_date_ms", "0"},
            {"purchase_date", details.purchaseTime},
            {"original_purchase_date", details.purchaseTime},
            {"purchase_date_pst", details.purchaseTime},
            {"bid", "10"},
            {"original_purchase_date_ms", "0"}};
}

} // namespace app
