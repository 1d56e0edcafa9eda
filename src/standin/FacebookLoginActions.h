#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace standin {

class FacebookGraph;
class Gateway;
class LoginActions;
class Players;
class SessionStore;

// The gateway's Facebook login and the account links. The server never takes a social identity on the client's
// word: each access token is checked with the identity service (FacebookGraph) and mapped to its user first. A
// player's Facebook user is kept in the table `player_facebook` (one player per user).
//
//   "LoginGateway_FBLogin" [access token]          the linked player, or a new one (platform "facebook")
//       success as the other logins, with "network": "facebook"; a token that is unknown or expired:
//       {"success": false, "alert": {"type": "message", "key": "_LOGIN_ER_FACEBOOK"}}
//   "LoginGateway_lierFB" [Facebook user id, access token]   links the session's player to the user the token
//       proves, and only when it is that id
//   "LoginGateway_lierWWW" [password, e-mail]      gives the session's player the web site's login by e-mail; an
//       e-mail that another account holds is refused, one the player holds already needs its password
//       both answer {"success", "message": a translation key, "portail": the platform after the link}
class FacebookLoginActions {
public:
    FacebookLoginActions(Players& players, SessionStore& sessions, LoginActions& login, FacebookGraph& graph);

    void install(Gateway& gateway);

    // The player linked to the Facebook user, if any.
    std::optional<std::int64_t> playerOf(const std::string& facebookUser);

private:
    Players& players_;
    SessionStore& sessions_;
    LoginActions& login_;
    FacebookGraph& graph_;
};

} // namespace standin
