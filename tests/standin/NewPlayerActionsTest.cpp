#include "AppSession.h"

#include "support/StandinSuite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace standin {
namespace {

using nlohmann::json;

// Players made through the control routes, logged in as guests of their own devices.
class NewPlayerActionsTest : public testsupport::StandinSuite {
protected:
    static void SetUpTestSuite() { startStandin({"--password-iterations", "100000"}); }
    static std::int64_t make(json state) {
        return standin().control("POST", "players", state)["id"].get<std::int64_t>();
    }
    static json state(std::int64_t id) { return standin().control("GET", "players/" + std::to_string(id)); }
    // A guest without a nickname, logged in on the session.
    static std::int64_t newGuest(AppSession& app, const std::string& device) {
        const std::int64_t id = make({{"device", device}});
        EXPECT_EQ(app.call("LoginGateway_autologin", {device})["success"], true);
        return id;
    }
    static json series(std::int64_t id, std::int64_t lastDay, std::int64_t days) {
        return standin().control("POST", "players/" + std::to_string(id) + "/daily",
                                 {{"last_day", lastDay}, {"consecutive_days", days}});
    }
};

TEST_F(NewPlayerActionsTest, ANicknameIsRefusedByTheRulesAndTakenOnceAccepted) {
    const std::int64_t sponsor = make({{"pseudo", "Taken"}, {"sponsor_code", "ABCD2345"}, {"cash", 100}});
    // An account signed up with its identifier, and no nickname yet.
    AppSession other(standin());
    ASSERT_EQ(other.call("LoginGateway_inscription", {"Ident", "secret1", "ident@mail.test", false, true})["success"],
              true);
    AppSession app(standin());
    const std::int64_t me = newGuest(app, "device-nick");
    const std::string myCode = state(me)["sponsor_code"].get<std::string>();
    const struct {
        const char* name;
        json params;
        const char* key;
    } refusals[] = {
        {"empty", {"", ""}, "_INSCR_ER_PSEUDO"},
        {"too short", {"ab", ""}, "_INSCR_ER_PSEUDO"},
        {"too long", {std::string(25, 'x'), ""}, "_INSCR_ER_PSEUDO"},
        {"blank at the end", {"Nick ", ""}, "_INSCR_ER_PSEUDO"},
        {"not a text", {42, ""}, "_INSCR_ER_PSEUDO"},
        {"no arguments", json::array(), "_INSCR_ER_PSEUDO"},
        {"another player's, in another case", {"tAKEN", ""}, "_INSCR_ER_PSEUDO_PRIS"},
        {"another account's identifier", {"ident", ""}, "_INSCR_ER_PSEUDO_PRIS"},
        {"unknown sponsor code", {"Newcomer", "ZZZZ9999"}, "_CODE_PARRAIN_INVALIDE"},
        {"own sponsor code", {"Newcomer", myCode}, "_CODE_PARRAIN_INVALIDE"},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(app.call("Player_changePseudo", c.params), (json{{"success", false}, {"message", c.key}}));
        EXPECT_EQ(state(me)["pseudo"], "") << "nothing is written on a refusal";
    }
    EXPECT_EQ(state(sponsor)["cash"], 100) << "no reward for a refused choice";

    // The sponsor code in any case; the sponsor gets the reward once.
    EXPECT_EQ(app.call("Player_changePseudo", {"Newcomer", "abcd2345"}),
              (json{{"success", true}, {"pseudo", "Newcomer"}}));
    EXPECT_EQ(state(me)["pseudo"], "Newcomer");
    EXPECT_EQ(state(me)["sponsor"], sponsor);
    EXPECT_EQ(state(sponsor)["cash"], 150);
    EXPECT_EQ(app.call("Load_get_datas")["player"]["pseudo"], "Newcomer");

    EXPECT_EQ(app.call("Player_changePseudo", {"Renamed", "ABCD2345"}),
              (json{{"success", false}, {"message", "_PSEUDO_DEJA_CHOISI"}}));
    EXPECT_EQ(state(me)["pseudo"], "Newcomer");
    EXPECT_EQ(state(sponsor)["cash"], 150);

    // The account's own identifier is its to take.
    EXPECT_EQ(other.call("Player_changePseudo", {"Ident", ""})["success"], true);
}

TEST_F(NewPlayerActionsTest, AnEmptySponsorCodeIsNoneAndTwoPlayersCannotTakeOneNickname) {
    AppSession first(standin());
    AppSession second(standin());
    const std::int64_t a = newGuest(first, "device-a");
    const std::int64_t b = newGuest(second, "device-b");
    json answers[2];
    std::thread one([&] { answers[0] = first.call("Player_changePseudo", {"Twin", ""}); });
    std::thread two([&] { answers[1] = second.call("Player_changePseudo", {"Twin", ""}); });
    one.join();
    two.join();
    EXPECT_NE(answers[0]["success"], answers[1]["success"]) << answers[0] << answers[1];
    EXPECT_EQ((state(a)["pseudo"] == "Twin") + (state(b)["pseudo"] == "Twin"), 1);
    const json winner = state(answers[0]["success"] == true ? a : b);
    EXPECT_TRUE(winner["sponsor"].is_null());
}

TEST_F(NewPlayerActionsTest, ActionsWithoutALoggedInPlayerLoseTheSession) {
    AppSession app(standin());
    for (const char* action :
         {"Player_changePseudo", "Player_tutorielFin", "DailyBonus_get", "Player_rewardOnNewLevel"}) {
        SCOPED_TRACE(action);
        EXPECT_EQ(app.call(action, {"Nick", ""}), (json{{"fatal", true}, {"session_lost", true}}));
    }
}

TEST_F(NewPlayerActionsTest, TheTutorialsEndIsStored) {
    const std::int64_t id = make({{"device", "device-tuto"}, {"pseudo", "Learner"}, {"tutoriel", 1}});
    AppSession app(standin());
    ASSERT_EQ(app.call("LoginGateway_autologin", {"device-tuto"})["success"], true);
    EXPECT_EQ(app.call("Load_get_datas")["player"]["tutoriel"], 1);
    EXPECT_EQ(app.call("Player_tutorielFin"), (json{{"success", true}}));
    EXPECT_TRUE(state(id)["tutoriel"].is_null());
    EXPECT_TRUE(app.call("Load_get_datas")["player"]["tutoriel"].is_null());
}

// The series of days: yesterday's claim leads on, an older one starts again at day 1, today's waits for tomorrow.
TEST_F(NewPlayerActionsTest, TheDailyBonusFollowsThePlayersDays) {
    AppSession app(standin());
    // As a new sign-up: no claim yet.
    const std::int64_t id = make({{"device", "device-daily"}, {"pseudo", "Daily"}, {"daily", nullptr}});
    ASSERT_EQ(app.call("LoginGateway_autologin", {"device-daily"})["success"], true);

    json fresh = app.call("DailyBonus_query");
    EXPECT_EQ(fresh["success"], true) << "a new player's first bonus waits";
    EXPECT_EQ(fresh["consecutive_days"], 1);
    EXPECT_EQ(fresh["daily"]["amount"], 10);
    const std::int64_t tomorrow = fresh["next_check"].get<std::int64_t>();
    EXPECT_EQ(tomorrow % 86400, 0);

    const struct {
        const char* name;
        std::int64_t lastDay;
        std::int64_t days;
        bool waits;
        std::int64_t day;
        std::int64_t amount; // today's, bonus included
    } cases[] = {
        {"claimed today", 0, 3, false, 3, 20},       {"after one day", -1, 1, true, 2, 15},
        {"the fifth day", -1, 4, true, 5, 30 + 50},  {"past the fifth entry", -1, 11, true, 12, 30},
        {"the tenth day", -1, 9, true, 10, 30 + 50}, {"a day missed", -2, 7, true, 1, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        series(id, c.lastDay, c.days);
        const json block = app.call("DailyBonus_query");
        EXPECT_EQ(block["success"], c.waits);
        EXPECT_EQ(block["consecutive_days"], c.day);
        EXPECT_EQ(block["next_check"], tomorrow);
        EXPECT_EQ(block["dailyRewards"].size(), 5u);
        EXPECT_EQ(block["bonus5"]["amount"], 50);
        EXPECT_EQ(block["daily"]["type"], "cash");
        EXPECT_EQ(block["daily"]["amount"].get<std::int64_t>() +
                      block.value("bonus", json{{"amount", 0}})["amount"].get<std::int64_t>(),
                  c.amount);
        EXPECT_EQ(block.contains("bonus"), c.day % 5 == 0);
        EXPECT_EQ(app.call("Load_get_datas")["daily"], block) << "the intake carries the same block";
    }
}

TEST_F(NewPlayerActionsTest, TheDailyClaimCreditsOncePerDay) {
    const std::int64_t id = make({{"device", "device-claim"}, {"pseudo", "Claimer"}, {"cash", 7}, {"daily", nullptr}});
    AppSession app(standin());
    ASSERT_EQ(app.call("LoginGateway_autologin", {"device-claim"})["success"], true);
    const json refused = {{"success", false}, {"error", {{"type", "message"}, {"key", "_DAILY_BONUS_DEJA_RECU"}}}};
    EXPECT_EQ(app.call("DailyBonus_get"), (json{{"success", true}})) << "day 1 on the day of the sign-up";
    EXPECT_EQ(app.call("DailyBonus_get"), refused) << "once a day";
    EXPECT_EQ(state(id)["cash"], 7 + 10);
    // A player made here without a series has claimed today's already.
    make({{"device", "device-made"}, {"pseudo", "Made"}});
    AppSession made(standin());
    ASSERT_EQ(made.call("LoginGateway_autologin", {"device-made"})["success"], true);
    EXPECT_EQ(made.call("DailyBonus_get"), refused);

    series(id, -1, 4);
    // Claims at once: one is credited.
    std::vector<json> answers(4);
    std::vector<std::thread> threads;
    for (auto& answer : answers) {
        threads.emplace_back([&answer] {
            AppSession again(standin());
            EXPECT_EQ(again.call("LoginGateway_autologin", {"device-claim"})["success"], true);
            answer = again.call("DailyBonus_get");
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(std::count(answers.begin(), answers.end(), json{{"success", true}}), 1);
    EXPECT_EQ(std::count(answers.begin(), answers.end(), refused), 3);
    EXPECT_EQ(state(id)["cash"], 7 + 10 + 30 + 50);
    const json after = app.call("DailyBonus_query");
    EXPECT_EQ(after["success"], false);
    EXPECT_EQ(after["consecutive_days"], 5);
}

TEST_F(NewPlayerActionsTest, TheDailyControlRouteRefusesABadSeries) {
    const std::int64_t id = make({{"pseudo", "Series"}});
    httplib::Client client(standin().host(), standin().port());
    auto status = [&client](std::int64_t player, const json& body) {
        auto res =
            client.Post("/_control/players/" + std::to_string(player) + "/daily", body.dump(), "application/json");
        return res ? res->status : -1;
    };
    for (const json& body : {json{{"last_day", -1}}, json{{"last_day", "x"}, {"consecutive_days", 2}},
                             json{{"last_day", -1}, {"consecutive_days", 0}}, json::array()}) {
        SCOPED_TRACE(body.dump());
        EXPECT_EQ(status(id, body), 400);
    }
    EXPECT_EQ(status(999, {{"last_day", -1}, {"consecutive_days", 2}}), 404);
    // The same series at a player's making.
    auto made = client.Post("/_control/players", json{{"daily", {{"last_day", -1}}}}.dump(), "application/json");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->status, 400);
}

// Each level reached is rewarded once: crystals per level and a full energy.
TEST_F(NewPlayerActionsTest, TheLevelsReachedAreRewardedOnce) {
    const std::int64_t id = make({{"device", "device-level"},
                                  {"pseudo", "Climber"},
                                  {"xp", 300},
                                  {"cash", 1},
                                  {"energy", 0},
                                  {"energy_max", 5}});
    AppSession app(standin());
    ASSERT_EQ(app.call("LoginGateway_autologin", {"device-level"})["success"], true);
    const json first = app.call("Player_rewardOnNewLevel");
    EXPECT_EQ(first["success"], true);
    EXPECT_EQ(first["new_level"], 3);
    EXPECT_EQ(first["rewards"], json::array({{{"type", "refill_pe"}}, {{"type", "cash"}, {"amount", 40}}}))
        << "levels 2 and 3";
    EXPECT_EQ(first["cash"], 41);
    EXPECT_EQ(first["energyInfos"]["pe"], 5) << "a full energy";
    EXPECT_EQ(state(id)["cash"], 41);
    EXPECT_EQ(app.call("Player_rewardOnNewLevel"), (json{{"success", false}})) << "nothing new";

    standin().control("POST", "players/" + std::to_string(id), {{"xp", 460}});
    const json next = app.call("Player_rewardOnNewLevel");
    EXPECT_EQ(next["new_level"], 4);
    EXPECT_EQ(next["rewards"][1]["amount"], 20);
    EXPECT_EQ(state(id)["cash"], 61);
}

} // namespace
} // namespace standin
