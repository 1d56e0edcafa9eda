#include "AppSession.h"

#include "support/StandinSuite.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace standin {
namespace {

using nlohmann::json;

// A logged-in player with the starting collection (deck 25, 13, 16, 1, 4) and card 28 of rank 3; `byCard` maps
// catalogue ids to collection ids.
class HomeActionsTest : public testsupport::StandinSuite {
protected:
    static void SetUpTestSuite() { startStandin({"--password-iterations", "100000"}); }

    // The player must exist before the login that uses its name and password. A failed login
    // leaves SetUp through ASSERT, and the test body is then skipped instead of running with an
    // empty byCard.
    void SetUp() override {
        testsupport::StandinSuite::SetUp();
        player = standin().control("POST", "players",
                                   {{"pseudo", "Ana"}, {"password", "secret1"}, {"cards", {{{"card", 28}}}}})["id"];
        ASSERT_EQ(app.call("LoginGateway_login", {"Ana", "secret1"})["success"], true);
        const json made = state();
        for (const json& card : made["cards"]) {
            byCard[card["card"].get<int>()] = card["id"];
        }
    }
    json state() const { return standin().control("GET", "players/" + std::to_string(player.get<int>())); }
    // A card missing from byCard gets a made-up id, so 66 becomes 100066 and stands for a card the
    // player does not own. Checking count first keeps operator[] from inserting an empty entry.
    json ids(std::initializer_list<int> cards) {
        json out = json::array();
        for (int card : cards) {
            out.push_back(byCard.count(card) ? byCard[card] : json(100000 + card));
        }
        return out;
    }
    // Keeps the order of the stored deck, so comparing its result checks the slots as well as the
    // cards.
    std::vector<int> chosen() const {
        std::vector<int> out;
        json s = state();
        for (const json& id : s["chosen"]) {
            for (const json& card : s["cards"]) {
                if (card["id"] == id) {
                    out.push_back(card["card"].get<int>());
                }
            }
        }
        return out;
    }

    // Built with the fixture, after SetUpTestSuite has started the process and before SetUp runs.
    AppSession app{standin()};
    json player;
    std::map<int, json> byCard;
};

TEST_F(HomeActionsTest, TheLoadAnswerCarriesTheBalancesTheBannersAndTheCatalogueOnlyWhenTheAppHoldsAnother) {
    standin().control("POST", "players/" + std::to_string(player.get<int>()),
                      {{"cash", 42}, {"coins", 1234}, {"energy", 3}, {"energy_max", 5}});
    const std::size_t catalogue = app.call("Load_get_datas")["cartes"].size();

    json answer = app.call("Load_on_load_welcome", {catalogue});
    EXPECT_EQ(answer["lvl_up"]["cash"], 42);
    EXPECT_EQ(answer["lvl_up"]["coins"], 1234);
    EXPECT_EQ(answer["lvl_up"]["energyInfos"]["pe"], 3);
    EXPECT_EQ(answer["lvl_up"]["xpInfos"]["niveau"], 1);
    EXPECT_EQ(answer["banniereInfos"], (json{{"bannieres", json::array()}}));
    EXPECT_FALSE(answer.contains("cartes")) << "the app holds the same catalogue";

    // One less than the real size stands for an app with another catalogue; a text instead of a
    // count also gets the catalogue.
    EXPECT_EQ(app.call("Load_on_load_welcome", {catalogue - 1})["cartes"].size(), catalogue);
    EXPECT_TRUE(app.call("Load_on_load_welcome", {"many"}).contains("cartes"));

    const json banners = {{{"id", 1}, {"image", "promo.png"}}};
    standin().control("PUT", "banniereInfos", {{"bannieres", banners}});
    EXPECT_EQ(app.call("Load_on_load_welcome", {catalogue})["banniereInfos"]["bannieres"], banners);
    standin().control("DELETE", "banniereInfos");
}

TEST_F(HomeActionsTest, AChoiceThatFillsTheRankSlotsIsStoredAndTheNextLoadShowsIt) {
    // Rank 3, two of rank 2, two of rank 1, in any order.
    const json deck = ids({4, 28, 1, 16, 13});
    const json answer = app.call("Collection_selectCartes", json::array({deck}));
    EXPECT_EQ(answer["success"], true);
    EXPECT_TRUE(answer["time"].is_number_integer()) << "matchmaking takes the server's time";
    // The stored order goes by rank, not by the order sent: 28, then 13 and 16, then 1 and 4.
    EXPECT_EQ(chosen(), (std::vector<int>{28, 13, 16, 1, 4}));

    const json cartes = app.call("Load_get_datas")["cartes_player"];
    EXPECT_EQ(cartes["28"]["active"], 1);
    EXPECT_EQ(cartes["25"]["active"], 0) << "the card it replaced left the deck";
}

TEST_F(HomeActionsTest, AChoiceThatBreaksTheRulesIsRefusedAndTheDeckStays) {
    const std::vector<int> before = chosen();
    struct Case {
        const char* what;
        json params;
    };
    const std::vector<Case> cases = {
        {"two cards of rank 3", json::array({ids({25, 28, 13, 16, 1})})},
        {"four cards", json::array({ids({25, 13, 16, 1})})},
        {"a card named twice", json::array({ids({25, 13, 13, 1, 4})})},
        {"a card the player does not own", json::array({ids({25, 13, 16, 1, 66})})},
        {"no list", json::array({"25,13,16,1,4"})},
        {"a list of other things", json::array({json::array({true, 1, 2, 3, 4})})},
        {"nothing", json::array()},
    };
    for (const Case& c : cases) {
        json answer = app.call("Collection_selectCartes", c.params);
        EXPECT_EQ(answer["success"], false) << c.what;
        EXPECT_TRUE(answer["error"].is_string() && !answer["error"].get<std::string>().empty()) << c.what;
    }
    EXPECT_EQ(chosen(), before);
}

TEST_F(HomeActionsTest, TheMuteOptionIsStoredAndOnlyZeroOrOneIsTaken) {
    EXPECT_EQ(app.call("Player_setMute", {1})["success"], true);
    EXPECT_EQ(state()["sound_mute"], true);
    EXPECT_EQ(app.call("Load_get_datas")["player"]["sound_mute"], 1);
    // Mute is on at this point, so a bad value wrongly taken as off would show in the state check
    // after the loop.
    for (const json& bad : {json(2), json("1"), json(nullptr), json(-1)}) {
        EXPECT_EQ(app.call("Player_setMute", json::array({bad}))["success"], false) << bad;
    }
    EXPECT_EQ(state()["sound_mute"], true);
    EXPECT_EQ(app.call("Player_setMute", {0})["success"], true);
    EXPECT_EQ(state()["sound_mute"], false);
}

TEST_F(HomeActionsTest, WithoutAPlayerTheSessionIsLost) {
    // This session never logs in, and the calls carry no parameters: the lost session is reported
    // rather than a parameter error.
    AppSession nobody(standin());
    for (const char* action : {"Load_on_load_welcome", "Collection_selectCartes", "Player_setMute"}) {
        EXPECT_EQ(nobody.call(action)["session_lost"], true) << action;
    }
}

} // namespace
} // namespace standin
