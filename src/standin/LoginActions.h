#pragma once

#include "standin/LoginSecret.h"
#include "standin/PasswordHash.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace standin {

class DataStore;
class Gateway;
class Players;
class SessionStore;

// The login actions of the gateway. Each successful login binds the server session to the player (session value
// "player") and hands out a player token: the real-time server's signed token, which the stand-in also accepts for
// "LoginGateway_relogFromToken" until the player logs out.
//
//   "LoginGateway_login" [nickname or e-mail, password]
//   "LoginGateway_loginBySO" [login_pass, iv]            the pair of the last own-account login
//   "LoginGateway_autologin" [device identifier]         guest play; the same device gets the same account
//       success: {"success": true, "network": "zumrak" | "mobile", "token", and "login_pass", "iv" (own account) or
//                 "uuid" (guest)}
//       refused: {"success": false, "alert": {"type": "message", "key"}} (a wrong password and an unknown account
//                 read the same; the pair's login is refused without an alert, and the app shows its menu)
//   "LoginGateway_inscription" [nickname, password, mail, opt-in, terms accepted]
//       success as "LoginGateway_login"; refused: {"success": false, "inscription": true, "error": {"type":
//       "message", "key", "code"}}
//   "LoginGateway_logout" []                             unbinds the session and revokes the player's tokens
//   "Player_loglogin" [system, network, identifiers, version]   kept in the table "player_logins" (last 20)
//
// An action that needs a logged-in player answers a session without one {"fatal": true, "session_lost": true}, which
// makes the app log in again with its token.
class LoginActions {
public:
    struct Settings {
        std::uint32_t passwordIterations = PasswordHash::kDefaultIterations;
        // The key of the real-time player tokens, and how long a token lasts.
        std::string tokenKey;
        std::int64_t tokenSeconds = 30 * 24 * 3600;
    };

    LoginActions(Players& players, SessionStore& sessions, DataStore& data, LoginSecret secret, Settings settings);

    void install(Gateway& gateway);

    // The player the session is logged in as.
    static std::optional<std::int64_t> sessionPlayer(SessionStore& sessions, std::string_view sessionId);
    // The answer of an action that needs a logged-in player when the session has none.
    static nlohmann::json sessionLost();

    // A new player token for the player, accepted for the relog until revoked. Its claims: the administrator flag,
    // the five chosen cards (catalogue ids, slot order) and the owned emotes, as they stand now.
    std::string issueToken(std::int64_t player);

    // Binds the session to the player and gives the login's answer, as every login of the gateway does (the social
    // logins too, once their identity is proved).
    nlohmann::json logIn(const std::string& sessionId, std::int64_t player, const std::string& network) {
        return loggedIn(sessionId, player, network);
    }

    const PasswordHash& hasher() const { return hasher_; }
    const LoginSecret& secret() const { return secret_; }

    // Binds the session to the player and gives the login's answer, for the network the player logged in through.
    nlohmann::json loggedIn(const std::string& sessionId, std::int64_t player, const std::string& network);

private:
    Players& players_;
    SessionStore& sessions_;
    DataStore& data_;
    LoginSecret secret_;
    PasswordHash hasher_;
    Settings settings_;
};

} // namespace standin
