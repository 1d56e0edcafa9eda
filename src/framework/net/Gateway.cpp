#include "framework/net/Gateway.h"

#include "framework/data/LooseEquals.h"
#include "framework/net/GatewayEvent.h"
#include "framework/tools/JsonTools.h"

#include "platform/core/Error.h"
#include "platform/core/Finally.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/events/ErrorEvent.h"
#include "platform/events/IOErrorEvent.h"
#include "platform/events/SecurityErrorEvent.h"
#include "platform/net/HttpHeaders.h"
#include "platform/net/URLRequestMethod.h"

#include <algorithm>
#include <string_view>

namespace framework {
namespace {

constexpr const char* kSessionCookie = "PHPSESSID";

using platform::trim;

// The keys of the listeners a gateway puts on each of its loaders; one loader serves one request.
enum ListenerId : std::uint64_t { kOnComplete = 1, kOnIoError, kOnSecurityError, kOnStatus };

// The session id that one Set-Cookie value carries: the value of its "PHPSESSID" pair. Cookie names
// are case-sensitive; a pair of another name, or an empty value, carries none.
std::optional<std::string> sessionIdIn(std::string_view cookie) {
    while (!cookie.empty()) {
        std::size_t end = cookie.find(';');
        std::string_view part = trim(cookie.substr(0, end));
        cookie = end == std::string_view::npos ? std::string_view() : cookie.substr(end + 1);
        std::size_t equals = part.find('=');
        if (equals == std::string_view::npos || trim(part.substr(0, equals)) != kSessionCookie) {
            continue;
        }
        std::string_view value = trim(part.substr(equals + 1));
        // A cookie value holds no comma; one here joins the next cookie of a folded header.
        value = trim(value.substr(0, value.find(',')));
        if (!value.empty()) {
            return std::string(value);
        }
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

Gateway::Gateway(std::string url, bool useRemoteSession) : _url(std::move(url)), _useSession(useRemoteSession) {
    JsonTools::init();
}

Gateway::~Gateway() {
    // The loaders may outlive the tables in someone else's hands: they must not call back into us.
    for (const auto& handle : requestsUR.getKeys()) {
        detach(handle);
        handle->close();
    }
}

void Gateway::execute(const std::string& action, Args args) {
    executeWithCallback(action, nullptr, std::move(args));
}

void Gateway::executeWithCallback(const std::string& action, Callback callback, Args args) {
    send(action, std::move(callback), std::move(args));
}

Gateway::RequestHandle Gateway::send(const std::string& action, Callback callback, Args args) {
    platform::URLVariables form;
    form.set("action", action);
    completedURLVariables(form);
    form.set("params", JsonTools::encode(nlohmann::json(std::move(args))));
    if (_useSession && _phpSessionId) {
        form.set(kSessionCookie, *_phpSessionId);
    }

    platform::URLRequest request(_url, platform::URLRequestMethod::POST);
    request.data = std::move(form);
    request.contentType = "application/x-www-form-urlencoded";
    request.manageCookies = false;

    // Each listener knows its own request; the loader is held weakly so that it does not keep itself.
    // The gateway removes them before it goes (detach), so `this` is alive whenever one runs.
    auto handle = std::make_shared<platform::URLLoader>();
    std::weak_ptr<platform::URLLoader> weak = handle;
    auto failed = [this, weak](platform::Event& event) {
        auto* error = dynamic_cast<platform::ErrorEvent*>(&event);
        if (RequestHandle pending = weak.lock(); pending && requestsUR.contains(pending)) {
            onRequestError(pending, error ? error->text : std::string("request failed"));
        }
    };
    handle->addEventListener(
        platform::Event::COMPLETE,
        platform::Listener(platform::ListenerKey::of(this, kOnComplete), [this, weak](platform::Event&) {
            if (RequestHandle pending = weak.lock(); pending && requestsUR.contains(pending)) {
                onRequestResponse(pending);
            }
        }));
    handle->addEventListener(platform::IOErrorEvent::IO_ERROR,
                             platform::Listener(platform::ListenerKey::of(this, kOnIoError), failed));
    handle->addEventListener(platform::SecurityErrorEvent::SECURITY_ERROR,
                             platform::Listener(platform::ListenerKey::of(this, kOnSecurityError), failed));
    if (_useSession) {
        // Requests sent together before any session existed each start one at the server; an answer that comes
        // after the session moved on (a later login is bound to the newer one) must not take it back.
        handle->addEventListener(platform::HTTPStatusEvent::HTTP_RESPONSE_STATUS,
                                 platform::Listener(platform::ListenerKey::of(this, kOnStatus),
                                                    [this, sentWith = _phpSessionId](platform::Event& e) {
                                                        auto* status = dynamic_cast<platform::HTTPStatusEvent*>(&e);
                                                        if (status && _phpSessionId == sentWith) {
                                                            onHttpStatusEvent(*status);
                                                        }
                                                    }));
    }

    // Both entries exist before the load starts, so an answer handler always finds them.
    requestsUR.setValue(handle, request);
    if (callback) {
        requestsWithCallback.setValue(handle, std::move(callback));
    } else {
        requests.push_back(handle);
    }
    try {
        handle->load(request);
    } catch (...) {
        cleanUpEventListeners(handle);
        throw;
    }
    return handle;
}

void Gateway::completedURLVariables(platform::URLVariables& /*form*/) {}

void Gateway::onHttpStatusEvent(platform::HTTPStatusEvent& event) {
    for (const auto& header : event.responseHeaders.entries()) {
        if (!platform::HttpHeaders::sameName(header.name, "Set-Cookie")) {
            continue;
        }
        if (auto id = sessionIdIn(header.value)) {
            _phpSessionId = std::move(id);
            return;
        }
    }
}

void Gateway::detach(const RequestHandle& handle) {
    handle->removeEventListener(platform::Event::COMPLETE, platform::ListenerKey::of(this, kOnComplete));
    handle->removeEventListener(platform::IOErrorEvent::IO_ERROR, platform::ListenerKey::of(this, kOnIoError));
    handle->removeEventListener(platform::SecurityErrorEvent::SECURITY_ERROR,
                                platform::ListenerKey::of(this, kOnSecurityError));
    handle->removeEventListener(platform::HTTPStatusEvent::HTTP_RESPONSE_STATUS,
                                platform::ListenerKey::of(this, kOnStatus));
}

void Gateway::cleanUpEventListeners(const RequestHandle& handle) {
    if (!handle) {
        return;
    }
    detach(handle);
    requestsUR.remove(handle);
    if (requestsWithCallback.contains(handle)) {
        requestsWithCallback.remove(handle);
    } else {
        std::erase(requests, handle);
    }
}

void Gateway::onRequestError(const RequestHandle& handle, const std::string& reason) {
    platform::Log::warning("gateway: request failed: {}", reason);
    auto keep = weak_from_this().lock();
    std::optional<Callback> callback = requestsWithCallback.getValue(handle);
    platform::Finally cleanUp([&] { cleanUpEventListeners(handle); });
    if (callback && *callback) {
        (*callback)(nullptr);
    }
}

void Gateway::onRequestResponse(const RequestHandle& handle) {
    auto keep = weak_from_this().lock();
    nlohmann::json answer;
    try {
        answer = JsonTools::decode(handle->data());
    } catch (const platform::Error&) {
        // Not an answer at all (an empty body, a PHP error page): the request failed.
        onRequestError(handle, "The answer is not JSON (" + std::to_string(handle->data().size()) + " bytes)");
        return;
    }

    std::optional<Callback> callback = requestsWithCallback.getValue(handle);
    platform::Finally cleanUp([&] { cleanUpEventListeners(handle); });
    if (callback && *callback) {
        deliverAnswer(*callback, answer);
    } else {
        GatewayEvent gatewayEvent(std::move(answer));
        dispatchEvent(gatewayEvent);
    }
}

void Gateway::deliverAnswer(const Callback& callback, const nlohmann::json& answer) {
    if (!callback) {
        return;
    }
    callback(answer);
    if (commonCallback) {
        commonCallback(answer);
    }
    if (_userNotConnectedCB && answer.is_object()) {
        auto it = answer.find("errno");
        if (it != answer.end() && !it->is_null() && !looseEquals(*it, 0) && looseEquals(*it, 10)) {
            _userNotConnectedCB(answer);
        }
    }
}

} // namespace framework
