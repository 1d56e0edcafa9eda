#include "AppSession.h"

#include "support/StandinSuite.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace standin {
namespace {

using nlohmann::json;

// The content's boosters: 1 (rarity 0) for 100 crystals, 2 (rarity 1) for 10 plix, 3 (rarity 2) for 30 plix. Its
// cards come in groups of three levels of one rarity; the rarity-2 groups are 6 (cards 16-18), 9, 11, 12, 17, 21
// and 22. "PRICE_REROLL" 2 plix, "PRIX_VENTE_DOUBLON_CASH" 10 crystals, "XP_EVOLUTION_2" 5, "XP_EVOLUTION_3" 10.
class BoosterShopTest : public testsupport::StandinSuite {
protected:
    static void SetUpTestSuite() { startStandin({"--password-iterations", "100000", "--shop-seed", "7"}); }

    // A new player without the starting collection, logged in on the session.
    static std::int64_t logIn(AppSession& app, json state = json::object()) {
        static std::atomic<int> next{0};
        const std::string pseudo = "Shop" + std::to_string(++next);
        state["pseudo"] = pseudo;
        state["password"] = "secret1";
        state["starter"] = false;
        const std::int64_t id = standin().control("POST", "players", state)["id"].get<std::int64_t>();
        EXPECT_EQ(app.call("LoginGateway_login", {pseudo, "secret1"})["success"], true);
        return id;
    }
    static json balances(AppSession& app) { return app.call("Player_cashCheck"); }
    static json collection(AppSession& app) { return app.call("Load_get_datas")["cartes_player"]; }
    static json pending(AppSession& app) { return app.call("Load_get_booster_en_cours")["booster_en_cours"]; }

    // The cards of one level of every rarity-2 group, as a control state's "cards".
    static json rareCardsOfLevel(int level, int xp = 0) {
        json cards = json::array();
        for (int group : {6, 9, 11, 12, 17, 21, 22}) {
            cards.push_back({{"card", (group - 1) * 3 + level}, {"xp", xp}});
        }
        return cards;
    }

