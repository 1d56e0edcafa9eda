#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace app {

// What the match result screen asks of the application: the game server, the store, the player panel, access
// rights, the league manager, Game Center, sharing and the back key.
class IGameMatchResultHost {
public:
    virtual ~IGameMatchResultHost() = default;

    using Answer = std::function<void(const nlohmann::json& answer)>;

    // A game-server action without arguments; the callback runs only with a decoded answer.
    virtual void execute(const std::string& action, Answer callback) = 0;
    // "gmr" of the app's key-value store, flushed.
    virtual void storeResult(const nlohmann::json& result) = 0;
    virtual bool hasAccess(const std::string& key) const = 0;
    // The league status block of "Game_endGame" (the league manager's traitementResult).
    virtual void ligueResult(const nlohmann::json& ligue) = 0;
    virtual void changeFond(int index) = 0;
    // The player panel: balances from a reward answer, and the counters raised by the gains.
    virtual void setRewardBalances(const nlohmann::json& answer) = 0;
    virtual void raiseCash(int amount) = 0;
    virtual void raiseXp(int amount) = 0;
    // The popup "levelup" with one button "_CONTINUER" and the answer as its options (no dimmed background).
    virtual void showLevelUp(const nlohmann::json& answer) = 0;
    // The platform ("IOS_DEVICE", ...) and the Game Center score.
    virtual std::string platform() const = 0;
    virtual void submitGameCenterScore(double score, const std::string& leaderboard) = 0;
    virtual bool canPublishFB() const = 0;
    virtual void publishFB(const std::string& title, const std::string& message, const std::string& link,
                           const std::string& image) = 0;
    // The server's table of URLs, and the player's record field.
    virtual std::string url(const std::string& key) const = 0;
    virtual std::string playerField(const std::string& key) const = 0;
    // The back key runs this from now on (empty: cleared).
    virtual void setBackFunction(std::function<void()> fn) = 0;
};

} // namespace app
