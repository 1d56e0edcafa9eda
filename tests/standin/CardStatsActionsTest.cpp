#include "StandinFixture.h"

#include "content/GameContent.h"
#include "standin/CardStatsActions.h"
#include "standin/Database.h"
#include "standin/PasswordHash.h"
#include "standin/Players.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace standin {
namespace {

using Json = nlohmann::json;
using Figures = CardStatsActions::Figures;

// The tables alone, over a database file of the test's own with two players, a and b.
class CardStatsTables : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::ChildProcess::makeTempDir("card-stats");
        db = std::make_unique<Database>(dir / "stats.sqlite");
        players =
            std::make_unique<Players>(*db, std::make_shared<const content::GameContent>(content::GameContent::read(
                                               std::filesystem::path(DOZ_TEST_SOURCE_DIR) / "assets" / "content")));
        stats = std::make_unique<CardStatsActions>(*db, *players);
        PasswordHash hasher(PasswordHash::kMinIterations);
        a = players->create(Players::Player{}, false, "", hasher);
        b = players->create(Players::Player{}, false, "", hasher);
    }
    void TearDown() override {
        stats.reset();
        players.reset();
        db.reset();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    std::unique_ptr<Database> db;
    std::unique_ptr<Players> players;
    std::unique_ptr<CardStatsActions> stats;
    std::int64_t a = 0;
    std::int64_t b = 0;
};

