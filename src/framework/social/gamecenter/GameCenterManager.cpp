#include "framework/social/gamecenter/GameCenterManager.h"

#include "platform/core/Log.h"
#include "platform/events/Event.h"

namespace framework {

namespace {

std::shared_ptr<GameCenterManager>& single() {
    static std::shared_ptr<GameCenterManager> instance;
    return instance;
}

} // namespace

GameCenterManager::GameCenterManager(std::string defaultLeaderBoard)
    : controller_(std::make_shared<GameCenterController>()), defaultLeaderBoard_(std::move(defaultLeaderBoard)) {}

GameCenterManager::~GameCenterManager() = default;

std::shared_ptr<GameCenterManager> GameCenterManager::init(const std::string& defaultLeaderBoard) {
    std::shared_ptr<GameCenterManager> manager(new GameCenterManager(defaultLeaderBoard));
    manager->subscribe();
    single() = manager;
    manager->controller_->authenticate();
    return manager;
}

std::shared_ptr<GameCenterManager> GameCenterManager::gI() {
    return single();
}

void GameCenterManager::reset() {
    single().reset();
}

void GameCenterManager::subscribe() {
    std::weak_ptr<const int> alive = lifetime_;
    auto on = [this, alive](const char* type, std::function<void()> effect) {
        controller_->addEventListener(type, platform::Listener::function([alive, effect](platform::Event&) {
                                          if (!alive.expired()) {
                                              effect();
                                          }
                                      }));
    };
    on(GameCenterController::PLAYER_AUTHENTICATED, [this] {
        autenticated_ = true;
        dispatchEvent(platform::Event(PLAYER_AUTHENTICATED));
    });
    on(GameCenterController::PLAYER_NOT_AUTHENTICATED, [this] { autenticated_ = false; });
    on(GameCenterController::AUTHENTICATION_CHANGED, [this] { autenticated_ = controller_->isAuthenticated(); });
}

void GameCenterManager::authenticate() {
    controller_->authenticate();
}

const GameCenterController::Player* GameCenterManager::getPlayer() const {
    return autenticated_ && controller_->player() ? &*controller_->player() : nullptr;
}

void GameCenterManager::once(const char* done, const char* failed, Callback callback) {
    if (!callback) {
        return;
    }
    auto keys = std::make_shared<std::pair<platform::ListenerKey, platform::ListenerKey>>(
        platform::ListenerKey::unique(), platform::ListenerKey::unique());
    std::weak_ptr<GameCenterController> weakController = controller_;
    auto handler = [weakController, keys, done, failed, callback](platform::Event& event) {
        if (auto controller = weakController.lock()) {
            controller->removeEventListener(done, keys->first);
            controller->removeEventListener(failed, keys->second);
        }
        callback(event);
    };
    controller_->addEventListener(done, platform::Listener(keys->first, handler));
    controller_->addEventListener(failed, platform::Listener(keys->second, handler));
}

void GameCenterManager::submitScoreTo(std::int64_t score, const std::string& leaderboard, Callback callback) {
    if (!autenticated_) {
        return;
    }
    once(GameCenterController::SCORE_SUBMITTED, GameCenterController::SCORE_FAILED, std::move(callback));
    controller_->submitScore(score, leaderboard.empty() ? defaultLeaderBoard_ : leaderboard);
}

void GameCenterManager::submitAchievement(const std::string& achievement, int percent, Callback callback) {
    if (!autenticated_) {
        return;
    }
    once(GameCenterController::ACHIEVEMENT_SUBMITTED, GameCenterController::ACHIEVEMENT_FAILED, std::move(callback));
    controller_->submitAchievement(achievement, percent);
}

void GameCenterManager::showLeaderBoardView() {
    controller_->showLeaderboard(defaultLeaderBoard_);
}

void GameCenterManager::submitScore(std::int64_t score, const std::string& leaderboard, Callback callback) {
    if (auto manager = single()) {
        manager->submitScoreTo(score, leaderboard, std::move(callback));
    }
}

void GameCenterManager::submitAchievementProgression(const std::string& achievement, double progression, double max,
                                                     Callback callback) {
    if (auto manager = single()) {
        manager->submitAchievement(achievement, IGameCenterManager::achievementPercent(progression, max),
                                   std::move(callback));
    }
}

std::shared_ptr<IGameCenterManager> GameCenterManager::trophyReporter() {
    class Reporter final : public IGameCenterManager {
    public:
        void submitAchievementProgression(const std::string& achievement, double progression, double max) override {
            GameCenterManager::submitAchievementProgression(
                achievement, progression, max, [achievement](platform::Event& result) {
                    platform::Log::info("Game Center: achievement {}: {}", achievement, result.type());
                });
        }
    };
    static const auto reporter = std::make_shared<Reporter>();
    return reporter;
}

} // namespace framework
