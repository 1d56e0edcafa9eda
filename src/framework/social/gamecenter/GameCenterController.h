#pragma once

#include "platform/events/EventDispatcher.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace framework {

// Our layer in place of the platform's Game Center extension: it talks to the Game Center service (the stand-in's
// /gamecenter/ routes under gamecenter.address, by default config.gatewayURLRoot) for the device's Game Center account
// (settings gamecenter.account, gamecenter.secret, gamecenter.alias; without an account nobody is signed in) and
// reports each result as an event on a later turn of the loop.
class GameCenterController : public platform::EventDispatcher {
public:
    static constexpr const char* PLAYER_AUTHENTICATED = "gcPlayerAuthenticated";
    static constexpr const char* PLAYER_NOT_AUTHENTICATED = "gcPlayerNotAuthenticated";
    static constexpr const char* AUTHENTICATION_CHANGED = "gcAuthenticationChanged";
    static constexpr const char* SCORE_SUBMITTED = "gcScoreSubmitted";
    static constexpr const char* SCORE_FAILED = "gcScoreFailed";
    static constexpr const char* ACHIEVEMENT_SUBMITTED = "gcAchievementSubmitted";
    static constexpr const char* ACHIEVEMENT_FAILED = "gcAchievementFailed";

    // The local player and the identity verification a game server checks.
    struct Player {
        std::string id;
        std::string alias;
        std::string session;
        // {"publicKeyUrl", "signature", "salt", "timestamp"}
        nlohmann::json verification;
    };

    GameCenterController();

    void authenticate();
    bool isAuthenticated() const { return player_.has_value(); }
    const std::optional<Player>& player() const { return player_; }
    void submitScore(std::int64_t score, const std::string& leaderboard);
    void submitAchievement(const std::string& achievement, int percent);
    // The leaderboard's page in the system's browser.
    bool showLeaderboard(const std::string& leaderboard);

    // The authentication answer; nothing when it is not a JSON record with a player id, alias, session and the four
    // verification fields of their types.
    static std::optional<Player> readAuthentication(std::string_view body);

private:
    void post(const std::string& route, nlohmann::json body, const char* done, const char* failed);
    void report(const char* type);
    static std::string address();

    std::optional<Player> player_;
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

} // namespace framework