    // Players in that state open booster 3 until one draw has the status (bounded); gives that player's session.
    static std::unique_ptr<AppSession> openUntil(const json& state, int status, json& result) {
        for (int attempt = 0; attempt < 40; ++attempt) {
            auto app = std::make_unique<AppSession>(standin());
            logIn(*app, state);
            result = app->call("BoutiqueGateway_boosterOuvrir", {3});
            if (result.value("status", -1) == status) {
                return app;
            }
        }
        ADD_FAILURE() << "no draw of status " << status;
        return nullptr;
    }
};

TEST_F(BoosterShopTest, TheOffersAreTheContentsBoostersWithTheirPriceAndCurrencyInTheRequestsLanguage) {
    AppSession app(standin());
    logIn(app);
    const json offers = app.call("BoutiqueGateway_loadBoosters")["boosters"];
    ASSERT_EQ(offers.size(), 3u) << offers.dump();
    EXPECT_EQ(offers[0]["nom"], "Booster normal");
    EXPECT_EQ(offers[0]["prix"], 100);
    EXPECT_EQ(offers[0]["monnaie"], "cash");
    EXPECT_EQ(offers[1]["prix"], 10);
    EXPECT_EQ(offers[1]["monnaie"], "coins");
    app.lang = "us";
    EXPECT_EQ(app.call("BoutiqueGateway_loadBoosters")["boosters"][1]["nom"], "Rare booster");
}

TEST_F(BoosterShopTest, AnOpenedBoosterIsPaidOnceHeldUntilCollectedAndThenInTheCollection) {
    AppSession app(standin());
    logIn(app, {{"coins", 25}, {"cash", 150}});
    const json opened = app.call("BoutiqueGateway_boosterOuvrir", {2});
    ASSERT_EQ(opened["success"], true) << opened.dump();
    EXPECT_EQ(opened["status"], 0) << "a player without cards draws a new one";
    EXPECT_EQ(opened["retry"], 1);
    EXPECT_EQ(opened["coins"], 15);
    EXPECT_EQ(opened["cash"], 150);
    const std::string card = std::to_string(opened["id_carte"].get<int>());
    EXPECT_EQ(pending(app)["id_carte"], opened["id_carte"]);
    EXPECT_EQ(app.call("Load_get_datas")["booster_en_cours"], pending(app)) << "announced with the login data";
    EXPECT_FALSE(collection(app).contains(card)) << "not the player's before it is collected";

    // A second booster waits until the first is collected, and costs nothing meanwhile.
    EXPECT_EQ(app.call("BoutiqueGateway_boosterOuvrir", {1})["error"]["key"], "_BOUTIQUE_BOOSTERS_EN_COURS");
    EXPECT_EQ(balances(app), (json{{"cash", 150}, {"coins", 15}}));

    const json collected = app.call("BoutiqueGateway_boosterRecupererCarte");
    ASSERT_EQ(collected["success"], true) << collected.dump();
    EXPECT_TRUE(collected["cartes_player"].contains(card));
    EXPECT_TRUE(collection(app).contains(card));
    EXPECT_EQ(pending(app), false);
    EXPECT_EQ(app.call("Load_get_datas")["booster_en_cours"], false);
    EXPECT_EQ(app.call("BoutiqueGateway_boosterRecupererCarte")["success"], false) << "collected once";

    // Crystals pay the crystal booster.
    const json crystal = app.call("BoutiqueGateway_boosterOuvrir", {1});
    EXPECT_EQ(crystal["success"], true);
    EXPECT_EQ(crystal["cash"], 50);
    EXPECT_EQ(crystal["coins"], 15);
}

TEST_F(BoosterShopTest, WhileThePromotionRunsTheDiscountedBoosterIsOfferedAndPaidAtItsPromotionalPrice) {
    AppSession app(standin());
    logIn(app, {{"coins", 100}});
    const std::int64_t now = standin().control("GET", "/_control/clock")["now"].get<std::int64_t>();
    // Booster 3 (30 plix) has 20 % off in the content; booster 2 has none.
    const struct {
        const char* window;
        json promotion;
        json offered3;
    } cases[] = {
        {"none", json::object(), {{"prix", 30}}},
        {"running", {{"debut", now - 60}, {"fin", now + 3600}}, {{"prix", 24}, {"old_prix", 30}, {"promo", 20}}},
        {"ended", {{"debut", now - 3600}, {"fin", now}}, {{"prix", 30}}},
        {"to come", {{"debut", now + 60}, {"fin", now + 3600}}, {{"prix", 30}}},
    };
    for (const auto& c : cases) {
        standin().control("POST", "/_control/promotion", c.promotion);
        const json offers = app.call("BoutiqueGateway_loadBoosters")["boosters"];
        ASSERT_EQ(offers.size(), 3u) << offers.dump();
        json offered = {{"prix", offers[2]["prix"]}};
        for (const char* key : {"old_prix", "promo"}) {
            if (offers[2].contains(key)) {
                offered[key] = offers[2][key];
            }
        }
        EXPECT_EQ(offered, c.offered3) << c.window;
        EXPECT_EQ(offers[1]["prix"], 10) << c.window;
        EXPECT_FALSE(offers[1].contains("old_prix")) << c.window;
    }

    standin().control("POST", "/_control/promotion", {{"debut", now - 60}, {"fin", now + 3600}});
    const json opened = app.call("BoutiqueGateway_boosterOuvrir", {3});
    ASSERT_EQ(opened["success"], true) << opened.dump();
    EXPECT_EQ(opened["coins"], 76) << "paid at the promotional price";
    standin().control("POST", "/_control/promotion", json::object());
}

TEST_F(BoosterShopTest, ABoosterThePlayerCannotAffordOrThatDoesNotExistIsRefusedAndNothingIsHeld) {
    AppSession app(standin());
    logIn(app, {{"coins", 29}, {"cash", 99}});
    EXPECT_EQ(app.call("BoutiqueGateway_boosterOuvrir", {3}),
              (json{{"success", false}, {"error", {{"type", "currency"}, {"currency", "coins"}}}}));
    EXPECT_EQ(app.call("BoutiqueGateway_boosterOuvrir", {1})["error"]["currency"], "cash");
    for (const json& params : {json{9}, json{"2"}, json::array(), json{nullptr}}) {
        EXPECT_EQ(app.call("BoutiqueGateway_boosterOuvrir", params)["error"]["key"], "_ERREUR_GENERALE")
            << params.dump();
    }
    EXPECT_EQ(balances(app), (json{{"cash", 99}, {"coins", 29}}));
    EXPECT_EQ(pending(app), false);
    EXPECT_EQ(app.call("BoutiqueGateway_boosterRetry")["success"], false) << "nothing to reroll";
}

TEST_F(BoosterShopTest, OneRerollForItsPriceDrawsAgainAndASecondIsRefused) {
    AppSession app(standin());
    logIn(app, {{"coins", 33}});
    ASSERT_EQ(app.call("BoutiqueGateway_boosterOuvrir", {3})["retry"], 1);
    const json again = app.call("BoutiqueGateway_boosterRetry");
    ASSERT_EQ(again["success"], true) << again.dump();
    EXPECT_EQ(again["retry"], 0);
    EXPECT_EQ(again["coins"], 1);
    EXPECT_EQ(pending(app)["id_carte"], again["id_carte"]) << "the reroll's card is the one held";
    EXPECT_EQ(app.call("BoutiqueGateway_boosterRetry")["success"], false);
    EXPECT_EQ(balances(app)["coins"], 1);
}

TEST_F(BoosterShopTest, ARerollShortOfPlixKeepsTheDrawnCard) {
    AppSession app(standin());
    logIn(app, {{"coins", 31}});
    const json opened = app.call("BoutiqueGateway_boosterOuvrir", {3});
    EXPECT_EQ(app.call("BoutiqueGateway_boosterRetry")["error"]["currency"], "coins");
    ASSERT_EQ(opened["success"], true);
    EXPECT_EQ(pending(app)["id_carte"], opened["id_carte"]);
    EXPECT_EQ(pending(app)["retry"], 1) << "the reroll is still offered";
}

TEST_F(BoosterShopTest, ADuplicateIsSoldForItsCrystalsOrFusedIntoOneExperiencePointOfTheOwnedCopy) {
    // Owning the second level of each rare group, a draw is that card again or the third level.
    json sold;
    auto seller = openUntil({{"coins", 30}, {"cash", 5}, {"cards", rareCardsOfLevel(2, 3)}}, 2, sold);
    ASSERT_TRUE(seller);
    EXPECT_EQ(sold["gain"], 10);
    const json afterSale = seller->call("BoutiqueGateway_boosterRecupererCarte");
    EXPECT_EQ(afterSale["cash"], 15);
    EXPECT_EQ(balances(*seller)["cash"], 15);

    json fused;
    auto fuser = openUntil({{"coins", 30}, {"cash", 5}, {"cards", rareCardsOfLevel(2, 3)}}, 2, fused);
    ASSERT_TRUE(fuser);
    const std::string card = std::to_string(fused["id_carte"].get<int>());
    const json afterFusion = fuser->call("BoutiqueGateway_boosterConvertirXP");
    ASSERT_EQ(afterFusion["success"], true) << afterFusion.dump();
    EXPECT_EQ(afterFusion["newXP"], 4);
    EXPECT_EQ(afterFusion["cartes_player"][card]["xp"], 4);
    EXPECT_EQ(balances(*fuser)["cash"], 5) << "a fusion sells nothing";
    EXPECT_EQ(pending(*fuser), false);
}

TEST_F(BoosterShopTest, ACopyAtItsNextLevelsExperienceCannotBeFused) {
    json drawn;
    auto app = openUntil({{"coins", 30}, {"cards", rareCardsOfLevel(2, 10)}}, 2, drawn);
    ASSERT_TRUE(app);
    EXPECT_EQ(app->call("BoutiqueGateway_boosterConvertirXP")["success"], false);
    EXPECT_EQ(pending(*app)["id_carte"], drawn["id_carte"]) << "still to be sold";
}

TEST_F(BoosterShopTest, AnUpgradeTakesThePlaceOfTheOwnedCardOfItsGroup) {
    const struct {
        int xp;
        int status;
    } cases[] = {{4, 1}, {5, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        json drawn;
        auto app = openUntil({{"coins", 30}, {"cards", rareCardsOfLevel(1, c.xp)}}, c.status, drawn);
        ASSERT_TRUE(app);
        const std::string owned = std::to_string(drawn["owned"].get<int>());
        const std::string card = std::to_string(drawn["id_carte"].get<int>());
        const json before = collection(*app)[owned];
        const json after = app->call("BoutiqueGateway_boosterRecupererCarte")["cartes_player"];
        EXPECT_FALSE(after.contains(owned));
        ASSERT_TRUE(after.contains(card));
        EXPECT_EQ(after[card]["position"], before["position"]);
        EXPECT_EQ(after[card]["xp"], 0);
        EXPECT_EQ(after.size(), 7u);
    }
}

TEST_F(BoosterShopTest, CrystalPacksArePaidInPlixFromTheDefineAndAPriceEqualToTheBalanceCanBePaid) {
    AppSession app(standin());
    logIn(app, {{"coins", 60}, {"cash", 1}});
    EXPECT_EQ(app.call("Player_buyCash", {1}), (json{{"success", true}, {"cash", 551}, {"coins", 10}}));
    EXPECT_EQ(app.call("Player_buyCash", {0}), (json{{"success", true}, {"cash", 651}, {"coins", 0}}));
    EXPECT_EQ(app.call("Player_buyCash", {0})["error"]["currency"], "coins");
    for (const json& params : {json{3}, json{-1}, json{"0"}, json::array()}) {
        EXPECT_EQ(app.call("Player_buyCash", params)["success"], false) << params.dump();
    }
    EXPECT_EQ(balances(app), (json{{"cash", 651}, {"coins", 0}}));
}

TEST_F(BoosterShopTest, OpeningsAskedAtOnceArePaidOnce) {
    AppSession app(standin());
    logIn(app, {{"coins", 100}});
    std::vector<std::thread> buyers;
    std::atomic<int> opened{0};
    for (int i = 0; i < 8; ++i) {
        buyers.emplace_back([&app, &opened] {
            if (app.call("BoutiqueGateway_boosterOuvrir", {2}).value("success", false)) {
                ++opened;
            }
        });
    }
    for (std::thread& buyer : buyers) {
        buyer.join();
    }
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(balances(app)["coins"], 90);
}

TEST_F(BoosterShopTest, WithoutALoggedInSessionNothingIsSold) {
    AppSession app(standin());
    for (const char* action : {"BoutiqueGateway_boosterOuvrir", "BoutiqueGateway_boosterRecupererCarte",
                               "Load_get_booster_en_cours", "Player_buyCash"}) {
        EXPECT_EQ(app.call(action, {1})["session_lost"], true) << action;
    }
}

} // namespace
} // namespace standin
