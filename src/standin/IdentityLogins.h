#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace standin {

class GameCenterStandin;
class Gateway;
class GoogleOAuth;
class LoginActions;
class Players;
class SessionStore;

// The gateway's logins through Google and Game Center, and the link of an account to Game Center. The server checks
// each identity with the identity stand-in itself, never on the app's word; an identity is held by one player
// (table "player_identities").
//
//   "LoginGateway_GPLogin" [Google access token]
//        the token's user (GoogleOAuth::userOfToken) logs in; a new one gets a new account; network "googleplus"
//   "LoginGateway_GCLogin" [player id, alias, device id, verification]
//        the verification {"publicKeyUrl", "signature", "salt", "timestamp"} of the Game Center stand-in must prove
//        the player id; network "gamecenter"
//       success as "LoginGateway_login"; refused: {"success": false, "alert": {"type": "message", "key"}}
//   "LoginGateway_lierGC" [player id, device id, verification]
//        links the session's player to the proved Game Center id: {"success": true}; {"success": false} when it is
//        not proved or another player holds it
class IdentityLogins {
public:
    static constexpr const char* kGoogle = "googleplus";
    static constexpr const char* kGameCenter = "gamecenter";

    IdentityLogins(Players& players, SessionStore& sessions, LoginActions& login, GoogleOAuth& google,
                   GameCenterStandin& gameCenter);

    void install(Gateway& gateway);

private:
    std::optional<std::int64_t> holder(const std::string& network, const std::string& id);
    // The identity's player, made (with the starting collection) on its first login.
    std::int64_t playerOf(const std::string& network, const std::string& id);

    Players& players_;
    SessionStore& sessions_;
    LoginActions& login_;
    GoogleOAuth& google_;
    GameCenterStandin& gameCenter_;
};

} // namespace standin
