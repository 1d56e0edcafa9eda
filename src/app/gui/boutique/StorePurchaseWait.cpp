/*
 * Runs one store purchase at a time behind a loading overlay: start() raises the overlay,
 * subscribes to the purchase manager and asks it to buy, and the manager's end event calls the
 * caller's callback. That event resets nothing here: running_ stays set until finish() or drop()
 * is called, so the follow-up has to reach one of them before another purchase can start.
 */
#include "app/gui/boutique/StorePurchaseWait.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/bank/APurchaseMgr.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/ScreenMgr.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"

#include <utility>

namespace app {

namespace {

void overlay(const nlohmann::json& arg) {
    if (Globals::app && Globals::app->screenMgr()) {
        Globals::app->screenMgr()->displayLoadingScreen(arg);
    }
}

} // namespace

bool StorePurchaseWait::start(const std::string& productId, std::function<void()> onEnded) {
    if (running_) {
        return false;
    }
    auto manager = APurchaseMgr::gI();
    if (!manager) {
        // No bank was set up: nothing would ever end the wait.
        PopMessageMgr::gI()->showAlertMessage(
            framework::Translator::tr("_ACHAT_IMPOSSIBLE", "Achat impossible pour le moment."));
        return false;
    }
    // Set before buyProduct(), so an end event sent during that call already finds the callback.
    running_ = true;
    onEnded_ = std::move(onEnded);
    overlay(framework::Translator::tr("_LOADING_BANQUE", "En attente du prestaire de paiement...*"));
    // The weak pointer remembers which manager was subscribed to: a later purchase with the same
    // one adds no second listener.
    if (listened_.lock() != manager) {
        listened_ = manager;
        framework::ListenerMgr::addListener(manager, APurchaseMgr::ACTION_ENDED,
                                            platform::Listener(platform::ListenerKey::of(this, 1),
                                                               [this](platform::Event&) {
                                                                   if (running_ && onEnded_) {
                                                                       onEnded_();
                                                                   }
                                                               }),
                                            group_);
    }
    manager->buyProduct(productId);
    return true;
}

void StorePurchaseWait::finish() {
    if (running_) {
        overlay(false);
    }
    running_ = false;
    onEnded_ = nullptr;
}

void StorePurchaseWait::drop() {
    finish();
    framework::ListenerMgr::destroyGroup(group_);
    listened_.reset();
}

} // namespace app
