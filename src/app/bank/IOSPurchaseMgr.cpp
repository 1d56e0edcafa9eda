/*
 * Drives App Store purchases and restores from the request to the finished transaction. buyProduct
 * and restoreAllProducts only ask the store; the results come back through the listener methods,
 * above all updatedTransactions. There jid picks the route of a purchase: with a player id it goes
 * to the bank and is finished in onBankAccepted, with -1 it goes through verifyReceipt and is
 * finished in onVerified. start has to run first, because it sets the listener that receives these
 * reports.
 */
#include "app/bank/IOSPurchaseMgr.h"

#include "app/bank/APurchasableProduct.h"
#include "app/bank/BankNotification.h"
#include "app/bank/IOSPriceTier.h"
#include "framework/core/LogMgr.h"
#include "framework/mobile/ConfigXMLManager.h"
#include "framework/tools/JsonTools.h"
#include "platform/core/Settings.h"

#include <utility>

namespace app {

IOSPurchaseMgr::IOSPurchaseMgr(ProductList products, int siteId, std::int64_t jid, PurchaseHandler onPurchased)
    : APurchaseMgr_WithSQLLite(std::move(products), siteId, jid, std::move(onPurchased)),
      store_(platform::AppStoreService::current()) {}

IOSPurchaseMgr::~IOSPurchaseMgr() {
    // The store is shared and knows this object by a plain pointer, which has to be cleared before
    // the object goes away.
    if (store_) {
        store_->setListener(nullptr);
    }
}

void IOSPurchaseMgr::start() {
    APurchaseMgr_WithSQLLite::start();
    // The store reports the transactions still unfinished (from an earlier run) once a listener is set.
    store_->setListener(this);
    subscribePurchaseHandler();
    std::vector<std::string> ids;
    for (const Product& product : products()) {
        ids.push_back(product->id_Loc);
    }
    store_->requestProducts(ids);
}

void IOSPurchaseMgr::buyProduct(const std::string& productId, bool withTimeOut) {
    // Offline, the action ends here: no timer starts and no payment is queued.
    if (offline()) {
        dispatchAbortedNoInternet();
        return;
    }
    if (withTimeOut) {
        launchTimer();
    }
    store_->addPayment(productId, 1);
}

void IOSPurchaseMgr::restoreAllProducts(bool withTimeOut) {
    if (offline()) {
        dispatchAbortedNoInternet();
        return;
    }
    if (withTimeOut) {
        launchTimer();
    }
    // Restored purchases come back through updatedTransactions; restoreCompleted or restoreFailed
    // reports how the restore as a whole ended.
    store_->restoreCompletedTransactions();
}

std::string IOSPurchaseMgr::getProductPrice(const std::string& productId) {
    const Product product = getProductById(productId);
    // Uses the product's tier, not the price that productsReceived stored; an unknown id gives an
    // empty string.
    return product ? IOSPriceTier::getPriceStringByTier(product->priceTier_Loc) : std::string();
}

void IOSPurchaseMgr::registerTransaction(const std::string& transactionId, const std::string& receipt,
                                         const Product& product) {
    notifyBank(BankNotification::APPLE_PATH, transactionId, receipt, product,
               BankNotification::storeNotification(*product, jid, siteId, receipt, {}));
}

void IOSPurchaseMgr::onBankAccepted(const Pending& accepted) {
    store_->finishTransaction(accepted.transactionId);
}

void IOSPurchaseMgr::updatedTransactions(const std::vector<platform::AppStoreTransaction>& transactions) {
    for (const platform::AppStoreTransaction& transaction : transactions) {
        switch (transaction.state) {
        case platform::AppStoreTransaction::Purchased: {
            const Product product = getProductById(transaction.productId);
            // Without a product there is nothing to register; the transaction is only logged and
            // stays unfinished.
            if (!product) {
                framework::LogMgr::log("IOSPurchaseMgr - a transaction of an unknown product:", transaction.productId);
            } else if (jid != -1) {
                registerTransaction(transaction.transactionId, transaction.receipt, product);
            } else {
                verifyReceipt(transaction, false);
            }
            break;
        }
        case platform::AppStoreTransaction::Restored: {
            // Only a restore that points back to a completed purchase counts; any other is left
            // unfinished.
            if (!transaction.original || transaction.original->state != platform::AppStoreTransaction::Purchased) {
                break;
            }
            // Unlike a purchase, a restore is finished before it is registered, and whether or not
            // the product is known.
            store_->finishTransaction(transaction.transactionId);
            if (const Product product = getProductById(transaction.productId)) {
                // The restore has a transaction id of its own. The first purchase's id goes into
                // both fields, so repeated restores of one purchase carry the same id.
                const std::string& source = transaction.original->transactionId;
                registerBought(product, {{"transaction_id", source}, {"unique_identifier", source}}, "");
            }
            break;
        }
        case platform::AppStoreTransaction::Purchasing:
            framework::LogMgr::log("IOSPurchaseMgr - purchasing", transaction.productId);
            break;
        case platform::AppStoreTransaction::Failed:
            if (!transaction.original) {
                store_->finishTransaction(transaction.transactionId);
            }
            framework::LogMgr::log("IOSPurchaseMgr - the payment failed:", transaction.productId, transaction.error);
            dispatchEnd();
            break;
        default:
            framework::LogMgr::log("IOSPurchaseMgr - ERROR an unknown transaction state:", transaction.state);
        }
    }
}

void IOSPurchaseMgr::verifyReceipt(const platform::AppStoreTransaction& transaction, bool sandbox) {
    // The receipt is written as a JSON string, so that a quote in it cannot change the body.
    const std::string body = "{\"receipt-data\" : " + nlohmann::json(transaction.receipt).dump() + "}";
    // The callbacks may run after the manager is gone, so they hold it weakly. The manager must be
    // owned by a shared_ptr, or weak stays empty and the answers are dropped.
    std::weak_ptr<platform::EventDispatcher> weak = weak_from_this();
    auto answered = [weak](const RequestHandle& handle) {
        if (auto self = weak.lock()) {
            static_cast<IOSPurchaseMgr&>(*self).onVerified(handle);
        }
    };
    auto failed = [weak](const RequestHandle& handle) {
        if (auto self = weak.lock()) {
            // Nothing is done: the timer ends the action, and the store reports the transaction again.
            static_cast<IOSPurchaseMgr&>(*self).verifications_.erase(handle);
        }
    };
    // The request handle is the key under which onVerified finds the transaction that an answer
    // belongs to.
    verifications_.emplace(sendText(verifyUrl(sandbox), body, answered, failed), transaction);
}

void IOSPurchaseMgr::onVerified(const RequestHandle& handle) {
    auto found = verifications_.find(handle);
    if (found == verifications_.end()) {
        return;
    }
    // Moved out because the transaction is still needed after its entry is erased: the sandbox
    // retry below files it again under a new handle.
    const platform::AppStoreTransaction transaction = std::move(found->second);
    verifications_.erase(found);
    if (!handle->answer.empty()) {
        nlohmann::json answer;
        // A failed decode leaves answer null, so status and receipt become null too and neither
        // branch below runs.
        try {
            answer = framework::JsonTools::decode(handle->answer);
        } catch (const std::exception& e) {
            framework::LogMgr::log("IOSPurchaseMgr - the verification's answer is not JSON:", e.what());
        }
        const nlohmann::json status = answer.is_object() ? answer.value("status", nlohmann::json()) : nlohmann::json();
        const nlohmann::json receipt =
            answer.is_object() ? answer.value("receipt", nlohmann::json()) : nlohmann::json();
        if (status == 21007) {
            verifyReceipt(transaction, true);
        } else if (status == 0 && receipt.is_object() && receipt.contains("product_id") &&
                   receipt["product_id"].is_string()) {
            // The product is the one named by the verified receipt, not by the transaction. When
            // status is 0 but the product is unknown here, nothing is registered and the
            // transaction is still finished.
            if (const Product product = getProductById(receipt["product_id"].get<std::string>())) {
                registerBought(product, receipt, "");
            }
            store_->finishTransaction(transaction.transactionId);
        }
    }
    // An empty, unreadable or refused answer gets here too: the action ends while the transaction
    // stays unfinished.
    dispatchEnd();
}

void IOSPurchaseMgr::restoreCompleted() {
    dispatchRestoreComplete();
}

void IOSPurchaseMgr::restoreFailed(const std::string& error) {
    framework::LogMgr::log("IOSPurchaseMgr - the restore failed:", error);
    dispatchRestoreFailed();
}

void IOSPurchaseMgr::removedTransactions(const std::vector<platform::AppStoreTransaction>& transactions) {
    for (const platform::AppStoreTransaction& transaction : transactions) {
        framework::LogMgr::log("IOSPurchaseMgr - transaction removed:", transaction.transactionId);
    }
}

void IOSPurchaseMgr::productsReceived(const std::vector<platform::AppStoreProduct>& descriptions) {
    for (const platform::AppStoreProduct& description : descriptions) {
        if (const Product product = getProductById(description.identifier)) {
            product->price = description.price;
            product->setPriceLocale(description.priceLocale);
        }
    }
}

std::string IOSPurchaseMgr::verifyUrl(bool sandbox) {
    const char* key = sandbox ? "store.appleSandboxUrl" : "store.appleVerifyUrl";
    std::string address = platform::Settings::instance().getString(key);
    if (address.empty()) {
        // The path is appended to the root as it is, so the root has to bring its own closing
        // slash.
        address = framework::ConfigXMLManager::getOption("gatewayURLRoot") +
                  (sandbox ? "store/apple/sandbox/verifyReceipt" : "store/apple/verifyReceipt");
    }
    return address;
}

} // namespace app
