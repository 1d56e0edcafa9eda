/*
 * Checks GameCenterManager on a device without an account. Its static operations can be called
 * before init and then do nothing; after init the controller reports through the loop that the
 * player is not authenticated, and submissions still run no callback. The current manager is
 * shared by the whole process, so TearDown resets it for the next test.
 */
#include "framework/social/gamecenter/GameCenterManager.h"

#include "platform/core/Settings.h"
#include "platform/events/Event.h"
#include "platform/time/Loop.h"
#include "platform/time/RealClock.h"

#include <gtest/gtest.h>

namespace {

using framework::GameCenterManager;

// Without a Game Center account on the device: nobody is authenticated, and nothing is submitted.
class GameCenterWithoutAccount : public ::testing::Test {
protected:
    void SetUp() override {
        loop.makeCurrent();
        platform::Settings::instance().erase("gamecenter.account");
    }
    void TearDown() override { GameCenterManager::reset(); }

    platform::Loop loop{std::make_shared<platform::RealClock>()};
};

TEST_F(GameCenterWithoutAccount, NothingIsSubmittedAndNoCallbackRunsBeforeTheStaticOperationsHaveAManager) {
    int called = 0;
    GameCenterManager::submitScore(1000, "", [&called](platform::Event&) { ++called; });
    GameCenterManager::submitAchievementProgression("3", 3, 7, [&called](platform::Event&) { ++called; });
    EXPECT_FALSE(GameCenterManager::gI());

    auto manager = GameCenterManager::init("DozuzeZO");
    EXPECT_EQ(GameCenterManager::gI(), manager);
    EXPECT_FALSE(manager->autenticated());
    EXPECT_EQ(manager->getPlayer(), nullptr);
    bool heard = false;
    manager->controller()->addEventListener(framework::GameCenterController::PLAYER_NOT_AUTHENTICATED,
                                            [&heard](platform::Event&) { heard = true; });
    // The listener was added after init had returned, so the event has to come from a later loop
    // turn to be heard.
    ASSERT_TRUE(loop.runUntil([&] { return heard; }, 2000));
    GameCenterManager::submitScore(1000, "", [&called](platform::Event&) { ++called; });
    manager->submitAchievement("3", 42, [&called](platform::Event&) { ++called; });
    // A callback that was wrongly queued would run in these turns and show in the count.
    for (int i = 0; i < 5; ++i) {
        loop.turn();
    }
    EXPECT_EQ(called, 0);
    EXPECT_FALSE(manager->autenticated());
}

TEST_F(GameCenterWithoutAccount, EachInitMakesANewManagerThatStartsUnauthenticated) {
    auto first = GameCenterManager::init("DozuzeZO");
    auto second = GameCenterManager::init("Other");
    EXPECT_NE(first, second);
    // gI() follows the latest init, while the first manager lives on through the pointer held
    // here.
    EXPECT_EQ(GameCenterManager::gI(), second);
    EXPECT_FALSE(second->autenticated());
    // The name given to init serves as the default leaderboard.
    EXPECT_EQ(second->defaultLeaderBoard(), "Other");
    EXPECT_NE(first->controller(), second->controller());
}

} // namespace
