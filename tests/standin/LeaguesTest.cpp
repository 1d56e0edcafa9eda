#include "standin/Leagues.h"

#include "SignedReportsSuite.h"
#include "content/GameContent.h"
#include "content/PlayerToken.h"
#include "standin/Database.h"
#include "standin/PasswordHash.h"
#include "standin/Players.h"
#include "support/StandinSuite.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>

namespace standin {
namespace {

using nlohmann::json;

std::shared_ptr<const content::GameContent> content() {
    // A function-local static, so the content is read once per process and shared by the tests.
    static auto read = std::make_shared<const content::GameContent>(
        content::GameContent::read(std::filesystem::path(DOZ_TEST_SOURCE_DIR) / "assets" / "content"));
    return read;
}

// The leagues over a fresh file with a few players; the content's leagues start at 0, 500, 1000... points.
class LeaguesTest : public ::testing::Test {
protected:
    // The random folder name keeps runs at the same time from sharing a database file. Leagues
    // reads the time through a lambda over now_, so a test moves time by assigning to that field.
    LeaguesTest() {
        std::random_device random;
        folder_ = std::filesystem::temp_directory_path() / ("leagues-test-" + std::to_string(random()));
        std::filesystem::create_directories(folder_);
        db_ = std::make_unique<Database>(folder_ / "leagues.sqlite");
        players_ = std::make_unique<Players>(*db_, content());
        leagues_ = std::make_unique<Leagues>(
            *db_, content(), [this] { return now_; }, kSeason);
        // Rewards are only recorded here, so a test can count how often each player is paid.
        leagues_->onReward([this](std::int64_t player, const json& reward) { rewards_.push_back({player, reward}); });
    }
    ~LeaguesTest() override {
        // The objects are released before the folder is removed, because the members' own
        // destruction would come after this body, with the database file still open. Leagues and
        // Players go first since both were built on the database.
        leagues_.reset();
        players_.reset();
        db_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    std::int64_t player() {
        Players::Player facts;
        return players_->create(facts, false, "", hasher_);
    }

    std::filesystem::path folder_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<Players> players_;
    std::unique_ptr<Leagues> leagues_;
    PasswordHash hasher_{PasswordHash::kMinIterations};
    static constexpr std::int64_t kSeason = 86400;
    std::int64_t now_ = 1700000000;
    std::vector<std::pair<std::int64_t, json>> rewards_;
};

TEST_F(LeaguesTest, TheFirstDuelPlacesThePlayerAndItsEntryIsToldOnce) {
    const std::int64_t id = player();
    EXPECT_FALSE(leagues_->standing(id));
    EXPECT_FALSE(leagues_->takeStatus(id));

    // The result codes are 0 for a win, 1 for a loss and 2 for a draw. Even a loss without points
    // places the player.
    EXPECT_EQ(leagues_->credit(id, 1), 0) << "a lost duel brings no points";
    const auto placed = leagues_->standing(id);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->ligue, 1);
    EXPECT_EQ(placed->points, 0);
    EXPECT_EQ(placed->position, 1);
    EXPECT_EQ(leagues_->takeStatus(id),
              (json{{"moved", true}, {"status", 3}, {"idLigue", 1}, {"points", 0}, {"position", 1}}));
    // Taking the status clears the event, so the second call gives the same place with moved false
    // and status 0.
    EXPECT_EQ(leagues_->takeStatus(id),
              (json{{"moved", false}, {"status", 0}, {"idLigue", 1}, {"points", 0}, {"position", 1}}));
}

TEST_F(LeaguesTest, PointsFollowTheResultAndReachingALeaguesFloorPromotes) {
    struct Case {
        const char* name;
        std::int64_t before;
        int result;
        std::int64_t won;
        std::int64_t ligue;
        int status;
    };
    // Reaching a floor exactly is enough: 470 + 30 = 500 is league 2, while 499 with a loss stays
    // in league 1. Status 6 marks the promotion, and 0 means there is no event to tell.
    const Case cases[] = {
        {"a win below the next floor", 100, 0, 30, 1, 0},
        {"a draw", 100, 2, 10, 1, 0},
        {"a loss takes nothing", 100, 1, 0, 1, 0},
        {"a win onto the floor of league 2", 470, 0, 30, 2, 6},
        {"a draw past it", 495, 2, 10, 2, 6},
        {"a loss at the edge stays", 499, 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int64_t id = player();
        leagues_->place({id, c.before, 0});
        EXPECT_EQ(leagues_->credit(id, c.result), c.won);
        const auto s = leagues_->standing(id);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->points, c.before + c.won);
        EXPECT_EQ(s->ligue, c.ligue);
        EXPECT_EQ(s->status, c.status);
    }
}

TEST_F(LeaguesTest, AnEntryNotYetToldStaysTheEventWhenThePlayerMovesUp) {
    const std::int64_t id = player();
    // 490 + 30 = 520 crosses into league 2 while the entry is still waiting to be told. The block
    // keeps the entry status but already names the new league.
    leagues_->place({id, 490, Leagues::kStatusEntry});
    leagues_->credit(id, 0);
    const auto block = leagues_->takeStatus(id);
    ASSERT_TRUE(block);
    EXPECT_EQ((*block)["status"], Leagues::kStatusEntry);
    EXPECT_EQ((*block)["idLigue"], 2);
}

TEST_F(LeaguesTest, PositionsCountOnlyTheLeaguesPlayersWithMorePointsOrAnEarlierIdOnATie) {
    const std::int64_t a = player();
    const std::int64_t b = player();
    const std::int64_t c = player();
    const std::int64_t d = player();
    // a and c tie at 300 points and a was created first, so b, a and c take places 1, 2 and 3.
    // With 900 points d stands first in league 2 and does not push them down.
    leagues_->place({a, 300, 0});
    leagues_->place({b, 450, 0});
    leagues_->place({c, 300, 0});
    leagues_->place({d, 900, 0}); // league 2: not counted in league 1
    EXPECT_EQ(leagues_->standing(b)->position, 1);
    EXPECT_EQ(leagues_->standing(a)->position, 2);
    EXPECT_EQ(leagues_->standing(c)->position, 3);
    EXPECT_EQ(leagues_->standing(d)->position, 1);
    EXPECT_EQ(leagues_->standing(d)->ligue, 2);
}

TEST_F(LeaguesTest, APlayerTheStandinDoesNotKnowGetsNothing) {
    EXPECT_EQ(leagues_->credit(9999, 0), 0);
    EXPECT_FALSE(leagues_->standing(9999));
}

TEST_F(LeaguesTest, TheLeagueOfPointsIsTheHighestFloorReached) {
    // The pairs sit on both sides of a floor, 499 and 500, and show that points far above the last
    // floor at 2500 stay in league 6.
    const std::pair<std::int64_t, std::int64_t> cases[] = {{0, 1},    {499, 1},  {500, 2},  {1499, 3},
                                                           {2000, 5}, {2500, 6}, {99999, 6}};
    for (const auto& [points, ligue] : cases) {
        EXPECT_EQ(leagues_->ligueFor(points), ligue) << points;
    }
}

TEST(LeaguesParse, RefusesBadPlacements) {
    const json good = {{"player", 4}, {"points", 120}, {"status", 6}};
    const auto p = Leagues::parsePlacement(good);
    EXPECT_EQ(p.player, 4);
    EXPECT_EQ(p.points, 120);
    EXPECT_EQ(p.status, 6);
    // A missing status counts as 0, whereas an explicit null is refused by the last of the cases
    // below.
    EXPECT_EQ(Leagues::parsePlacement({{"player", 4}, {"points", 0}}).status, 0);
    // Each function spoils one thing in a fresh copy of the good body, so the index in a failure
    // message points to the rule that did not hold.
    const std::function<void(json&)> spoil[] = {
        [](json& b) { b = json::array(); },     [](json& b) { b.erase("player"); },
        [](json& b) { b["player"] = 0; },       [](json& b) { b["player"] = "4"; },
        [](json& b) { b["points"] = -1; },      [](json& b) { b["points"] = Leagues::kMaxPoints + 1; },
        [](json& b) { b["points"] = 1.5; },     [](json& b) { b["status"] = 9; },
        [](json& b) { b["status"] = nullptr; },
    };
    for (std::size_t i = 0; i < std::size(spoil); ++i) {
        json body = good;
        spoil[i](body);
        EXPECT_THROW(Leagues::parsePlacement(body), std::invalid_argument) << i;
    }
}

TEST_F(LeaguesTest, DivisionsFillUpToTheLeaguesSizeThenANewOneOpens) {
    // The content's leagues hold 50 players a division.
    std::vector<std::int64_t> ids;
    for (int i = 0; i < 52; ++i) {
        ids.push_back(player());
        // Players with an even index win 30 points and the others get none. The 51st player
        // therefore opens division 2 with 30 points and the 52nd comes second there with 0.
        leagues_->credit(ids.back(), i % 2 == 0 ? 0 : 1);
    }
    EXPECT_EQ(leagues_->standing(ids[0])->division, 1);
    EXPECT_EQ(leagues_->standing(ids[49])->division, 1);
    EXPECT_EQ(leagues_->standing(ids[50])->division, 2);
    // Positions count within the division: the first of division 2 is first there.
    EXPECT_EQ(leagues_->standing(ids[50])->position, 1);
    EXPECT_EQ(leagues_->standing(ids[51])->position, 2);
    const json answer = leagues_->ranking(ids[51]);
    EXPECT_EQ(answer["divisionName"], "2");
    EXPECT_EQ(answer["classements"][0].size(), 2u);
    EXPECT_EQ(answer["classements"][0][1]["id"], ids[51]);
    EXPECT_EQ(answer["classements"][0][1]["points_ligue"], 0);
    EXPECT_EQ(leagues_->ranking(ids[0])["classements"][0].size(), 50u);
    // A promotion moves the player into a division of the new league.
    leagues_->place({ids[51], 700, 0});
    EXPECT_EQ(leagues_->standing(ids[51])->ligue, 2);
    EXPECT_EQ(leagues_->standing(ids[51])->division, 1);
}

TEST_F(LeaguesTest, TheRankingAnswerNamesTheMasterLeagueTheSeasonAndAnUnplacedPlayersEmptyDivision) {
    const std::int64_t top = player();
    const std::int64_t low = player();
    const std::int64_t none = player();
    leagues_->place({top, 2600, 0});
    leagues_->place({low, 40, 0});
    const json unplaced = leagues_->ranking(none);
    // The first list holds the asking player's own division and the second the master league,
    // which is filled in even for a player without a place.
    EXPECT_EQ(unplaced["classements"][0], json::array());
    EXPECT_EQ(unplaced["idLigue"], 0);
    EXPECT_EQ(unplaced["divisionName"], "");
    EXPECT_EQ(unplaced["idLigueMaitre"], 6) << "the league of the highest floor";
    ASSERT_EQ(unplaced["classements"][1].size(), 1u);
    EXPECT_EQ(unplaced["classements"][1][0]["id"], top);
    EXPECT_EQ(unplaced["season"], (json{{"id", 1}, {"debut", now_}, {"fin", now_ + kSeason}}));
    const json placed = leagues_->ranking(low);
    EXPECT_EQ(placed["idLigue"], 1);
    EXPECT_EQ(placed["myPosition"], 1);
    EXPECT_EQ(placed["divisionName"], "1");
}

TEST_F(LeaguesTest, ASeasonsEndTellsEachPlayerItsPlaceAndRewardOnceAndPlacesEveryoneAgain) {
    const std::int64_t first = player();
    const std::int64_t second = player();
    leagues_->place({first, 1200, 0});
    leagues_->place({second, 1100, 0});
    // Fixes the season's end before time moves; with a length of 86400 seconds it lies at now_ +
    // 86400.
    const Leagues::Season season = leagues_->season();
    EXPECT_TRUE(rewards_.empty());

    now_ = season.fin - 1;
    EXPECT_TRUE(leagues_->standing(first)) << "the season runs to its end";
    // Season 1 ends at fin, and seasons 2, 3 and 4 pass unasked in the 3 * kSeason after it, so
    // five seconds later season 5 is running.
    now_ = season.fin + 3 * kSeason + 5; // seasons that passed unasked follow one another
    EXPECT_FALSE(leagues_->standing(first)) << "the new season places players again";
    EXPECT_EQ(leagues_->season().id, 5);
    EXPECT_EQ(leagues_->season().debut, season.fin + 3 * kSeason);
    // Each placed player's league reward, credited once.
    ASSERT_EQ(rewards_.size(), 2u);
    EXPECT_EQ(rewards_[0].second, (json{{"type", "cash"}, {"value", 75}}));
    // The reward was credited at the change of season, while the news waits until each player asks
    // for the status. With 1100 points against 1200 this player ended second in league 3.
    const json block = *leagues_->takeStatus(second);
    EXPECT_EQ(block["moved"], true);
    EXPECT_EQ(block["status"], 8);
    EXPECT_EQ(block["endSeason"],
              (json{{"ligue", 3}, {"position", 2}, {"season", 1}, {"reward", {{"type", "cash"}, {"value", 75}}}}));
    EXPECT_FALSE(leagues_->takeStatus(second)) << "told once; unplaced, no block follows";
    EXPECT_EQ(leagues_->ranking(second)["classements"][0], json::array());
    // The first duel of the new season places the player again.
    leagues_->credit(second, 0);
    EXPECT_EQ(leagues_->takeStatus(second)->value("status", 0), 3);
    // Asking for the season again must not pay the ended one a second time.
    leagues_->season();
    EXPECT_EQ(rewards_.size(), 2u);
}

// The league points of a signed result report, as the app's answers carry them afterwards.
class LeagueReports : public SignedReportsSuite {};

TEST_F(LeagueReports, AReportedWinCreditsPointsThatTheAnswersCarryAndTellTheEntryOnce) {
    const json made = standin().control("POST", "players", {{"pseudo", "Lea"}});
    const std::int64_t id = made["id"];
    // The gateway call fills this in, and passing it on ties the later calls to the logged-in
    // player.
    std::string session;
    ASSERT_TRUE(
        standin().gateway("LoginGateway_relogFromToken", json::array({made["token"]}).dump(), session)["success"]);
    // Not ranked yet: no block.
    EXPECT_FALSE(standin().gateway("Load_on_load_welcome", "[]", session).contains("ligue"));

    // The second side has no account behind it, so its answer carries neither league points nor a
    // rating.
    const json sides = {{{"player", id}, {"result", 0}, {"score", 3}},
                        {{"player", nullptr}, {"result", 1}, {"score", 1}}};
    const json answer = signedResult(sides, "lg-1");
    ASSERT_EQ(answer["sides"].size(), 2u);
    EXPECT_EQ(answer["sides"][0]["ptsLigue"], 30);
    EXPECT_EQ(answer["sides"][0]["gains"], (json{{"cash", 20}, {"xp", 30}}));
    EXPECT_FALSE(answer["sides"][1].contains("ptsLigue"));
    // A ranked duel's answer gives the rating it led to, which the match result names.
    EXPECT_EQ(answer["sides"][0]["newELO"], standin().control("GET", "/_control/ratings/" + std::to_string(id))["elo"]);
    EXPECT_FALSE(answer["sides"][1].contains("newELO"));
    // Sent again, the duel counts once and is answered the same.
    const json again = signedResult(sides, "lg-1");
    EXPECT_EQ(again["sides"], answer["sides"]);
    EXPECT_EQ(standin().control("GET", "leagues/" + std::to_string(id))["points"], 30);

    // The end-of-game answer takes the entry event, which is why the home screen below shows moved
    // as false.
    const json ended = standin().gateway("Game_endGame", "[]", session);
    EXPECT_EQ(ended["ptsLigue"], 30);
    EXPECT_EQ(ended["ligue"], (json{{"moved", true}, {"status", 3}, {"idLigue", 1}, {"points", 30}, {"position", 1}}));
    // Told once: the home screen's answer carries the block unmoved.
    const json home = standin().gateway("Load_on_load_welcome", "[]", session);
    EXPECT_EQ(home["ligue"]["moved"], false);
    EXPECT_EQ(home["ligue"]["points"], 30);
}

// A duel's experience that reaches a new level says so in the gains, which the match result turns into the level's
// reward; below the next level it says nothing.
TEST_F(LeagueReports, GainsThatReachANewLevelSaySo) {
    // A win adds 30 experience and the next level starts at 100: 70 + 30 reaches it, 69 + 30 = 99
    // does not, and 95 + 30 = 125 passes it.
    const struct {
        int xp;
        bool newLevel;
    } cases[] = {{95, true}, {0, false}, {69, false}, {70, true}};
    int duel = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xp);
        const json made =
            standin().control("POST", "players", {{"pseudo", "Lev" + std::to_string(c.xp)}, {"xp", c.xp}});
        const json sides = {{{"player", made["id"]}, {"result", 0}, {"score", 3}},
                            {{"player", nullptr}, {"result", 1}, {"score", 1}}};
        // Each duel needs its own name, because a repeated one would be answered as the earlier
        // duel.
        const json answer = signedResult(sides, "lv-" + std::to_string(++duel));
        ASSERT_EQ(answer["sides"].size(), 2u);
        EXPECT_EQ(answer["sides"][0]["gains"].value("new_level", false), c.newLevel) << answer.dump();
    }
}