TEST_F(CardStatsTables, DuelsAddUpKillsAndDamageAndRankTheFoes) {
    stats->recordDuel(a, {{.card = 3, .damage = 40, .victims = {11, 12, 11}, .killedBy = 20},
                          {.card = 4, .damage = 10, .victims = {}, .killedBy = std::nullopt}});
    stats->recordDuel(a, {{.card = 3, .damage = 25, .victims = {12, 13, 14, 12}, .killedBy = 21}});
    stats->recordDuel(a, {{.card = 3, .damage = 5, .victims = {}, .killedBy = 21}});
    stats->recordDuel(b, {{.card = 3, .damage = 99, .victims = {50}, .killedBy = std::nullopt}});

    Figures three = stats->figuresOf(a, 3);
    EXPECT_EQ(three.nbKills, 7);
    EXPECT_EQ(three.maxDegats, 40);
    EXPECT_EQ(three.cumulDegats, 70);
    // 12 three times, 11 twice, then 13 and 14 once each: the lower id first, the list stops at three.
    EXPECT_EQ(three.idsMaxWin, (std::vector<std::int64_t>{12, 11, 13}));
    EXPECT_EQ(three.idsMaxLoose, (std::vector<std::int64_t>{21, 20}));

    Figures four = stats->figuresOf(a, 4);
    EXPECT_EQ(four.nbKills, 0);
    EXPECT_EQ(four.cumulDegats, 10);
    EXPECT_TRUE(four.idsMaxWin.empty());
    // Another player's copy of the card keeps its own figures; a card with no duel has none.
    EXPECT_EQ(stats->figuresOf(b, 3).maxDegats, 99);
    EXPECT_EQ(CardStatsActions::toJson(stats->figuresOf(a, 5)), (Json{{"nb_kills", 0},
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
        EXPECT_THROW(stats->recordDuel(a, duel), std::invalid_argument);
    }
    EXPECT_THROW(stats->recordDuel(0, {{.card = 3, .damage = 5}}), std::invalid_argument);
    EXPECT_THROW(stats->recordDuel(b + 1, {{.card = 3, .damage = 5}}), std::invalid_argument); // no such player
    EXPECT_EQ(stats->figuresOf(a, 3).cumulDegats, 0);
}

// The actions over the real program, for players of the player model logged in through a relog token.
class CardStatsActionsTest : public StandinFixture {
protected:
    struct Made {
        std::int64_t id = 0;
        std::map<std::int64_t, std::int64_t> copies; // card id to collection id
    };
    // A player without the starting collection, with those cards and crystals.
    Made makePlayer(std::int64_t cash, const std::vector<std::int64_t>& cards) {
        Json list = Json::array();
        for (std::int64_t card : cards) {
            list.push_back({{"card", card}});
        }
        Made made;
        made.id = standin_.control("POST", "players", {{"starter", false}, {"cash", cash}, {"cards", list}})["id"];
        const Json read = state(made.id);
        for (const Json& card : read["cards"]) {
            made.copies[card["card"].get<std::int64_t>()] = card["id"].get<std::int64_t>();
        }
        return made;
    }
    Json state(std::int64_t player) { return standin_.control("GET", "players/" + std::to_string(player)); }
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
    void seedKills(std::int64_t player, std::int64_t card, std::int64_t kills) {
        standin_.control("POST", "cards/stats", {{"player", player}, {"card", card}, {"nb_kills", kills}});
    }
};

TEST_F(CardStatsActionsTest, StatisticsAreThoseOfTheSessionsPlayersCard) {
    Made ana = makePlayer(0, {3, 4});
    Made bob = makePlayer(0, {3});
    standin_.control("POST", "cards/stats",
                     {{"player", ana.id},
                      {"card", 3},
                      {"nb_kills", 12},
                      {"max_degats", 30},
                      {"cumul_degats", 210},
                      {"ids_max_win", {14, 9}},
                      {"ids_max_loose", {5}}});
    const std::string session = loginAs(ana.id);
    EXPECT_EQ(call("Collection_getStatistique", {ana.copies[3]}, session), (Json{{"success", true},
                                                                                 {"stats",
                                                                                  {{"nb_kills", 12},
                                                                                   {"max_degats", 30},
                                                                                   {"cumul_degats", 210},
                                                                                   {"ids_max_win", {14, 9}},
                                                                                   {"ids_max_loose", {5}}}}}));
    EXPECT_EQ(call("Collection_getStatistique", {std::to_string(ana.copies[4])}, session)["stats"]["nb_kills"], 0);

    // Someone else's copy, a copy nobody has, no argument, no player: no figures.
    for (const Json& params : {Json{bob.copies[3]}, Json{99999}, Json::array(), Json{"x"}}) {
        SCOPED_TRACE(params.dump());
        EXPECT_EQ(call("Collection_getStatistique", params, session), (Json{{"success", false}}));
    }
    EXPECT_EQ(call("Collection_getStatistique", {ana.copies[3]}, "")["success"], false);
    // The figures go with their player.
    standin_.reset();
    auto res = client().Post("/_control/cards/stats", Json{{"player", ana.id}, {"card", 3}}.dump(), "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
}

TEST_F(CardStatsActionsTest, TheMythicFrameNeedsTheKillsAndTheCrystalsAndIsPaidOnce) {
    struct Case {
        const char* name;
        std::int64_t kills;
        std::int64_t cash;
        Json defines;       // merged into the content's (NB_KILLS_MYTHIQUE 50, PRIX_CASH_MYTHIQUE 100)
        const char* copy;   // "own", "text", "other", "none"
        const char* reason; // null: granted
    };
    const Case cases[] = {
        {"kills reach the define", 50, 150, Json::object(), "own", nullptr},
        {"as text", 60, 100, Json::object(), "text", nullptr},
        {"one kill short", 49, 150, Json::object(), "own", "kills_short"},
        {"crystals short", 50, 99, Json::object(), "own", "cash_short"},
        {"no kill define", 500, 150, {{"NB_KILLS_MYTHIQUE", nullptr}}, "own", "not_offered"},
        {"no price define", 500, 150, {{"PRIX_CASH_MYTHIQUE", nullptr}}, "own", "not_offered"},
        {"a price that is no number", 500, 150, {{"PRIX_CASH_MYTHIQUE", "free"}}, "own", "not_offered"},
        {"another player's copy", 500, 150, Json::object(), "other", "unknown_card"},
        {"no copy", 500, 150, Json::object(), "none", "unknown_card"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standin_.reset();
        Made ana = makePlayer(c.cash, {3, 4});
        Made bob = makePlayer(500, {3});
        seedKills(ana.id, 3, c.kills);
        seedKills(bob.id, 3, 500);
        if (!c.defines.empty()) {
            standin_.setData("defines", c.defines);
        }
        const std::string copy = c.copy;
        const Json param = copy == "own"     ? Json(ana.copies[3])
                           : copy == "text"  ? Json(std::to_string(ana.copies[3]))
                           : copy == "other" ? Json(bob.copies[3])
                                             : Json(nullptr);
        const Json before = state(ana.id);
        const Json bobBefore = state(bob.id);
        const Json answer = call("Collection_unlockMythique", Json::array({param}), loginAs(ana.id));
        const Json after = state(ana.id);
        EXPECT_EQ(state(bob.id), bobBefore);
        if (c.reason) {
            EXPECT_EQ(answer, (Json{{"success", false}, {"reason", c.reason}}));
            EXPECT_EQ(after, before);
            continue;
        }
        EXPECT_EQ(answer, (Json{{"success", true}, {"idCarte", 3}, {"cash", c.cash - 100}}));
        EXPECT_EQ(after["cash"], c.cash - 100);
        EXPECT_EQ(after["cards"][0]["type_cadre"], 1);
        EXPECT_EQ(after["cards"][1], before["cards"][1]);
    }
}

TEST_F(CardStatsActionsTest, AMythicCardOrNoPlayerIsRefusedWithoutPaying) {
    Made ana = makePlayer(1000, {3});
    seedKills(ana.id, 3, 50);
    const std::string session = loginAs(ana.id);
    EXPECT_EQ(call("Collection_unlockMythique", {ana.copies[3]}, session)["success"], true);
    EXPECT_EQ(call("Collection_unlockMythique", {ana.copies[3]}, session),
              (Json{{"success", false}, {"reason", "already_mythic"}}));
    EXPECT_EQ(call("Collection_unlockMythique", {ana.copies[3]}, ""),
              (Json{{"success", false}, {"reason", "no_player"}}));
    EXPECT_EQ(state(ana.id)["cash"], 900);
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
