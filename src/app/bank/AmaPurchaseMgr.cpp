/*
 * Sells through the Amazon Appstore and fulfils a consumable only after its receipt was accepted
 * by the bank or registered locally. start connects the store and asks for item data and open
 * transactions; the answers arrive in the listener methods. New receipts and restored consumables
 * meet in handOn, which reports them when there is a player id and otherwise registers them at
 * once. While connected_ is false, buying and restoring fall back to the base class.
 */
#include "app/bank/AmaPurchaseMgr.h"

#include "app/bank/APurchasableProduct.h"
#include "app/bank/BankNotification.h"
#include "framework/core/LogMgr.h"
#include "framework/tools/system/DeviceInfo.h"
#include "platform/time/Loop.h"

#include <utility>

namespace app {

AmaPurchaseMgr::AmaPurchaseMgr(ProductList products, int siteId, std::int64_t jid, PurchaseHandler onPurchased)
    : APurchaseMgr_WithSQLLite(std::move(products), siteId, jid, std::move(onPurchased)),
      store_(platform::AmazonPurchasing::current()) {}

// The store was given a plain pointer to this object, so it is cleared before the object goes.
AmaPurchaseMgr::~AmaPurchaseMgr() {
    if (store_ && connected_) {
        store_->setListener(nullptr);
    }
}

void AmaPurchaseMgr::start() {
    APurchaseMgr_WithSQLLite::start();
    if (!store_->isAvailable()) {
        framework::LogMgr::logAlert(framework::LogMgr::WARNING,
                                    "Amazon Purchase is not supported on this platform (not android)");
        return;
    }
    store_->create();
    // The listener and the purchase handler are in place before the store is asked for anything,
    // so an immediate answer is not missed.
    store_->setListener(this);
    connected_ = true;
    subscribePurchaseHandler();
    std::vector<std::string> skus;
    for (const Product& product : products()) {
        skus.push_back(product->id_Loc);
    }
    store_->loadItemData(skus);
    // A consumable paid for whose answer never came (the app killed, the link lost) is still waiting at the store.
    store_->restoreTransactions();
}

// withTimeOut matters only in the fallback; a store purchase starts no timer and ends through the
// listener methods.
void AmaPurchaseMgr::buyProduct(const std::string& productId, bool withTimeOut) {
    if (!connected_) {
        APurchaseMgr::buyProduct(productId, withTimeOut);
        return;
    }
    if (offline()) {
        dispatchAbortedNoInternet();
        return;
    }
    store_->purchaseItem(productId);
}

void AmaPurchaseMgr::restoreAllProducts(bool withTimeOut) {
    if (!connected_) {
        APurchaseMgr::restoreAllProducts(withTimeOut);
        return;
    }
    store_->restoreTransactions();
}

// Prices arrive in itemDataLoaded; until then, and for an id the store did not return, the text is
// "Err".
std::string AmaPurchaseMgr::getProductPrice(const std::string& productId) {
    const auto found = prices_.find(productId);
    return found == prices_.end() ? "Err" : found->second;
}

// The purchase token serves as the transaction id, which onBankAccepted later gives back to the
// store to fulfil that receipt.
void AmaPurchaseMgr::registerTransaction(const std::string& purchaseToken, const std::string& receipt,
                                         const Product& product) {
    notifyBank(BankNotification::AMAZON_PATH, purchaseToken, receipt, product,
               BankNotification::storeNotification(
                   *product, jid, siteId, receipt,
                   {{"device", framework::DeviceInfo::ANDROID_DEVICE}, {"amazonid", store_->currentUserId()}}));
}

// The current time fills the four date texts, so they tell when the record was made, not when the
// purchase was paid.
nlohmann::json AmaPurchaseMgr::receiptRecord(const platform::AmazonReceipt& receipt) const {
    const std::string now = std::to_string(platform::Loop::current().clock().unixMillis());
    return {{"original_purchase_date_pst", now},
            {"purchase_date", now},
            {"original_purchase_date", now},
            {"purchase_date_pst", now},
            {"unique_identifier", store_->currentUserId()},
            {"original_transaction_id", receipt.purchaseToken},
            {"transaction_id", receipt.purchaseToken},
            {"bvrs", "0.0.0"},
            {"quantity", "1"},
            {"product_id", receipt.sku},
            {"item_id", "0"},
            {"purchase_date_ms", "0"},
            {"original_purchase_date_ms", "0"},
            {"bid", "10"},
            {"store", "amazon"}};
}

void AmaPurchaseMgr::serviceAvailable(bool sandbox) {
    framework::LogMgr::log("AmaPurchaseMgr - the service is available, sandbox:", sandbox);
}

void AmaPurchaseMgr::itemDataLoaded(const std::vector<platform::AmazonItem>& items) {
    for (const platform::AmazonItem& item : items) {
        prices_[item.sku] = item.price;
    }
}

void AmaPurchaseMgr::itemDataFailed(const std::string& error) {
    framework::LogMgr::log("AmaPurchaseMgr - the item data failed:", error);
}

// The product is looked up once, by the sku of the call, and stands for all the receipts. The
// action ends once, after the loop, even if the product is unknown or the list is empty.
void AmaPurchaseMgr::purchaseSucceeded(const std::string& sku, const std::vector<platform::AmazonReceipt>& receipts) {
    const Product product = getProductById(sku);
    for (const platform::AmazonReceipt& receipt : receipts) {
        if (!product) {
            framework::LogMgr::log("AmaPurchaseMgr - a receipt of an unknown product:", sku);
        } else {
            handOn(product, receipt);
        }
    }
    dispatchEnd();
}

void AmaPurchaseMgr::handOn(const Product& product, const platform::AmazonReceipt& receipt) {
    if (jid != -1) {
        registerTransaction(receipt.purchaseToken, receipt.text(), product);
        return;
    }
    // Registered first, fulfilled second: if registering throws, the store is not told that the
    // receipt is done.
    registerBought(product, receiptRecord(receipt), "");
    if (receipt.type == kConsumable) {
        store_->notifyFulfillment(receipt.purchaseToken);
    }
}

void AmaPurchaseMgr::onBankAccepted(const Pending& accepted) {
    // Fulfilled only once the bank took it: until then the store gives the receipt back at each start.
    const Product product = getProductById(accepted.productId);
    // The product's class decides here, whereas handOn goes by the receipt's type. An unknown id
    // gives a null product, the cast then yields null, and nothing is fulfilled.
    if (dynamic_cast<const APurchasableProductConsomable*>(product.get()) != nullptr) {
        store_->notifyFulfillment(accepted.transactionId);
    }
}

void AmaPurchaseMgr::purchaseFailed(const std::string& sku) {
    framework::LogMgr::log("AmaPurchaseMgr - the purchase failed:", sku);
    dispatchEnd();
}

void AmaPurchaseMgr::skuInvalid(const std::string& sku) {
    framework::LogMgr::log("AmaPurchaseMgr - invalid SKU:", sku);
    dispatchEnd();
}

void AmaPurchaseMgr::alreadyEntitled(const std::string& sku) {
    framework::LogMgr::log("AmaPurchaseMgr - already entitled:", sku);
    dispatchEnd();
}

void AmaPurchaseMgr::purchasesUpdated(const std::vector<platform::AmazonReceipt>& receipts) {
    for (const platform::AmazonReceipt& receipt : receipts) {
        const Product product = getProductById(receipt.sku);
        if (!product) {
            continue;
        }
        // An entitlement is registered here even with a player id, without a report to the bank.
        // Receipts of other types are passed over.
        if (receipt.type == "ENTITLED") {
            registerBought(product, receiptRecord(receipt), "");
        } else if (receipt.type == kConsumable) {
            // Paid, and not fulfilled: its report never reached the bank, or its answer never came back.
            handOn(product, receipt);
        }
    }
    dispatchEnd();
}

void AmaPurchaseMgr::purchasesUpdateFailed(const std::string& error) {
    framework::LogMgr::log("AmaPurchaseMgr - the purchases update failed:", error);
    dispatchEnd();
}

} // namespace app