TEST_F(LeagueReports, TheControlRoutesPlaceAndReadAPlayer) {
    const json made = standin().control("POST", "players", {{"pseudo", "Max"}});
    const std::int64_t id = made["id"];
    standin().control("POST", "leagues", {{"player", id}, {"points", 1200}, {"status", 6}});
    // Reading over the control route does not use up the event, so the home screen still tells the
    // promotion afterwards.
    EXPECT_EQ(standin().control("GET", "leagues/" + std::to_string(id)),
              (json{{"ligue", 3}, {"division", 1}, {"points", 1200}, {"position", 1}, {"status", 6}}));
    std::string session;
    ASSERT_TRUE(
        standin().gateway("LoginGateway_relogFromToken", json::array({made["token"]}).dump(), session)["success"]);
    const json home = standin().gateway("Load_on_load_welcome", "[]", session);
    EXPECT_EQ(home["ligue"]["moved"], true);
    EXPECT_EQ(home["ligue"]["status"], 6);
    EXPECT_EQ(home["ligue"]["idLigue"], 3);
}

// The stand-in's clock moved past the season's end: the home screen's next block tells the end with its reward,
// which the player's crystals already hold, once; the league ranking then has the player unplaced.
TEST_F(LeagueReports, MovingTheClockPastTheSeasonsEndTellsItAndCreditsTheRewardOnce) {
    const json made = standin().control("POST", "players", {{"pseudo", "Sea"}, {"cash", 10}});
    const std::int64_t id = made["id"];
    std::string session;
    ASSERT_TRUE(
        standin().gateway("LoginGateway_relogFromToken", json::array({made["token"]}).dump(), session)["success"]);
    signedResult({{{"player", id}, {"result", 0}, {"score", 3}}, {{"player", nullptr}, {"result", 1}, {"score", 1}}},
                 "season-1");
    standin().gateway("Load_on_load_welcome", "[]", session); // the entry is told
    const json before = standin().gateway("History_getClassementsLigues", "[]", session);

    EXPECT_EQ(before["idLigue"], 1);
    ASSERT_EQ(before["classements"][0].size(), 1u);
    EXPECT_EQ(before["classements"][0][0]["points_ligue"], 30);
    // Read after the duel's own gains and before the season ends, so the difference measured later
    // is the league reward alone.
    const std::int64_t cash = standin().control("GET", "players/" + std::to_string(id))["cash"];

    const json season = standin().control("GET", "leagues/season");
    EXPECT_EQ(before["season"], season);
    const std::int64_t now = standin().control("POST", "clock", {{"advance", 0}})["now"];
    // Adding 1 lands one second past the end, whatever part of the season has already gone by.
    standin().control("POST", "clock", {{"advance", season["fin"].get<std::int64_t>() - now + 1}});

    // The session idled out meanwhile.
    session.clear();
    ASSERT_TRUE(
        standin().gateway("LoginGateway_relogFromToken", json::array({made["token"]}).dump(), session)["success"]);
    const json home = standin().gateway("Load_on_load_welcome", "[]", session);
    EXPECT_EQ(home["ligue"]["status"], 8);
    EXPECT_EQ(home["ligue"]["endSeason"]["reward"], (json{{"type", "cash"}, {"value", 25}}));
    EXPECT_EQ(home["ligue"]["endSeason"]["position"], 1);
    EXPECT_EQ(standin().control("GET", "players/" + std::to_string(id))["cash"], cash + 25);
    EXPECT_FALSE(standin().gateway("Load_on_load_welcome", "[]", session).contains("ligue")) << "told once";
    const json after = standin().gateway("History_getClassementsLigues", "[]", session);
    EXPECT_EQ(after["classements"][0], json::array());
    EXPECT_EQ(after["season"]["id"], season["id"].get<std::int64_t>() + 1);
    // The home screen and the ranking have been asked again since the payment, and neither may
    // credit the reward a second time.
    EXPECT_EQ(standin().control("GET", "players/" + std::to_string(id))["cash"], cash + 25);
}

} // namespace
} // namespace standin
