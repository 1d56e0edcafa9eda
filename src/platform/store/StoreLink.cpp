/*
 * Posts JSON requests to the store and decodes the answers for the store layers. Whatever goes
 * wrong, in transport or decoding, reaches the callback as nullopt, so a value is always a JSON
 * object. The account and storefront are fixed at construction, while the address is read from the
 * settings for each post.
 */
#include "platform/store/StoreLink.h"

#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"

namespace platform {

StoreLink::StoreLink()
    : account_(Settings::instance().getString("store.account", "player")),
      storefront_(Settings::instance().getString("store.storefront", "US")) {}

std::string StoreLink::baseAddress() {
    const auto& settings = Settings::instance();
    std::string base =
        settings.getString("store.address", settings.getString("config.gatewayURLRoot", "http://127.0.0.1:8080/"));
    // A base ending in "api" becomes "api/", so the route reads "api/store/google/connect".
    if (!base.empty() && base.back() != '/') {
        base += '/';
    }
    return base;
}

void StoreLink::post(const std::string& route, nlohmann::json body, Answer answer) {
    // The body must be an object or null, as a string key on any other JSON type throws.
    body["account"] = account_;
    body["storefront"] = storefront_;
    URLRequest request(baseAddress() + "store/" + route, "POST");
    request.data = body.dump();
    request.contentType = "application/json";
    HttpClient::Handler handler;
    handler.onDone = [alive = std::weak_ptr<const int>(lifetime_), route,
                      answer = std::move(answer)](HttpClient::Result& result) {
        // The request can outlast the link, and the callback may point into the link's owner.
        if (alive.expired()) {
            return;
        }
        if (result.outcome != HttpClient::Outcome::Success) {
            Log::warning("The store's answer to {} did not come: {}", route,
                         result.message.empty() ? std::to_string(result.status) : result.message);
            answer(std::nullopt);
            return;
        }
        auto decoded = JsonText::tryDecode(result.body);
        if (!decoded || !decoded->is_object()) {
            Log::warning("The store's answer to {} is no JSON record", route);
            answer(std::nullopt);
            return;
        }
        answer(*decoded);
    };
    HttpClient::instance().start(request, std::move(handler));
}

} // namespace platform
