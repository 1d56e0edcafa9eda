/*
 * Checks the league manager from its loaded table to the popup or grant that comes out of it. The
 * Leagues tests feed blocks to traitementResult() and read the popup manager's current descriptor;
 * the LeagueRewards tests run a logged-in app, because grants reach the player record and the
 * screens. The league table, the texts and the popups are shared static state, so the fixtures
 * reset the manager after each test, and tests that read a popup start from an empty popup manager
 * where an earlier one could linger.
 */
#include "app/gui/ligues/LigueMgr.h"
#include "app/ShellFixture.h"
#include "app/WholeAppFixture.h"
#include "app/core/TxtMgr.h"

#include <gtest/gtest.h>

namespace {

using app::LigueMgr;

// A name takes two steps: league 4 gives text id 904, which the texts set in SetUp turn into
// "Diamond". A JSON object keeps its keys sorted and not in the order written, so the master
// league is checked on an array instead.
const nlohmann::json kTable = {{"4", {{"id", 4}, {"id_nom", 904}}}, {"2", {{"id", 2}, {"id_nom", 902}}}};

class Leagues : public apptest::Shell {
protected:
    void SetUp() override {
        apptest::Shell::SetUp();
        app::TxtMgr::setText({{"904", "Diamond"}, {"902", "Silver"}});
    }
    void TearDown() override {
        // The table would otherwise survive into the next test, where a name asked before load()
        // has to be undefined.
        LigueMgr::resetForTesting();
        app::TxtMgr::setText(nlohmann::json::object());
        apptest::Shell::TearDown();
    }
    // A borrowed pointer, null when no popup is up. It lasts no longer than the manager's own
    // descriptor, so the tests ask again for each check instead of storing it.
    const app::PopupDescriptor* shown() const { return app::PopMessageMgr::gI()->currentDescriptor().get(); }
};

// The id is the league times 100 plus a band: 3 for positions 1 to 10, 2 up to 25, 1 up to 50, and
// 0 for anything else. League 2 at position 7 gives 2 * 100 + 3 = 203; leaving the position out
// gives band 0.
TEST_F(Leagues, IconIdsCountTheBandOfThePosition) {
    const std::pair<int, int> cases[] = {{1, 303},  {10, 303}, {11, 302}, {25, 302}, {26, 301},
                                         {50, 301}, {51, 300}, {0, 300},  {-1, 300}};
    for (const auto& [position, icon] : cases) {
        EXPECT_EQ(LigueMgr::getIconeId(3, position), icon) << position;
    }
    EXPECT_EQ(LigueMgr::getIconeId(3), 300);
    EXPECT_EQ(LigueMgr::getIconeId(2, 7), 203);
    EXPECT_EQ(LigueMgr::getIcone(2, 7)->width(), LigueMgr::kIconSize);
}

TEST_F(Leagues, NamesAndTheMasterLeagueComeFromTheStoredTable) {
    EXPECT_EQ(LigueMgr::getName(4), "name undefined");
    EXPECT_EQ(LigueMgr::getIdLigueMaitre(), 0);
    LigueMgr::load(kTable);
    EXPECT_EQ(LigueMgr::getName(4), "Diamond");
    EXPECT_EQ(LigueMgr::getName(2), "Silver");
    EXPECT_EQ(LigueMgr::getName(9), "name undefined");
    // The first of the server's list, whatever its id.
    LigueMgr::load(nlohmann::json::array({{{"id", 4}, {"id_nom", 904}}, {{"id", 2}, {"id_nom", 902}}}));
    // League 4 comes first in the array although 2 is the smaller id, so neither sorting nor
    // taking the lowest id would pass.
    EXPECT_EQ(LigueMgr::getIdLigueMaitre(), 4);
    // League 2 sits at index 1 of the array, so the name must be found by the entry's id and not
    // by its index.
    EXPECT_EQ(LigueMgr::getName(2), "Silver");
}

// Statuses 3, 5, 6 and 8 are announced when "moved" is true; 0, 1, 2, 4, 7 and 9 stay silent, as
// does a null block. An end of season with a null reward gives the same text as status 8.
TEST_F(Leagues, OnlyMovesWithAnAnnouncedStatusShowAPopup) {
    LigueMgr::load(kTable);
    struct Case {
        nlohmann::json block;
        std::string message; // empty: no popup
        int height;
    };
    const Case cases[] = {
        {{{"moved", true}, {"status", 3}, {"idLigue", 2}},
         "Vous venez de faire votre entrée dans le classement. Vous avez été placé en ligue 'Silver'.",
         350},
        {{{"moved", true}, {"status", 5}, {"idLigue", 2}},
         "Vous venez d'être déclassé... Vous avez été replacé en ligue 'Silver'.",
         350},
        {{{"moved", true}, {"status", 6}, {"idLigue", 4}},
         "Vous venez d'être surclassé!!! Vous avez été replacé en ligue 'Diamond'.",
         350},
        {{{"moved", true}, {"status", 8}},
         "Une nouvelle saison de ligue a débuté, vous devez faire vos matchs de placement.",
         350},
        // An end of season is shown whatever the block says of moving.
        {{{"moved", false},
          {"status", 1},
          {"idLigue", 2},
          {"endSeason", {{"ligue", 4}, {"position", 3}, {"reward", nullptr}}}},
         "Une nouvelle saison de ligue a débuté, vous devez faire vos matchs de placement.",
         350},
        {{{"moved", false}, {"status", 3}, {"idLigue", 2}}, "", 0},
        {{{"moved", true}, {"status", 0}}, "", 0},
        {{{"moved", true}}, "", 0},
        {{{"moved", true}, {"status", 1}}, "", 0},
        {{{"moved", true}, {"status", 2}}, "", 0},
        {{{"moved", true}, {"status", 4}}, "", 0},
        {{{"moved", true}, {"status", 7}}, "", 0},
        {{{"moved", true}, {"status", 9}}, "", 0},
        {nullptr, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block.dump());
        // Without this, the popup of the case before would still be current and a silent case
        // would fail.
        app::PopMessageMgr::resetForTesting();
        LigueMgr::traitementResult(c.block);
        if (c.message.empty()) {
            EXPECT_FALSE(shown());
            continue;
        }
        // Fatal on purpose, since the lines below go through the pointer.
        ASSERT_TRUE(shown());
        EXPECT_EQ(shown()->type(), "ligue");
        EXPECT_EQ(shown()->message(), c.message);
        EXPECT_EQ(shown()->options()["popupHeight"], c.height);
        EXPECT_FALSE(shown()->callback()); // nothing to grant
    }
}

TEST_F(Leagues, AnEndOfSeasonWithARewardShowsItsLeagueAndGrantsOnClose) {
    LigueMgr::load(kTable);
    LigueMgr::traitementResult(
        {{"idLigue", 2},
         {"endSeason", {{"ligue", 4}, {"position", 3}, {"season", 5}, {"reward", {{"type", "cash"}, {"value", 30}}}}}});
    ASSERT_TRUE(shown());
    EXPECT_EQ(shown()->message(), "La saison precedente est finie, vous avez terminé dans la ligue Diamond");
    // The block names two leagues: the popup must take 4 from endSeason and not the outer idLigue,
    // 2.
    EXPECT_EQ(shown()->options()["idLigue"], 4);
    EXPECT_EQ(shown()->options()["popupHeight"], 700);
    EXPECT_TRUE(shown()->callback());
    ASSERT_EQ(shown()->boutons().size(), 1u);
    EXPECT_FALSE(shown()->boutons()[0].onClick); // the button closes, the close grants
}

// A player record that notes what it is given.
class RewardedPlayer final : public app::IPlayerInfos {
public:
    bool isAdmin() const override { return false; }
    void onCashCheck(const nlohmann::json&) override {}
    void setCash(const nlohmann::json&) override {}
    void setCoins(const nlohmann::json&) override {}
    void setEnergyValues(const nlohmann::json&) override {}
    void setXpValues(const nlohmann::json&) override {}
    void soundChange() override {}
    void soundMute() override {}
    void onEnergyEndTime() override {}
    void reloadCreditInfos() override {}
    void grantCoins(int amount) override { given.push_back("coins " + std::to_string(amount)); }
    void grantCash(int amount) override { given.push_back("cash " + std::to_string(amount)); }
    // The grants in the order they came, as text such as "coins 100", so one comparison covers
    // kind, amount and order.
    std::vector<std::string> given;
};

class LeagueRewards : public apptest::WholeApp {
protected:
    void TearDown() override {
        LigueMgr::resetForTesting();
        WholeApp::TearDown();
    }
};

// Both "plix" and "coins" end in grantCoins(). An unknown kind and a null reward are ignored, and
// a booster leads to the KEY_BOUTIQUE screen.
TEST_F(LeagueRewards, EachKindOfRewardGoesWhereItBelongs) {
    launchLoggedIn();
    auto player = std::make_shared<RewardedPlayer>();
    // Put in after the login, so that the grants land in the record the test reads.
    app->setPlayerInfos(player);
    LigueMgr::grantReward({{"type", "plix"}, {"value", 100}});
    LigueMgr::grantReward({{"type", "coins"}, {"value", 5}});
    LigueMgr::grantReward({{"type", "cash"}, {"value", 30}});
    LigueMgr::grantReward({{"type", "trophy"}, {"value", 1}});
    LigueMgr::grantReward(nullptr);
    EXPECT_EQ(player->given, (std::vector<std::string>{"coins 100", "coins 5", "cash 30"}));
    LigueMgr::grantReward({{"type", "booster"}, {"value", 2}, {"boosterInfos", {{"id", 2}}}});
    EXPECT_EQ(screenKey(), app::ScreenMgr::KEY_BOUTIQUE);
}

TEST_F(LeagueRewards, APlayerWithoutTheLeagueAccessSeesNoLeaguePopup) {
    launchLoggedIn();
    app->setAccess({{"ligues", false}});
    // Clears whatever the login may have put up, so that a popup found below can come from the two
    // league blocks alone.
    app::PopMessageMgr::resetForTesting();
    LigueMgr::traitementResult({{"moved", true}, {"status", 3}, {"idLigue", 2}});
    LigueMgr::traitementResult(
        {{"endSeason", {{"ligue", 4}, {"position", 3}, {"reward", {{"type", "cash"}, {"value", 3}}}}}});
    EXPECT_FALSE(app::PopMessageMgr::gI()->currentDescriptor());
}

} // namespace
