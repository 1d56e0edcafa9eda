/*
 * Keeps the product table, the current manager and the time limit of an action, and announces how
 * actions go. start() must run before products can be looked up by id, and on a manager that a
 * shared_ptr already owns. An action finishes through dispatchEnd, called directly or by the
 * timer. Derived managers replace the virtual methods and reuse the dispatch helpers.
 */
#include "app/bank/APurchaseMgr.h"

#include "app/bank/APurchasableProduct.h"
#include "app/bank/PurchaseEvent.h"
#include "framework/analytics/Analytic.h"
#include "framework/core/LogMgr.h"
#include "framework/events/ListenerMgr.h"
#include "platform/core/Error.h"
#include "platform/events/TimerEvent.h"
#include "platform/time/Timer.h"

#include <utility>

namespace app {

namespace {

// The slot is an owning pointer, so the current manager lives at least until setInstance replaces
// it.
std::shared_ptr<APurchaseMgr>& current() {
    static std::shared_ptr<APurchaseMgr> manager;
    return manager;
}

} // namespace

APurchaseMgr::APurchaseMgr(ProductList products) : list_(std::move(products)) {}

APurchaseMgr::~APurchaseMgr() {
    if (timer_) {
        timer_->stop();
        framework::ListenerMgr::destroyGroup(TIMER_GROUP);
    }
}

std::shared_ptr<APurchaseMgr> APurchaseMgr::gI() {
    return current();
}

void APurchaseMgr::setInstance(std::shared_ptr<APurchaseMgr> manager) {
    current() = std::move(manager);
}

void APurchaseMgr::start() {
    if (current()) {
        throw platform::Error("singleton");
    }
    // Built aside and moved in once the whole list has passed, so a null or repeated product
    // leaves table_ and the current manager as they were.
    std::map<std::string, Product> table;
    for (std::size_t i = 0; i < list_.size(); ++i) {
        const Product& product = list_[i];
        if (!product || table.count(product->id_Loc) != 0) {
            throw platform::Error("2");
        }
        // -1 means not placed yet: the third product gets 2, while an index set beforehand is
        // kept.
        if (product->index == -1) {
            product->index = static_cast<int>(i);
        }
        table.emplace(product->id_Loc, product);
    }
    table_ = std::move(table);
    current() = std::static_pointer_cast<APurchaseMgr>(shared_from_this());
    // Last, because an override looks products up in table_ to apply its records.
    loadLocalProducts();
}

void APurchaseMgr::buyProduct(const std::string& productId, bool /*withTimeOut*/) {
    framework::LogMgr::log("APurchaseMgr - buyProduct is not overridden here:", productId);
    dispatchEnd();
}

void APurchaseMgr::restoreAllProducts(bool /*withTimeOut*/) {
    framework::LogMgr::log("APurchaseMgr - restoreAllProducts is not overridden here");
    dispatchEnd();
}

std::string APurchaseMgr::getProductPrice(const std::string& /*productId*/) {
    return "";
}

APurchaseMgr::Product APurchaseMgr::getProductById(const std::string& productId) const {
    auto found = table_.find(productId);
    return found == table_.end() ? nullptr : found->second;
}

void APurchaseMgr::loadLocalProducts() {
    dispatchEnd();
}

bool APurchaseMgr::registerBought(const Product& product, const nlohmann::json& receipt,
                                  const std::string& /*countryCode*/) {
    // Flag and count change before the event goes out, so PURCHASED listeners already see the new
    // state.
    product->bought_Loc = true;
    if (auto* pack = dynamic_cast<APurchasableProductConsomable*>(product.get())) {
        ++pack->qty_Loc;
    }
    PurchaseEvent purchased(PurchaseEvent::PURCHASED, product, receipt);
    dispatchEvent(purchased);
    framework::Analytic::gI()->logPurchase(product->price, product->currency(), product->id_Loc);
    return true;
}

void APurchaseMgr::launchTimer() {
    // A timer still running from an earlier action would otherwise end the new one too soon.
    killTimer();
    timer_ = std::make_shared<platform::Timer>(MAXTIME_SEC, 1);
    // The listener holds the manager weakly, so a pending timer does not keep it alive and a late
    // tick on a destroyed manager does nothing.
    std::weak_ptr<platform::EventDispatcher> weak = weak_from_this();
    framework::ListenerMgr::addListener(timer_, platform::TimerEvent::TIMER,
                                        platform::Listener(platform::ListenerKey::of(this, 1),
                                                           [weak](platform::Event&) {
                                                               if (auto self = weak.lock()) {
                                                                   static_cast<APurchaseMgr&>(*self).dispatchEnd();
                                                               }
                                                           }),
                                        TIMER_GROUP);
    timer_->start();
}

void APurchaseMgr::killTimer() {
    if (!timer_) {
        return;
    }
    timer_->stop();
    // The key must equal the one launchTimer registered with, or the listener would not be found.
    framework::ListenerMgr::removeListener(timer_, platform::TimerEvent::TIMER, platform::ListenerKey::of(this, 1),
                                           TIMER_GROUP);
    timer_.reset();
}

bool APurchaseMgr::timerRunning() const {
    return timer_ && timer_->running();
}

void APurchaseMgr::dispatchEnd() {
    // The timer goes before the event: a listener may start the next action from inside it, and
    // killing the timer afterwards would take away that action's new one.
    killTimer();
    platform::Event ended(ACTION_ENDED);
    dispatchEvent(ended);
}

void APurchaseMgr::dispatchAbortedNoInternet() {
    platform::Event aborted(ABORTED_NOINTERNET);
    dispatchEvent(aborted);
    // The end follows the abort, so callers that wait only for ACTION_ENDED are released as well.
    dispatchEnd();
}

void APurchaseMgr::dispatchRestoreComplete() {
    PurchaseEvent complete(RESTORE_COMPLETE);
    dispatchEvent(complete);
}

void APurchaseMgr::dispatchRestoreFailed() {
    PurchaseEvent failed(RESTORE_FAILED);
    dispatchEvent(failed);
}

} // namespace app
