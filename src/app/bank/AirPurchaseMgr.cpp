/*
 * Makes the store manager the device calls for, and gives the store managers a connectivity watch
 * and a way to post to the bank service. A manager must be held by a shared pointer before start,
 * which takes a weak pointer to it for the listener. sendVars and sendText build a POST and pass
 * it to send, which keeps the request in requests_ until it ends and then calls one of two
 * handlers. The destructor drops the listener and closes what is still under way.
 */
#include "app/bank/AirPurchaseMgr.h"

#include "app/bank/AmaPurchaseMgr.h"
#include "app/bank/AndPurchaseMgr.h"
#include "app/bank/IOSPurchaseMgr.h"
#include "app/bank/PurchaseEvent.h"
#include "framework/core/LogMgr.h"
#include "framework/events/ListenerMgr.h"
#include "framework/tools/system/DeviceInfo.h"
#include "framework/tools/system/InternetChecker.h"
#include "platform/events/IOErrorEvent.h"
#include "platform/events/SecurityErrorEvent.h"
#include "platform/net/URLLoader.h"
#include "platform/net/URLRequest.h"
#include "platform/time/Loop.h"

#include <utility>

namespace app {

AirPurchaseMgr::AirPurchaseMgr(ProductList products, int siteId_, std::int64_t jid_)
    : APurchaseMgr(std::move(products)), siteId(siteId_), jid(jid_) {}

// The key, this and 1, must match the one used in start. An exception is caught here because one
// that left a destructor would end the program.
AirPurchaseMgr::~AirPurchaseMgr() {
    if (auto* watch = framework::InternetChecker::gI(); watch && watching_) {
        try {
            framework::ListenerMgr::removeListener(watch->shared_from_this(),
                                                   framework::InternetChecker::CONNECTION_CHANGED,
                                                   platform::ListenerKey::of(this, 1));
        } catch (const std::exception& e) {
            framework::LogMgr::log("AirPurchaseMgr - the connectivity listener cannot be removed:", e.what());
        }
    }
    // The listeners made in send capture this as a plain pointer, so they are removed before the
    // manager goes. Neither handler is called for these requests.
    for (const RequestHandle& request : requests_) {
        request->loader->removeAllEventListeners();
        request->loader->close();
    }
}

void AirPurchaseMgr::start() {
    APurchaseMgr::start();
    framework::InternetChecker::checkCreateAndLaunch();
    if (auto* watch = framework::InternetChecker::gI()) {
        // A change signalled after the manager's end finds the weak pointer expired and does
        // nothing. Called from a constructor, weak_from_this would give an empty pointer and the
        // listener would have no effect.
        std::weak_ptr<platform::EventDispatcher> weak = weak_from_this();
        watching_ = framework::ListenerMgr::addListener(
            watch->shared_from_this(), framework::InternetChecker::CONNECTION_CHANGED,
            platform::Listener(platform::ListenerKey::of(this, 1), [weak](platform::Event&) {
                if (auto self = weak.lock()) {
                    static_cast<AirPurchaseMgr&>(*self).onConnectChanged();
                }
            }));
    }
}

// Without a checker the answer is false, so an unknown link state does not refuse a purchase.
bool AirPurchaseMgr::offline() const {
    const auto* watch = framework::InternetChecker::gI();
    return watch && !watch->internetConnected();
}

void AirPurchaseMgr::onConnectChanged() {
    if (offline()) {
        dispatchEnd();
    } else {
        onLinkBack();
    }
}

AirPurchaseMgr::RequestHandle AirPurchaseMgr::sendVars(const std::string& address, const platform::URLVariables& fields,
                                                       RequestHandler done, RequestHandler failed) {
    platform::URLRequest post(address, platform::URLRequestMethod::POST);
    post.data = fields;
    return send(post, std::move(done), std::move(failed));
}

AirPurchaseMgr::RequestHandle AirPurchaseMgr::sendText(const std::string& address, const std::string& body,
                                                       RequestHandler done, RequestHandler failed) {
    platform::URLRequest post(address, platform::URLRequestMethod::POST);
    post.data = body;
    post.contentType = "application/json";
    return send(post, std::move(done), std::move(failed));
}

AirPurchaseMgr::RequestHandle AirPurchaseMgr::send(const platform::URLRequest& original, RequestHandler done,
                                                   RequestHandler failed) {
    auto request = std::make_shared<Request>();
    request->loader = std::make_shared<platform::URLLoader>();
    platform::URLRequest post = original;
    post.manageCookies = false;
    // The listeners hold the handle weakly: the set of requests under way keeps it until its end.
    std::weak_ptr<Request> weak = request;
    // Both outcomes end here, and erasing the handle lets only the first through: if a security
    // error follows an IO error, the second call finds nothing to erase and returns. The local
    // handle keeps the request alive while its handler runs.
    auto finish = [this, weak](const RequestHandler& handler) {
        RequestHandle handle = weak.lock();
        if (!handle || requests_.erase(handle) == 0) {
            return;
        }
        handle->answer = handle->loader->data();
        handle->loader->removeAllEventListeners();
        if (handler) {
            handler(handle);
        }
    };
    request->loader->addEventListener(platform::Event::COMPLETE, [finish, done](platform::Event&) { finish(done); });
    auto onFailure = [finish, failed](platform::Event&) { finish(failed); };
    request->loader->addEventListener(platform::IOErrorEvent::IO_ERROR, onFailure);
    request->loader->addEventListener(platform::SecurityErrorEvent::SECURITY_ERROR, onFailure);
    // Inserted before load, so that an event fired during load already finds its request.
    requests_.insert(request);
    try {
        request->loader->load(post);
    } catch (const std::exception& e) {
        // Taken out here, so a later event of this loader cannot call a handler as well.
        requests_.erase(request);
        framework::LogMgr::log("AirPurchaseMgr - the report cannot be sent:", e.what());
        // Told on the next turn, once the caller holds the handle it is told about.
        platform::Loop::current().post([failed, request] {
            if (failed) {
                failed(request);
            }
        });
    }
    return request;
}

} // namespace app

namespace app {

std::shared_ptr<APurchaseMgr> AirPurchaseMgr::initialize(ProductList products, int siteId, PurchaseHandler onPurchased,
                                                         std::int64_t jid, nlohmann::json extra) {
    std::shared_ptr<APurchaseMgr> manager;
    try {
        const std::string& kind = framework::DeviceInfo::device();
        if (kind == framework::DeviceInfo::IOS_DEVICE) {
            manager = std::make_shared<IOSPurchaseMgr>(std::move(products), siteId, jid, std::move(onPurchased));
        } else if (kind == framework::DeviceInfo::ANDROID_DEVICE && framework::DeviceInfo::isAmazon()) {
            manager = std::make_shared<AmaPurchaseMgr>(std::move(products), siteId, jid, std::move(onPurchased));
        } else if (kind == framework::DeviceInfo::ANDROID_DEVICE) {
            manager = std::make_shared<AndPurchaseMgr>(std::move(products), siteId, jid, std::move(onPurchased), extra);
        } else {
            manager = std::make_shared<APurchaseMgr>(std::move(products));
        }
        manager->start();
    } catch (const std::exception& e) {
        framework::LogMgr::logAlert(framework::LogMgr::ERROR,
                                    "AirPurchaseMgr - the purchase manager cannot be created:", e.what());
        // If a constructor threw, manager is still null and the current instance stays. If start
        // threw, the partly started manager is withdrawn, provided it is the current one.
        if (manager && gI() == manager) {
            setInstance(nullptr);
        }
    }
    return gI();
}

} // namespace app
