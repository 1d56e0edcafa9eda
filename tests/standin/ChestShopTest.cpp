/*
 * Drives the chest shop through client calls: fetching a set spends energy and gives one reward at
 * once, and further chests are paid for in coins until the set is used up. Players are made
 * through the control route, so a test picks the starting energy, coins and cash, then logs in and
 * reads balances back from the server. One server is started for the whole suite, which is why
 * players need distinct names. The checks hold for whatever reward is drawn, because they compare
 * it with the listed contents and with the balance read beforehand.
 */
#include "AppSession.h"

#include "support/StandinSuite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>

namespace standin {
namespace {

using nlohmann::json;

// "COFFRE_PRIX_PLIX" 5; a set holds 10, 20 and 50 crystals, two cards and a booster.
class ChestShopTest : public testsupport::StandinSuite {
protected:
    static void SetUpTestSuite() { startStandin({"--password-iterations", "100000", "--shop-seed", "11"}); }

    // The static counter gives each player of the suite its own pseudo (Chest1, Chest2 and so on),
    // since the tests share one server. The given state is sent with the credentials in one
    // control request, so it is in place before the login.
    static void logIn(AppSession& app, json state) {
        static std::atomic<int> next{0};
        const std::string pseudo = "Chest" + std::to_string(++next);
        state["pseudo"] = pseudo;
        state["password"] = "secret1";
        state["starter"] = false;
        standin().control("POST", "players", state);
        EXPECT_EQ(app.call("LoginGateway_login", {pseudo, "secret1"})["success"], true);
    }
    static json balances(AppSession& app) { return app.call("Player_cashCheck"); }
    static json pending(AppSession& app) { return app.call("Load_get_booster_en_cours")["booster_en_cours"]; }

    // The reward's effect on the player: crystals credited, or the booster the shop will show held.
    static void expectGiven(AppSession& app, const json& reward, std::int64_t cashBefore) {
        if (reward["type"] == "cash") {
            EXPECT_EQ(balances(app)["cash"], cashBefore + reward["value"].get<std::int64_t>());
            return;
        }
        // A fatal assertion leaves only this helper, not the calling test, but it keeps the lines
        // below from reading a booster that is absent.
        ASSERT_TRUE(reward.contains("boosterInfos")) << reward.dump();
        EXPECT_EQ(pending(app), reward["boosterInfos"]);
        if (reward["type"] == "card") {
            EXPECT_EQ(reward["boosterInfos"]["id_carte"], reward["value"]);
        }
        EXPECT_EQ(reward["boosterInfos"]["retry"], 0);
    }
};

TEST_F(ChestShopTest, ASetCostsAnEnergyPointAndItsFreeRewardIsOneOfItsContentsGivenAtOnce) {
    AppSession app(standin());
    logIn(app, {{"energy", 2}, {"energy_max", 5}, {"cash", 3}});
    const json set = app.call("Coffres_getCoffre");
    ASSERT_EQ(set["result"], true) << set.dump();
    EXPECT_EQ(set["shouldDisplayAd"], false);
    // One point of the two is spent: 2 - 1 = 1.
    EXPECT_EQ(set["energy_infos"]["pe"], 1);
    const json& chests = set["coffre_infos"]["contenu"];
    ASSERT_EQ(chests.size(), 6u);
    const json reward = set["coffre_infos"]["reward"];
    // The listed contents carry no booster details, so the comparison uses a copy without them;
    // the full reward is still needed for the last check.
    json bare = reward;
    bare.erase("boosterInfos");
    EXPECT_NE(std::find(chests.begin(), chests.end(), bare), chests.end()) << reward.dump();
    expectGiven(app, reward, 3);
}

TEST_F(ChestShopTest, WithoutEnergyThereIsNoSet) {
    AppSession app(standin());
    logIn(app, {{"energy", 0}, {"energy_max", 5}, {"coins", 20}});
    const json set = app.call("Coffres_getCoffre");
    EXPECT_EQ(set["result"], false);
    EXPECT_FALSE(set.contains("coffre_infos"));
    EXPECT_EQ(app.call("Coffres_ouvrir_coffre", {1})["success"], false) << "no set to open";
    EXPECT_EQ(balances(app)["coins"], 20);
}

TEST_F(ChestShopTest, EachPaidChestCostsItsPriceAndGivesAnotherContentUntilTheSetIsEmpty) {
    AppSession app(standin());
    logIn(app, {{"energy", 1}, {"energy_max", 5}, {"coins", 100}});
    const json set = app.call("Coffres_getCoffre");
    const json id = set["coffre_infos"]["id"];
    json given = json::array({set["coffre_infos"]["reward"]});
    // The free reward was the first of six contents, which leaves five to buy, so paid runs from 1
    // to 5.
    for (int paid = 1; paid < 6; ++paid) {
        // A held booster is collected first, as the shop does before the player comes back to the chests.
        if (pending(app) != false) {
            ASSERT_EQ(app.call("BoutiqueGateway_boosterRecupererCarte")["success"], true);
        }
        // Read after the collection and just before the opening, so the only change measured is
        // the one made by this chest.
        const std::int64_t cash = balances(app)["cash"].get<std::int64_t>();
        // The array is spelled out because braces around a single json value may copy it instead
        // of wrapping it, depending on the compiler.
        const json opened = app.call("Coffres_ouvrir_coffre", json::array({id}));
        ASSERT_EQ(opened["success"], true) << opened.dump();
        // The coins go from 95 after the first chest to 75 after the fifth.
        EXPECT_EQ(opened["playerInfos"]["coins"], 100 - 5 * paid);
        expectGiven(app, opened["contenu"], cash);
        given.push_back(opened["contenu"]);
    }
    for (json& reward : given) {
        reward.erase("boosterInfos");
    }
    // The order of the draws is free, but duplicates count: a content given twice in place of
    // another would fail here.
    EXPECT_TRUE(std::is_permutation(given.begin(), given.end(), set["coffre_infos"]["contenu"].begin()))
        << "each content once: " << given.dump();
    EXPECT_EQ(app.call("Coffres_ouvrir_coffre", json::array({id}))["success"], false);
    EXPECT_EQ(balances(app)["coins"], 75) << "an empty set takes no plix";
}

TEST_F(ChestShopTest, APaidChestShortOfPlixOrOfAnotherSetIsRefusedAndTakesNothing) {
    AppSession app(standin());
    // One coin less than the price of 5.
    logIn(app, {{"energy", 1}, {"energy_max", 5}, {"coins", 4}});
    const json set = app.call("Coffres_getCoffre");
    const std::int64_t id = set["coffre_infos"]["id"].get<std::int64_t>();
    EXPECT_EQ(app.call("Coffres_ouvrir_coffre", json::array({id}))["error"]["currency"], "coins");
    // In turn: an id other than the current set's, an id sent as text, and no argument.
    for (const json& params : {json{id + 1}, json{"1"}, json::array()}) {
        EXPECT_EQ(app.call("Coffres_ouvrir_coffre", params)["error"]["key"], "_ERREUR_GENERALE") << params.dump();
    }
    EXPECT_EQ(balances(app)["coins"], 4);
}

} // namespace
} // namespace standin
