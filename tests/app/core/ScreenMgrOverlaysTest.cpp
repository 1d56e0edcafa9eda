/*
 * Runs the whole app against a scripted server and checks what covers or replaces its screens: the
 * maintenance overlay, the minimum version alert and the general waiting overlay. A test launches
 * the app, lets it settle, changes what the server answers, then makes a gateway call or lets time
 * pass until the app asks again. Screen key, overlay parent and popup queue tell the outcome.
 */
#include "app/core/ScreenMgr.h"

#include "app/WholeAppFixture.h"
#include "app/core/VandroGateway.h"
#include "app/gui/common/BtnAction.h"
#include "app/tools/Maintenance.h"
#include "ondrel/containers/UIGroup.h"
#include "platform/services/RecordingOpener.h"
#include "platform/time/RealClock.h"
#include "platform/tween/Tween.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using app::ScreenMgr;
using nlohmann::json;

using Overlays = apptest::WholeApp;

TEST_F(Overlays, AnActiveGameMaintenanceShowsItsOverlayUntilItEndsThenTheLoginPageReturns) {
    launch();
    settle();
    ASSERT_EQ(screenKey(), ScreenMgr::KEY_LOGIN);
    const double now = platform::RealClock().unixMillis() / 1000.0;
    // The start is given in seconds and lies 10 s back, so the maintenance is already active when
    // the app hears of it.
    standin().setMaintenance({{"type", "game"}, {"debut", now - 10}});
    // The server's new state reaches the app with a gateway exchange, so one is made here and
    // settle() lets its answer arrive.
    app::Globals::gateway->executeWithCallback("Load_get_defines", {});
    settle();
    EXPECT_EQ(screenKey(), ScreenMgr::KEY_MAINTENANCE);
    auto overlay = app->screenMgr()->gatewayLoadingScreen();
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(overlay->parent());
    // The maintenance has a screen key but is no screen instance: the previous screen is gone and
    // the overlay stands alone.
    EXPECT_EQ(app->screenMgr()->getCurrentScreenInstance(), nullptr);
    // The gateway's own overlay requests leave it alone meanwhile.
    app->screenMgr()->displayGatewayLoadingScreen(false);
    EXPECT_TRUE(overlay->parent());

    standin().clearMaintenance();
    app::Globals::gateway->executeWithCallback("Load_get_defines", {});
    settle();
    // The overlay pointer was kept from before, so its removal shows as a lost parent.
    EXPECT_FALSE(overlay->parent());
    EXPECT_EQ(screenKey(), ScreenMgr::KEY_LOGIN) << "no player yet: back to the login page";
}

TEST_F(Overlays, AMaintenanceDuringADuelEndsTheDuelAsClosingItDoes) {
    launch();
    settle();
    app->launchGame(json::object());
    auto duel = app->screenMgr()->getCurrentScreenInstance();
    int duelCalls = 0;
    // Tied to the duel and due after 1 s. The 2 s advanced below pass that moment, so a count of 0
    // means the call was cancelled, not that it is still pending.
    platform::Tween::delayedCall(duel, 1, [&duelCalls] { ++duelCalls; });
    const double now = platform::RealClock().unixMillis() / 1000.0;
    standin().setMaintenance({{"type", "game"}, {"debut", now - 10}});
    app::Globals::gateway->executeWithCallback("Load_get_defines", {});
    settle();
    EXPECT_EQ(screenKey(), ScreenMgr::KEY_MAINTENANCE);
    // Leaving the screen is not enough: the app must also drop its in-game state.
    EXPECT_FALSE(app->isInGame());
    advance(2000);
    EXPECT_EQ(duelCalls, 0) << "the duel's own delayed calls end with it";
}

TEST_F(Overlays, AMinimumVersionBringsItsPopupWhichTheNoAnswerTimerLeavesAloneAndWhoseButtonOpensTheStore) {
    auto opener = std::make_shared<platform::RecordingOpener>();
    platform::ServiceProvider<platform::Opener>::Scope scope{platform::Opener::provider(), opener};
    // The server succeeds but demands version 99.0, so the check is an answer and not a silence.
    standin().script("Game_checkMaintenance", {{"success", true}, {"mobile_min_version", "99.0"}}, 100);
    launch();
    settle();
    auto popups = app::PopMessageMgr::gI();
    ASSERT_TRUE(popups->currentDescriptor());
    EXPECT_EQ(popups->currentDescriptor()->type(), "alert");
    EXPECT_NE(popups->currentDescriptor()->message().find("99.0"), std::string::npos);
    // The server did answer: its tick asks again without claiming it did not.
    advance(10000);
    settle();
    ASSERT_TRUE(popups->currentDescriptor());
    EXPECT_EQ(popups->currentDescriptor()->type(), "alert");
    // Checking the type is not enough, as the message decides which alert is standing.
    EXPECT_NE(popups->currentDescriptor()->message(), app::VandroMobile::NO_ANSWER);
    // However often the checks demand the version again, one alert stands.
    advance(30000);
    settle();
    // Repeated demands must not pile up behind the alert, or the player would have to dismiss one
    // after another.
    EXPECT_EQ(popups->waitingCount(), 0u);
    ASSERT_FALSE(popups->buttons().empty());
    runtime->loop().advanceFrames(5);
    tapOn(*popups->buttons().front());
    advance(1000);
    settle();
    // One tap opens the store once.
    ASSERT_EQ(opener->opened().size(), 1u);
    EXPECT_EQ(opener->opened().front(), "https://play.example.invalid/dozuzezo");
    // Back from the store, the next check shows it again.
    advance(10000);
    settle();
    ASSERT_TRUE(popups->currentDescriptor());
    EXPECT_NE(popups->currentDescriptor()->message().find("99.0"), std::string::npos);
}

TEST_F(Overlays, TheGeneralWaitingOverlayIsMadeAnewAfterEachRemoval) {
    launch();
    settle();
    auto& screens = *app->screenMgr();
    screens.displayLoadingScreen("...");
    auto first = screens.loadingScreen();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->parent());
    screens.displayLoadingScreen(false);
    // The test still holds the removed overlay, so its lost parent can be checked although the
    // manager has let go of it.
    EXPECT_FALSE(first->parent());
    EXPECT_FALSE(screens.loadingScreen());
    screens.displayLoadingScreen("");
    // With the first overlay still held, its address cannot be reused, so comparing the pointers
    // does tell the objects apart.
    EXPECT_NE(screens.loadingScreen(), first);
    screens.displayLoadingScreen(false);
    // A second removal finds nothing to remove and must pass quietly.
    screens.displayLoadingScreen(false);
}

} // namespace
