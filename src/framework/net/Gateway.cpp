#include "framework/net/Gateway.h"

#include "framework/data/LooseEquals.h"
#include "framework/net/GatewayEvent.h"
#include "framework/tools/JsonTools.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/events/IOErrorEvent.h"
#include "platform/events/SecurityErrorEvent.h"
#include "platform/net/HttpHeaders.h"
#include "platform/net/URLRequestMethod.h"

#include <algorithm>
#include <string_view>

namespace framework {
namespace {

constexpr const char* kSessionCookie = "PHPSESSID";

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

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

// Runs at the end of a scope, also when a callback throws, so that no request is left behind.
template <typename F> struct Finally {
    F f;
    ~Finally() { f(); }
};
template <typename F> Finally(F) -> Finally<F>;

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

    auto handle = std::make_shared<platform::URLLoader>();
    handle->addEventListener(platform::Event::COMPLETE, this, &Gateway::onRequestResponse);
    handle->addEventListener(platform::IOErrorEvent::IO_ERROR, this, &Gateway::onRequestError);
    handle->addEventListener(platform::SecurityErrorEvent::SECURITY_ERROR, this, &Gateway::onRequestError);
    if (_useSession) {
        handle->addEventListener(platform::HTTPStatusEvent::HTTP_RESPONSE_STATUS, this, &Gateway::onHttpStatusEvent);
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
    handle->removeEventListener(platform::Event::COMPLETE, this, &Gateway::onRequestResponse);
    handle->removeEventListener(platform::IOErrorEvent::IO_ERROR, this, &Gateway::onRequestError);
    handle->removeEventListener(platform::SecurityErrorEvent::SECURITY_ERROR, this, &Gateway::onRequestError);
    if (_useSession) {
        handle->removeEventListener(platform::HTTPStatusEvent::HTTP_RESPONSE_STATUS, this, &Gateway::onHttpStatusEvent);
    }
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

Gateway::RequestHandle Gateway::handleOf(const platform::Event& event) {
    platform::EventDispatcher* target = event.target();
    if (target == nullptr) {
        return nullptr;
    }
    return std::dynamic_pointer_cast<platform::URLLoader>(target->weak_from_this().lock());
}

void Gateway::onRequestError(platform::ErrorEvent& event) {
    RequestHandle handle = handleOf(event);
    if (!handle) {
        return;
    }
    platform::Log::warning("gateway: request failed: {}", event.text);
    auto keep = weak_from_this().lock();
    std::optional<Callback> callback = requestsWithCallback.getValue(handle);
    Finally cleanUp{[&] { cleanUpEventListeners(handle); }};
    if (callback && *callback) {
        (*callback)(nullptr);
    }
}

void Gateway::onRequestResponse(platform::Event& event) {
    RequestHandle handle = handleOf(event);
    if (!handle || !requestsUR.contains(handle)) {
        return;
    }
    auto keep = weak_from_this().lock();
    nlohmann::json answer;
    try {
        answer = JsonTools::decode(handle->data());
    } catch (const platform::Error&) {
        // Not an answer at all (an empty body, a PHP error page): the request failed.
        platform::IOErrorEvent failure(platform::IOErrorEvent::IO_ERROR,
                                       "The answer is not JSON (" + std::to_string(handle->data().size()) + " bytes)");
        handle->dispatchEvent(failure);
        cleanUpEventListeners(handle);
        return;
    }

    std::optional<Callback> callback = requestsWithCallback.getValue(handle);
    Finally cleanUp{[&] { cleanUpEventListeners(handle); }};
    if (callback && *callback) {
        (*callback)(answer);
        if (commonCallback) {
            commonCallback(answer);
        }
        if (_userNotConnectedCB && answer.is_object()) {
            auto it = answer.find("errno");
            if (it != answer.end() && !it->is_null() && !looseEquals(*it, 0) && looseEquals(*it, 10)) {
                _userNotConnectedCB(answer);
            }
        }
    } else {
        GatewayEvent gatewayEvent(std::move(answer));
        dispatchEvent(gatewayEvent);
    }
}

} // namespace framework
