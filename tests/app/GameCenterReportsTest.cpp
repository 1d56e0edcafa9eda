#include "WholeAppDuelFixture.h"
#include "app/GameCenterDevice.h"
#include "app/controls/HolderTrophees.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/ScreenMgr.h"
#include "app/gui/classement/Classement.h"
#include "app/gui/game/DuelPlay.h"
#include "app/gui/game/GameInterfaceDozuzeZO.h"
#include "app/gui/game/MatchMaking.h"
#include "framework/mobile/ios/IGameCenterManager.h"
#include "platform/services/RecordingOpener.h"

#include <gtest/gtest.h>

#include <string>

namespace apptest {
namespace {

using nlohmann::json;

// A Game Center player on an iPhone plays a ranked duel: its rating reaches the leaderboard of the stand-in's Game
// Center service and the trophies' progress its achievements; the ranking screen's button opens the leaderboard.
class GameCenterReports : public WholeAppWithDuels {
protected:
    void TearDown() override {
        forgetGameCenter();
        WholeAppWithDuels::TearDown();
    }
    void closePopups() {
        for (int i = 0; i < 10 && app::PopMessageMgr::gI()->currentDescriptor(); ++i) {
            app::PopMessageMgr::gI()->closeCurrentPopup();
            advance(800);
        }
    }
};

TEST_F(GameCenterReports, ADuelsRatingAndTheTrophiesProgressReachGameCenter) {
    iphoneWithGameCenter("nora");
    app::TolmireVandroCache().storeLogin({{"network", "gamecenter"}});
    standin().control("POST", "/_control/access",
                      {{"amis", true}, {"defis", true}, {"ligues", false}, {"card_stats", true}, {"sounds", true}});
    launch();
    ASSERT_TRUE(waitForScreen("choixPseudo"));
    const std::int64_t id = playerId();
    const auto login = requestsOf("LoginGateway_GCLogin");
    ASSERT_EQ(login.size(), 1u);
    const std::string gameCenterId = login[0][0];
    // Ranked duels want five level-3 cards.
    standin().control("POST", "/_control/players/" + std::to_string(id),
                      {{"pseudo", "Nora"},
                       {"tutoriel", nullptr},
                       {"admin", true},
                       {"cards", {{{"card", 27}}, {{"card", 15}}, {{"card", 18}}, {{"card", 3}}, {{"card", 6}}}},
                       {"chosen", {27, 15, 18, 3, 6}}});
    relaunch();
    ASSERT_NO_FATAL_FAILURE(claimDailyBonus());
    ASSERT_TRUE(waitForScreen("welcome"));
    closePopups();

    app::MatchMaking::playPve();
    ASSERT_TRUE(waitFor([this] { return screenKey() == app::ScreenMgr::KEY_GAMEINTERFACE; }));
    auto duel = std::dynamic_pointer_cast<app::GameInterfaceDozuzeZO>(app->screenMgr()->getCurrentScreenInstance());
    ASSERT_TRUE(duel);
    ASSERT_TRUE(playToResult(*this, *duel)) << "round " << duel->round();
    const json rating = standin().control("GET", "/_control/ratings/" + std::to_string(id));
    ASSERT_EQ(rating["duels"], 1);
    // The result's "newELO" is the stand-in's rating, which the server asked for with its report.
    json reported;
    ASSERT_TRUE(waitFor([&] {
        reported = standin().control("GET", "/_control/gamecenter/" + gameCenterId);
        return reported["scores"].contains("DozuzeZO") && reported["achievements"].contains("3");
    })) << reported;
    EXPECT_EQ(reported["scores"]["DozuzeZO"], rating["elo"]);
    // The trophy of fifty duels: one of them, 2 %.
    const auto trophy = app::HolderTrophees::gI()->getTropheeByID(3);
    ASSERT_TRUE(trophy);
    EXPECT_EQ(reported["achievements"]["3"],
              framework::IGameCenterManager::achievementPercent((*trophy)["progression"].get<double>(),
                                                                (*trophy)["target"].get<double>()));

    // The ranking screen's Game Center button opens the leaderboard's page.
    advance(2000);
    closePopups();
    auto opener = std::make_shared<platform::RecordingOpener>();
    platform::ServiceProvider<platform::Opener>::Scope scope{platform::Opener::provider(), opener};
    app->screenMgr()->chargerClassement();
    ASSERT_TRUE(waitFor([this] { return find("btnGameCenter") != nullptr; }));
    advance(500);
    click("btnGameCenter");
    ASSERT_EQ(opener->opened().size(), 1u);
    EXPECT_EQ(opener->opened()[0], standin().baseUrl() + "gamecenter/leaderboard?id=DozuzeZO");
}

} // namespace
} // namespace apptest
