#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

namespace framework {

// Requests to the social network's graph service at the address of the setting `facebook.graphURL` (by default
// "graph/" under the game server's root `config.gatewayURLRoot`, where the stand-in serves it). The parameters go
// in the query of a GET and as a form in a POST; the answer comes on the loop through GraphReply::read, as (data,
// null) or (null, error). Answers due after the client has gone are dropped. Tokens are never logged.
class GraphClient {
public:
    using Answer = std::function<void(const nlohmann::json& data, const nlohmann::json& error)>;

    static std::string root();
    // The pages the login and the dialogs send the web view to when they end.
    static std::string loginSuccessPage();
    static std::string loginFailurePage();
    // `path` under the root ("me", "123/feed", "dialog/feed") with the parameters as a query.
    static std::string address(const std::string& path, const nlohmann::json& params);
    // A record's members as "key=value&...", each value percent-encoded (texts as they are, others as JSON).
    static std::string query(const nlohmann::json& params);

    void request(const std::string& path, const std::string& method, const nlohmann::json& params, Answer answer);

private:
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

} // namespace framework
