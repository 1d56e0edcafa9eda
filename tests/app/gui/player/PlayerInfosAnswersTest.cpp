#include "app/WholeAppFixture.h"
#include "app/gui/common/BtnAction.h"
#include "app/gui/player/PlayerInfos.h"
#include "framework/i18n/Translator.h"
#include "platform/time/RealClock.h"

#include <gtest/gtest.h>

#include <string>

namespace apptest {
namespace {

using nlohmann::json;

// A player of the stand-in on the home screen; the server's answers move its panel.
class PlayerAnswers : public WholeApp {
protected:
    std::shared_ptr<app::PlayerInfos> start(json state) {
        loginAs(std::move(state));
        EXPECT_TRUE(waitForScreen("welcome"));
        return app->playerInfo();
    }
    static std::int64_t nowSeconds() { return static_cast<std::int64_t>(platform::RealClock().unixMillis() / 1000); }
};

TEST_F(PlayerAnswers, BalancesAndExperienceFollowTheAnswersOfTheServer) {
    auto player = start({{"cash", 10}, {"coins", 20}});
    ASSERT_TRUE(player);
    EXPECT_EQ(player->nbCash(), 10);
    EXPECT_EQ(player->nbCoins(), 20);

    // The next server tick brings both balances: at once.
    standin().script("Game_tick", {{"monnaies", {{"cash", 50}, {"coins", 60}}}});
    advance(20000);
    settle();
    advance(100);
    EXPECT_EQ(player->nbCash(), 50);
    EXPECT_EQ(player->nbCoins(), 60);

    // Gains roll the counters over a second; the level comes with them.
    standin().script("Game_tick", {{"gains",
                                    {{"newCash", 80},
                                     {"newCoins", 61},
                                     {"xpInfos", {{"niveau", 5}, {"xp_min", 100}, {"xp_max", 200}, {"xp", 150}}}}}});
    advance(20000);
    settle();
    advance(1100);
    EXPECT_EQ(player->nbCash(), 80);
    EXPECT_EQ(player->nbCoins(), 61);
    EXPECT_EQ(player->nbLvl(), 5);
    EXPECT_EQ(player->nbXP(), 150);

    // A lack of crystals found by the price check offers the crystal shop.
    EXPECT_TRUE(player->checkCurrency("cash", 80));
    EXPECT_FALSE(app::PopMessageMgr::gI()->currentDescriptor());
    EXPECT_FALSE(player->checkCurrency("cash", 81));
    const auto& shown = app::PopMessageMgr::gI()->currentDescriptor();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->type(), "confirm");
}

TEST_F(PlayerAnswers, TheRefillCountdownRunsOnTheClockAndAsksForTheEnergyAtItsEnd) {
    // The refill period (10 minutes) began 590 s ago: with the 5 s margin, 15 s are left.
    auto player = start({{"energy", 2}, {"energy_max", 5}, {"energy_regen", nowSeconds() - 590}});
    ASSERT_TRUE(player);
    EXPECT_EQ(player->energy(), 2);
    ASSERT_TRUE(player->countdownRunning());
    const std::string before = player->countdownText();
    advance(1000);
    EXPECT_NE(player->countdownText(), before);
    EXPECT_TRUE(requestsOf("Player_energyCheck").empty());
    advance(16000);
    settle();
    EXPECT_EQ(requestsOf("Player_energyCheck").size(), 1u);
}

TEST_F(PlayerAnswers, BackFromTheBackgroundTheBalancesAndTheEnergyAreAskedAgain) {
    const std::int64_t id = loginAs({{"cash", 10}, {"coins", 20}});
    ASSERT_TRUE(waitForScreen("welcome"));
    auto player = app->playerInfo();
    app->onSuspend();
    // Spent elsewhere meanwhile.
    standin().control("POST", "/_control/players/" + std::to_string(id), {{"cash", 99}, {"coins", 1}});
    app->onSuspendEnd();
    settle();
    EXPECT_EQ(requestsOf("Player_cashCheck").size(), 1u);
    EXPECT_EQ(requestsOf("Player_energyCheck").size(), 1u);
    EXPECT_EQ(player->nbCash(), 99);
    EXPECT_EQ(player->nbCoins(), 1);
}

TEST_F(PlayerAnswers, TheRefillButtonBuysEnergyForPlixAfterAConfirmation) {
    auto player = start({{"coins", 50}, {"energy", 1}, {"energy_max", 5}, {"energy_regen", nowSeconds()}});
    ASSERT_TRUE(player);
    ASSERT_TRUE(player->countdownRunning());
    player->onClickRefill();
    advance(600);
    auto popups = app::PopMessageMgr::gI();
    ASSERT_TRUE(popups->currentDescriptor());
    ASSERT_EQ(popups->currentDescriptor()->type(), "confirm");
    ASSERT_EQ(popups->buttons().size(), 2u);
    tapOn(*popups->buttons()[0]);
    // The answer comes once the popup has slid out.
    advance(1000);
    settle();
    advance(100);
    ASSERT_EQ(requestsOf("Player_energyAchat").size(), 1u);
    EXPECT_LT(player->nbCoins(), 50);
    EXPECT_GT(player->energy(), 1);
}

// Without enough plix the refill leads to the bank; with no shop in this build its popup says so and closes.
TEST_F(PlayerAnswers, ARefillWithoutEnoughPlixShowsTheBankPopupThatClosesAgain) {
    auto player = start({{"coins", 5}, {"energy", 1}, {"energy_max", 5}, {"energy_regen", nowSeconds()}});
    ASSERT_TRUE(player);
    ASSERT_EQ(player->nbCoins(), 5);
    player->onClickRefill();
    advance(600);
    auto popups = app::PopMessageMgr::gI();
    ASSERT_TRUE(popups->currentDescriptor());
    ASSERT_EQ(popups->currentDescriptor()->type(), "banque");
    EXPECT_NE(popups->currentDescriptor()->message().find(framework::Translator::tr("_PAS_ASSEZ_PLIX")),
              std::string::npos);
    click("banquePlix/btnClose");
    advance(100);
    // Nothing bought: the sharing rewards follow the bank.
    ASSERT_TRUE(popups->currentDescriptor());
    EXPECT_EQ(popups->currentDescriptor()->type(), "social");
    EXPECT_TRUE(requestsOf("Player_energyAchat").empty());
    EXPECT_EQ(player->energy(), 1);
}

} // namespace
} // namespace apptest
