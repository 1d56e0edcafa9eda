/*
 * Builds addresses under the graph service's root and sends requests there. address joins the
 * root, a path and the encoded query; request sends the result through HttpClient and hands the
 * reply, read by GraphReply::read, to the caller's answer. The root is taken from the settings at
 * every call, so a changed setting applies from the next address on.
 */
#include "framework/social/GraphClient.h"

#include "framework/social/GraphReply.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/net/URLRequest.h"

namespace framework {

std::string GraphClient::root() {
    const auto& settings = platform::Settings::instance();
    std::string base = settings.getString("facebook.graphURL", "");
    if (base.empty()) {
        base = settings.getString("config.gatewayURLRoot", "http://127.0.0.1:8080/");
        if (!base.empty() && base.back() != '/') {
            base += '/';
        }
        base += "graph/";
    }
    // base cannot be empty here, which back() requires: it is either the non-empty setting or ends
    // in "graph/". Callers rely on the final slash when they append a path.
    if (base.back() != '/') {
        base += '/';
    }
    return base;
}

std::string GraphClient::loginSuccessPage() {
    return root() + "connect/login_success.html";
}

std::string GraphClient::loginFailurePage() {
    return root() + "connect/login_failure.html";
}

std::string GraphClient::query(const nlohmann::json& params) {
    std::string out;
    if (!params.is_object()) {
        return out;
    }
    // Members come in key order, not insertion order: {"limit": 5, "fields": "id,name"} gives
    // "fields=id%2Cname&limit=5".
    for (const auto& [key, value] : params.items()) {
        if (!out.empty()) {
            out += '&';
        }
        out += GraphReply::encode(key) + "=" +
               GraphReply::encode(value.is_string() ? value.get<std::string>() : value.dump());
    }
    return out;
}

std::string GraphClient::address(const std::string& path, const nlohmann::json& params) {
    std::string relative = path;
    // The root already ends in a slash, so "/me" and "me" must lead to the same address.
    while (!relative.empty() && relative.front() == '/') {
        relative.erase(0, 1);
    }
    const std::string fields = query(params);
    return root() + relative + (fields.empty() ? "" : "?" + fields);
}

void GraphClient::request(const std::string& path, const std::string& method, const nlohmann::json& params,
                          Answer answer) {
    const bool post = method == "POST";
    // A POST passes null params to address, which keeps the fields out of the URL; they travel in
    // the body instead.
    platform::URLRequest request(post ? address(path, nullptr) : address(path, params), post ? "POST" : "GET");
    if (post) {
        request.data = query(params);
        request.contentType = "application/x-www-form-urlencoded";
    }
    platform::HttpClient::Handler handler;
    handler.onDone = [alive = std::weak_ptr<const int>(lifetime_), path,
                      answer = std::move(answer)](platform::HttpClient::Result& result) {
        if (alive.expired()) {
            return;
        }
        // An HTTP error status is let through, because its body may hold the service's own error
        // record, which GraphReply::read extracts. Other outcomes have no answer to read, so an
        // error record is made from the transport's message.
        if (result.outcome != platform::HttpClient::Outcome::Success &&
            result.outcome != platform::HttpClient::Outcome::HttpError) {
            platform::Log::warning("The graph's answer to {} did not come: {}", path, result.message);
            answer(nullptr, {{"type", "GraphError"}, {"message", result.message}});
            return;
        }
        GraphReply::Answer read = GraphReply::read(result.status, result.body);
        answer(read.data, read.error);
    };
    try {
        platform::HttpClient::instance().start(request, std::move(handler));
    } catch (const std::exception& e) {
        platform::Log::warning("The graph request {} cannot go: {}", path, e.what());
    }
}

} // namespace framework
