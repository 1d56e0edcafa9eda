#pragma once

#include "framework/mobile/ios/IGameCenterManager.h"
#include "framework/social/gamecenter/GameCenterController.h"
#include "platform/events/EventDispatcher.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Event;
}

namespace framework {

// The app's facade over Game Center: the local player's authentication state, the player for the Game Center login,
// scores to a leaderboard, achievement percentages from trophy progress and the leaderboard view. Each `init` makes a
// new manager with its own controller, which authenticates at once; listeners on an earlier manager stay there.
class GameCenterManager : public platform::EventDispatcher {
public:
    static constexpr const char* PLAYER_AUTHENTICATED = "playerAuthenticated";
    using Callback = std::function<void(platform::Event&)>;

    static std::shared_ptr<GameCenterManager> init(const std::string& defaultLeaderBoard);
    static std::shared_ptr<GameCenterManager> gI();
    // Drops the current manager (tests, the end of the run).
    static void reset();
    static void submitScore(std::int64_t score, const std::string& leaderboard = "", Callback callback = nullptr);
    // IGameCenterManager::achievementPercent(progression, max) for the achievement, through the current manager.
    static void submitAchievementProgression(const std::string& achievement, double progression, double max,
                                             Callback callback = nullptr);
    // What the trophy holder reports trophy progress to: always the current manager (each login page makes one).
    static std::shared_ptr<IGameCenterManager> trophyReporter();

    ~GameCenterManager() override;

    void authenticate();
    bool autenticated() const { return autenticated_; }
    // The local player when authenticated.
    const GameCenterController::Player* getPlayer() const;
    void submitScoreTo(std::int64_t score, const std::string& leaderboard = "", Callback callback = nullptr);
    void submitAchievement(const std::string& achievement, int percent, Callback callback = nullptr);
    void showLeaderBoardView();
    const std::string& defaultLeaderBoard() const { return defaultLeaderBoard_; }
    const std::shared_ptr<GameCenterController>& controller() const { return controller_; }

private:
    explicit GameCenterManager(std::string defaultLeaderBoard);
    void subscribe();
    // Calls the callback once, on the first of the two results.
    void once(const char* done, const char* failed, Callback callback);

    std::shared_ptr<GameCenterController> controller_;
    bool autenticated_ = false;
    std::string defaultLeaderBoard_;
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

} // namespace framework
