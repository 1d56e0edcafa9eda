#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace httplib {
struct Response;
}

namespace standin {

class BoundedServer;
class Database;
class Incoming;
class PasswordHash;

// The social network's identity and graph service, as the app's Facebook session and the game server meet it. Its
// users, access tokens, friends, feed posts and friend requests are in the stand-in's database (tables `fb_*`).
//
// Browser pages (HTML; a form posts back to the same path):
//     GET/POST /graph/dialog/oauth ?client_id, redirect_uri, scope: the login dialog (e-mail, password). A login
//         sends the browser to redirect_uri#access_token=...&expires_in=... and sets the cookie "graph_session"; a
//         cancel to redirect_uri?error=access_denied. redirect_uri must be this service's login-success page.
//     GET/POST /graph/dialog/feed ?app_id, link, picture, name, caption, description, redirect_uri, then the
//         actions: the feed dialog; a post sends the browser to redirect_uri?post_id=...
//     GET/POST /graph/dialog/apprequests ?app_id, message, redirect_uri: the friend-request dialog; a send goes to
//         redirect_uri?request=...
//     GET /graph/connect/login_success.html, /graph/connect/login_failure.html
//     The dialogs take the user from the cookie or from an "access_token" field (the native layer has no cookie).
// Graph requests (JSON; "access_token" in the query or the form; an error is 400 with {"error": {"type":
// "OAuthException", "message", "code"}}, 190 for a token that is unknown or expired):
//     GET me, GET {id}: {"id", "name", "email"}            GET me/permissions: {"data": [{permission: 1}]}
//     GET {id}/friends: {"data": [{"id", "name", "installed"}]}   GET {id}/picture: a PNG
//     POST {id}/feed (name, caption, message, description, link, picture, actions): {"id"}; GET {id}/feed
//     POST me/scores, {id}/notifications: {"success": true}
// Control routes: POST /_control/facebook/users {"name", "email", "password"} -> {"id"}; POST
// /_control/facebook/friends {"user", "friend"}; GET /_control/facebook/feed/ID and /_control/facebook/requests/ID.
class FacebookGraph {
public:
    using Clock = std::function<std::int64_t()>;
    // How long an access token lasts.
    static constexpr std::int64_t kTokenSeconds = 2 * 3600;
    static constexpr std::size_t kMaxText = 2000;

    FacebookGraph(Database& db, const PasswordHash& hasher, Clock clock);

    // The user a token belongs to while it lasts; nothing for a token that is unknown or expired.
    std::optional<std::string> userOfToken(std::string_view token);

    // A new user of the service; refused (HttpError 400) for an e-mail that another holds or empty fields.
    std::string addUser(const std::string& name, const std::string& email, const std::string& password);
    void addFriends(const std::string& user, const std::string& friendId);
    // A token for the user as the login dialog gives one (tests).
    std::string issueToken(const std::string& user, const std::string& appId, const std::string& scope);

    // Everything under /graph/ (through the server's endpoint wrapper).
    void serve(const Incoming& in, httplib::Response& res);
    void registerControl(BoundedServer& server);

    // Whether a player of the game has linked this user (the friends' "installed").
    using Linked = std::function<bool(const std::string& user)>;
    void setLinked(Linked linked) { linked_ = std::move(linked); }

private:
    void serveOauth(const Incoming& in, httplib::Response& res);
    void serveDialog(const Incoming& in, httplib::Response& res, bool feed);
    void serveGraph(const Incoming& in, httplib::Response& res, const std::string& path);
    std::optional<std::string> dialogUser(const Incoming& in);
    nlohmann::json userRecord(const std::string& id);
    std::string addPost(const std::string& target, const std::string& from, const std::string& appId,
                        const std::function<std::string(const char*)>& field);
    nlohmann::json posts(const std::string& target);
    bool successPage(const Incoming& in, const std::string& address) const;
    static bool loopbackRedirect(const std::string& address);
    // Where a dialog sends the browser with its answer's fields: this service's page (the token in the fragment), or
    // the app's loopback listener (everything in the query, with the app's "state").
    static std::string answerAddress(const Incoming& in, const std::string& redirectUri, const std::string& fields,
                                     bool inFragment);

    Database& db_;
    const PasswordHash& hasher_;
    Clock clock_;
    Linked linked_;
};

} // namespace standin
