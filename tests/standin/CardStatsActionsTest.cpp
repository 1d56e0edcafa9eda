#include "StandinFixture.h"

#include "standin/CardStatsActions.h"
#include "standin/Database.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace standin {
namespace {

using Json = nlohmann::json;
using Figures = CardStatsActions::Figures;

// The tables alone, over a database file of the test's own.
class CardStatsTables : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::ChildProcess::makeTempDir("card-stats");
        db = std::make_unique<Database>(dir / "stats.sqlite");
        stats = std::make_unique<CardStatsActions>(*db);
    }
    void TearDown() override {
        stats.reset();
        db.reset();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    std::unique_ptr<Database> db;
    std::unique_ptr<CardStatsActions> stats;
};

TEST_F(CardStatsTables, DuelsAddUpKillsAndDamageAndRankTheFoes) {
    stats->recordDuel(7, {{.card = 3, .damage = 40, .victims = {11, 12, 11}, .killedBy = 20},
                          {.card = 4, .damage = 10, .victims = {}, .killedBy = std::nullopt}});
    stats->recordDuel(7, {{.card = 3, .damage = 25, .victims = {12, 13, 14, 12}, .killedBy = 21}});
    stats->recordDuel(7, {{.card = 3, .damage = 5, .victims = {}, .killedBy = 21}});
    stats->recordDuel(8, {{.card = 3, .damage = 99, .victims = {50}, .killedBy = std::nullopt}});

    Figures three = stats->figuresOf(7, 3);
    EXPECT_EQ(three.nbKills, 7);
    EXPECT_EQ(three.maxDegats, 40);
    EXPECT_EQ(three.cumulDegats, 70);
    // 12 three times, 11 twice, then 13 and 14 once each: the lower id first, the list stops at three.
    EXPECT_EQ(three.idsMaxWin, (std::vector<std::int64_t>{12, 11, 13}));
    EXPECT_EQ(three.idsMaxLoose, (std::vector<std::int64_t>{21, 20}));

    Figures four = stats->figuresOf(7, 4);
    EXPECT_EQ(four.nbKills, 0);
    EXPECT_EQ(four.cumulDegats, 10);
    EXPECT_TRUE(four.idsMaxWin.empty());
    // Another player's copy of the card keeps its own figures; a card with no duel has none.
    EXPECT_EQ(stats->figuresOf(8, 3).maxDegats, 99);
    EXPECT_EQ(CardStatsActions::toJson(stats->figuresOf(7, 5)), (Json{{"nb_kills", 0},
                                                                      {"max_degats", 0},
                                                                      {"cumul_degats", 0},
                                                                      {"ids_max_win", Json::array()},
                                                                      {"ids_max_loose", Json::array()}}));
}

TEST_F(CardStatsTables, ABadDuelReportRecordsNothingOfIt) {
    using Duel = std::vector<CardStatsActions::DuelCard>;
    const Duel bad[] = {
        {{.card = 3, .damage = 5}, {.card = 0, .damage = 5}},
        {{.card = 3, .damage = -1}},
        {{.card = 3, .damage = 5, .victims = {11, 0}}},
        {{.card = 3, .damage = 5, .killedBy = -4}},
    };
    for (const Duel& duel : bad) {
        EXPECT_THROW(stats->recordDuel(7, duel), std::invalid_argument);
    }
    EXPECT_THROW(stats->recordDuel(0, {{.card = 3, .damage = 5}}), std::invalid_argument);
    EXPECT_EQ(stats->figuresOf(7, 3).cumulDegats, 0);
}

// The actions over the real program, for a player logged in through a relog token.
class CardStatsActionsTest : public StandinFixture {
protected:
    std::string loginAs(std::int64_t player) {
        std::string token = standin_.control("POST", "tokens", {{"player", player}})["token"].get<std::string>();
        auto res = gateway("LoginGateway_relogFromToken", Json::array({token}).dump());
        EXPECT_TRUE(res);
        return cookieSession(res);
    }
    Json call(const std::string& action, const Json& params, const std::string& session) {
        auto res = gateway(action, params.dump(), session);
        EXPECT_TRUE(res);
        Json answer = Json::parse(res->body, nullptr, false);
        answer.erase("maintenance");
        return answer;
    }
    // Player 7 owns card 3 as collection copy 70 and card 4 as 71; player 8 owns card 3 as 80.
    void giveCollections(std::int64_t cash = 150) {
        standin_.control("PUT", "cardCollections",
                         {{"7",
                           {{"cash", cash},
                            {"cards",
                             {{{"idCollection", 70}, {"id", 3}, {"type_cadre", 0}},
                              {{"idCollection", 71}, {"id", 4}, {"type_cadre", 0}}}}}},
                          {"8", {{"cash", 500}, {"cards", {{{"idCollection", 80}, {"id", 3}, {"type_cadre", 0}}}}}}});
    }
    void seedKills(std::int64_t player, std::int64_t card, std::int64_t kills) {
        standin_.control("POST", "cards/stats", {{"player", player}, {"card", card}, {"nb_kills", kills}});
    }
};

