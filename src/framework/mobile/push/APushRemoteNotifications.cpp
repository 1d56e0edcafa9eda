/*
 * Keeps the one notifications object, which gI makes in the form that fits the device, together
 * with what the forms share: the handler, the query text and the request to the game server. A
 * form's init calls the one here to store the handler, and its notifications reach that handler
 * through handleNotification.
 */
#include "framework/mobile/push/APushRemoteNotifications.h"

#include "framework/mobile/push/AndPushRemoteNotifications.h"
#include "framework/mobile/push/IOSPushRemoteNotifications.h"
#include "framework/tools/system/DeviceInfo.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/net/URLVariables.h"
#include "platform/time/Loop.h"

namespace framework {

namespace {

std::shared_ptr<APushRemoteNotifications>& instance() {
    static std::shared_ptr<APushRemoteNotifications> one;
    return one;
}

} // namespace

std::shared_ptr<APushRemoteNotifications> APushRemoteNotifications::gI() {
    auto& one = instance();
    // The device is looked at only when the object is made; the chosen form then stays until
    // resetForTesting.
    if (!one) {
        if (DeviceInfo::device() == DeviceInfo::IOS_DEVICE) {
            one = std::make_shared<IOSPushRemoteNotifications>();
        } else if (!DeviceInfo::isAmazon()) {
            one = std::make_shared<AndPushRemoteNotifications>();
        } else {
            one = std::make_shared<APushRemoteNotifications>();
        }
    }
    return one;
}

std::shared_ptr<APushRemoteNotifications> APushRemoteNotifications::existing() {
    return instance();
}

void APushRemoteNotifications::resetForTesting() {
    instance().reset();
}

void APushRemoteNotifications::init(const std::string& /*registrationUrl*/, const std::string& /*jid*/,
                                    bool /*immediateSubscribe*/, Handler handler) {
    // Each init replaces the handler, so one called without a handler clears the earlier one and
    // later notifications are dropped.
    handler_ = std::move(handler);
}

void APushRemoteNotifications::handleNotification(const nlohmann::json& data) {
    if (handler_) {
        handler_(data);
    }
}

std::string APushRemoteNotifications::queryWithLeadingAmpersands(const std::string& url, const Pairs& pairs) {
    std::string out = url + "?";
    for (const auto& [key, value] : pairs) {
        // The first pair gets an ampersand too: address "u" with a=1 and b=2 gives "u?&a=1&b=2".
        // Only values are escaped, so keys must already be fit for a URL.
        out += "&" + key + "=" + platform::URLVariables::escape(value);
    }
    return out;
}

void APushRemoteNotifications::sendRegistration(const std::string& url) {
    platform::Loop* loop = platform::Loop::currentOrNull();
    // The HTTP client is a service of the loop, so without a current loop there is nothing to send
    // with.
    if (url.empty() || loop == nullptr) {
        platform::Log::warning("push: no registration address; the game server is not told");
        return;
    }
    platform::HttpClient::Handler handler;
    // The handler captures nothing, so the request may outlast the notifications object.
    handler.onDone = [](platform::HttpClient::Result& result) {
        if (result.outcome == platform::HttpClient::Outcome::Success) {
            platform::Log::debug("push: registration answered {}", result.status);
        } else {
            platform::Log::warning("push: registration failed ({} {})", result.status, result.message);
        }
    };
    loop->service<platform::HttpClient>().start(platform::URLRequest(url), std::move(handler));
}

} // namespace framework
