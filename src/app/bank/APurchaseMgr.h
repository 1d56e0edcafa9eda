#pragma once

#include "platform/events/EventDispatcher.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Timer;
}

namespace app {

class APurchasableProduct;
class PurchaseEvent;

// The store purchases of the app: the product table, the action timer and the events every purchase flow ends with.
// The bank front creates the one manager after login (AirPurchaseMgr::initialize); until then there is none. This
// plain manager serves off device: it sells nothing and ends every action at once. Every purchase or restore ends
// with ACTION_ENDED, whether it succeeded, failed, was cancelled or timed out (and it also comes on every loss of the
// link): callers treat each one as the end of their wait.
class APurchaseMgr : public platform::EventDispatcher {
public:
    static constexpr const char* ACTION_ENDED = "APurchaseMgr_ACTION_ENDED";
    static constexpr const char* ABORTED_NOINTERNET = "APurchaseMgr_ABORTED_NOINTERNET";
    static constexpr const char* RESTORE_COMPLETE = "APurchaseMgr_RESTORE_COMPLETE";
    static constexpr const char* RESTORE_FAILED = "APurchaseMgr_RESTORE_FAILED";
    static constexpr const char* TIMER_GROUP = "purchasetimer";
    // The action timer's delay: used as milliseconds (180 s), whatever the name says.
    static constexpr int MAXTIME_SEC = 180000;

    using Product = std::shared_ptr<APurchasableProduct>;
    using ProductList = std::vector<Product>;
    using PurchaseHandler = std::function<void(PurchaseEvent&)>;

    explicit APurchaseMgr(ProductList products = {});
    ~APurchaseMgr() override;

    // The manager, or null before the bank front made one.
    static std::shared_ptr<APurchaseMgr> gI();
    static std::shared_ptr<APurchaseMgr> getInstance() { return gI(); }
    // Tests install a double, or none.
    static void setInstance(std::shared_ptr<APurchaseMgr> manager);

    virtual void buyProduct(const std::string& productId, bool withTimeOut = true);
    virtual void restoreAllProducts(bool withTimeOut = true);
    virtual std::string getProductPrice(const std::string& productId);
    Product getProductById(const std::string& productId) const;
    const ProductList& products() const { return list_; }
    virtual void setJid(std::int64_t /*jid*/) {}
    virtual void clearAllTransactions() {}
    virtual void onConnectChanged() {}

    // (Re)arms the one-shot action timer; when it fires the action ends.
    void launchTimer();
    void killTimer();
    bool timerRunning() const;

    // Runs the creation chain, from the base upward (a constructor cannot reach the overrides): the singleton and
    // list checks, the table, becoming the current manager, the local records; then each layer's own start.
    // Raises platform::Error "singleton" for a second manager and "2" for a store id listed twice.
    virtual void start();

protected:
    virtual void loadLocalProducts();
    // Flags and counts the product, sends PURCHASED (its listeners run before this returns), then reports the
    // purchase to analytics. The local-records manager then writes the record; false when that write failed.
    virtual bool registerBought(const Product& product, const nlohmann::json& receipt, const std::string& countryCode);

    void dispatchEnd();
    void dispatchAbortedNoInternet();
    void dispatchRestoreComplete();
    void dispatchRestoreFailed();

private:
    ProductList list_;
    std::map<std::string, Product> table_;
    std::shared_ptr<platform::Timer> timer_;
};

} // namespace app