TEST_F(CardStatsActionsTest, StatisticsAreThoseOfTheSessionsPlayersCard) {
    giveCollections();
    standin_.control("POST", "cards/stats",
                     {{"player", 7},
                      {"card", 3},
                      {"nb_kills", 12},
                      {"max_degats", 30},
                      {"cumul_degats", 210},
                      {"ids_max_win", {14, 9}},
                      {"ids_max_loose", {5}}});
    const std::string session = loginAs(7);
    EXPECT_EQ(call("Collection_getStatistique", {70}, session), (Json{{"success", true},
                                                                      {"stats",
                                                                       {{"nb_kills", 12},
                                                                        {"max_degats", 30},
                                                                        {"cumul_degats", 210},
                                                                        {"ids_max_win", {14, 9}},
                                                                        {"ids_max_loose", {5}}}}}));
    EXPECT_EQ(call("Collection_getStatistique", {"71"}, session)["stats"]["nb_kills"], 0);

    // Someone else's copy, a copy nobody has, no argument, no player: no figures.
    for (const Json& params : {Json{80}, Json{99}, Json::array(), Json{"x"}}) {
        SCOPED_TRACE(params.dump());
        EXPECT_EQ(call("Collection_getStatistique", params, session), (Json{{"success", false}}));
    }
    EXPECT_EQ(call("Collection_getStatistique", {70}, "")["success"], false);

    standin_.reset();
    giveCollections();
    EXPECT_EQ(call("Collection_getStatistique", {70}, session)["stats"]["nb_kills"], 0);
}

TEST_F(CardStatsActionsTest, TheMythicFrameNeedsTheKillsAndTheCrystalsAndIsPaidOnce) {
    struct Case {
        const char* name;
        std::int64_t kills;
        std::int64_t cash;
        Json defines; // merged into the content's (NB_KILLS_MYTHIQUE 50, PRIX_CASH_MYTHIQUE 100)
        Json param;
        const char* reason; // null: granted
    };
    const Case cases[] = {
        {"kills reach the define", 50, 150, Json::object(), 70, nullptr},
        {"as text", 60, 100, Json::object(), "70", nullptr},
        {"one kill short", 49, 150, Json::object(), 70, "kills_short"},
        {"crystals short", 50, 99, Json::object(), 70, "cash_short"},
        {"no kill define", 500, 150, {{"NB_KILLS_MYTHIQUE", nullptr}}, 70, "not_offered"},
        {"no price define", 500, 150, {{"PRIX_CASH_MYTHIQUE", nullptr}}, 70, "not_offered"},
        {"a price that is no number", 500, 150, {{"PRIX_CASH_MYTHIQUE", "free"}}, 70, "not_offered"},
        {"another player's copy", 500, 150, Json::object(), 80, "unknown_card"},
        {"no copy", 500, 150, Json::object(), nullptr, "unknown_card"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standin_.reset();
        giveCollections(c.cash);
        seedKills(7, 3, c.kills);
        seedKills(8, 3, 500);
        if (!c.defines.empty()) {
            standin_.setData("defines", c.defines);
        }
        const Json before = standin_.control("GET", "cardCollections");
        const Json answer = call("Collection_unlockMythique", Json::array({c.param}), loginAs(7));
        const Json after = standin_.control("GET", "cardCollections");
        if (c.reason) {
            EXPECT_EQ(answer, (Json{{"success", false}, {"reason", c.reason}}));
            EXPECT_EQ(after, before);
            continue;
        }
        EXPECT_EQ(answer, (Json{{"success", true}, {"idCarte", 3}, {"cash", c.cash - 100}}));
        EXPECT_EQ(after["7"]["cash"], c.cash - 100);
        EXPECT_EQ(after["7"]["cards"][0]["type_cadre"], 1);
        EXPECT_EQ(after["7"]["cards"][1], before["7"]["cards"][1]);
        EXPECT_EQ(after["8"], before["8"]);
    }
}

TEST_F(CardStatsActionsTest, AMythicCardOrNoPlayerIsRefusedWithoutPaying) {
    giveCollections(1000);
    seedKills(7, 3, 50);
    const std::string session = loginAs(7);
    EXPECT_EQ(call("Collection_unlockMythique", {70}, session)["success"], true);
    EXPECT_EQ(call("Collection_unlockMythique", {70}, session),
              (Json{{"success", false}, {"reason", "already_mythic"}}));
    EXPECT_EQ(call("Collection_unlockMythique", {70}, ""), (Json{{"success", false}, {"reason", "no_player"}}));
    EXPECT_EQ(standin_.control("GET", "cardCollections")["7"]["cash"], 900);
}

TEST_F(CardStatsActionsTest, TheSeedRouteRefusesBadBodies) {
    const Json bad[] = {
        Json::object(),
        {{"player", 7}},
        {{"player", 0}, {"card", 3}},
        {{"player", 7}, {"card", 3}, {"nb_kills", -1}},
        {{"player", 7}, {"card", 3}, {"max_degats", 1.5}},
        {{"player", 7}, {"card", 3}, {"ids_max_win", {1, 2, 3, 4}}},
        {{"player", 7}, {"card", 3}, {"ids_max_loose", {"a"}}},
        {{"player", 7}, {"card", 3}, {"ids_max_loose", 5}},
        Json::array(),
    };
    for (const Json& body : bad) {
        SCOPED_TRACE(body.dump());
        auto res = client().Post("/_control/cards/stats", body.dump(), "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400);
    }
    auto res = client().Post("/_control/cards/stats", "{not json", "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
}

} // namespace
} // namespace standin
