#include "standin/MatchHistory.h"
#include "standin/Rankings.h"

#include "SignedReportsSuite.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>

namespace standin {
namespace {

using nlohmann::json;

// The result is seen from the side of elo: 0 is a win, 1 a loss, 2 a draw. Even ratings swing by
// 16 either way and stay put on a draw. At 1200 against 1000 the expected score is about 0.76, so
// a win brings 8 where the outsider's win brings 24, and a draw, worth 0.5, costs 8.
TEST(RankingsElo, MovesByTheExpectedScore) {
    const struct {
        std::int64_t elo, opponent;
        int result;
        std::int64_t after;
    } cases[] = {
        {1000, 1000, 0, 1016}, {1000, 1000, 1, 984},
        {1000, 1000, 2, 1000}, {1200, 1000, 0, 1208}, // the favourite gains little
        {1000, 1200, 0, 1024},                        // the outsider gains much
        {1200, 1000, 2, 1192},                        // a draw costs the favourite
        {10, 2000, 1, 10},                            // a rating never goes below 0
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Rankings::updated(c.elo, c.opponent, c.result), c.after) << c.elo << " vs " << c.opponent;
    }
}

// The rankings, match history and trophies the stand-in shows after the real-time server's reports.
class ProgressionReports : public SignedReportsSuite {
protected:
    struct Player {
        std::int64_t id = 0;
        std::string session;
    };
    // Creates the player over the control interface, then trades the returned token for a session
    // through the login gateway, which fills in p.session. The state record can carry further
    // starting fields such as an avatar; its pseudo is overwritten by the argument. A failed login
    // is recorded as a test failure but the player is still returned, so later gateway checks may
    // fail as a consequence.
    Player player(const std::string& pseudo, const json& state = json::object()) {
        json body = state;
        body["pseudo"] = pseudo;
        const json made = standin().control("POST", "players", body);
        Player p{made["id"], ""};
        EXPECT_TRUE(standin().gateway("LoginGateway_relogFromToken", json::array({made["token"]}).dump(),
                                      p.session)["success"]);
        return p;
    }
    // One entry of a report's sides. A missing id becomes a JSON null, which is how a report marks
    // the computer.
    static json side(std::optional<std::int64_t> id, int result, int score) {
        return {{"player", id ? json(*id) : json(nullptr)}, {"result", result}, {"score", score}};
    }
    // A pve duel of the player against the computer.
    static void againstComputer(const Player& p, int result, const std::string& duel) {
        // Mirrors the result for the computer's side: 0 becomes 1, 1 becomes 0, and a draw is 2 on
        // both sides.
        const int other = result == 2 ? 2 : 1 - result;
        signedResult({side(p.id, result, result == 0 ? 3 : 1), side(std::nullopt, other, result == 0 ? 1 : 3)}, duel);
    }
    json ranking(const Player& p) {
        // The gateway takes the session as a string it may change, and the player is const here,
        // so it works on a copy.
        std::string session = p.session;
        return standin().gateway("History_getClassements", "[]", session);
    }
};

TEST_F(ProgressionReports, RankedDuelsMoveTheRatingAndTheRankingShowsTheNeighbourhoodAndTheTop) {
    const Player ana = player("Ana");
    const Player bob = player("Bob");
    const Player cid = player("Cid");
    // Not rated yet: no neighbourhood, no position, an empty top.
    json before = ranking(ana);
    // The answer holds two lists: index 0 is the neighbourhood, null for an unrated player, and
    // index 1 is the top, which is an empty list rather than null.
    EXPECT_TRUE(before["classements"][0].is_null());
    EXPECT_EQ(before["classements"][1], json::array());
    EXPECT_EQ(before["myPosition"], 0);

    againstComputer(ana, 0, "r-1");
    againstComputer(ana, 0, "r-1"); // sent again: counted once
    againstComputer(bob, 1, "r-2");
    // Cid at 1000 meets Bob at 984 and is expected to score about 0.52, so the win moves 32 *
    // 0.48, rounded to 15 points, from Bob to Cid.
    signedResult({side(cid.id, 0, 3), side(bob.id, 1, 0)}, "r-3", {{"mode", "pvp"}});
    // A challenge between friends is not ranked.
    signedResult({side(ana.id, 1, 0), side(cid.id, 0, 3)}, "r-4", {{"mode", "defi"}});

    // One duel and 1016 show two things at once: the repeated r-1 added nothing, and the lost
    // challenge r-4 neither cost points nor counted as a ranked duel.
    EXPECT_EQ(standin().control("GET", "ratings/" + std::to_string(ana.id)),
              (json{{"elo", 1016}, {"duels", 1}, {"position", 1}}));
    // Bob lost to the computer (984), then to Cid at 1000: 984 - 15.
    EXPECT_EQ(standin().control("GET", "ratings/" + std::to_string(bob.id))["elo"], 969);
    // Cid beat Bob from a little higher: 1000 + 15.
    EXPECT_EQ(standin().control("GET", "ratings/" + std::to_string(cid.id))["elo"], 1015);

    // Asked as Bob, the last of the three: Ana has 1016, Cid 1015 and Bob 969. The single point
    // between Ana and Cid decides the first two rows, so a change in rounding would show here as
    // well.
    const json answer = ranking(bob);
    EXPECT_EQ(answer["myPosition"], 3);
    const json& top = answer["classements"][1];
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0], (json{{"id", ana.id},
                            {"pseudo", "Ana"},
                            {"classement", 1},
                            {"avatar", ""},
                            {"avatarPortail", ""},
                            {"elo", 1016}}));
    EXPECT_EQ(top[1]["id"], cid.id);
    EXPECT_EQ(top[2]["id"], bob.id);
    EXPECT_EQ(top[2]["classement"], 3);
    EXPECT_EQ(answer["classements"][0], top) << "three players are all one neighbourhood";
    // The next recomputation is the next multiple of the period (an hour) on the stand-in's clock.
    const std::int64_t now = standin().control("POST", "clock", {{"advance", 0}})["now"];
    EXPECT_GT(answer["time"].get<std::int64_t>(), now - 5);
    EXPECT_LE(answer["time"].get<std::int64_t>(), now + 3600);
    EXPECT_EQ(answer["time"].get<std::int64_t>() % 3600, 0);
}

TEST_F(ProgressionReports, TheNeighbourhoodIsTenEitherSideOfThePlayersRow) {
    std::vector<Player> players;
    for (int i = 0; i < 25; ++i) {
        players.push_back(player("Pl" + std::to_string(i)));
        // Each later player one more win: the last is first.
        for (int w = 0; w <= i; ++w) {
            againstComputer(players.back(), 0, "n-" + std::to_string(i) + "-" + std::to_string(w));
        }
    }
    // Twelve players, 13 to 24, have more wins, which puts players[12] at 13. Ten rows either side
    // run from 3 to 23: 21 rows, with the player at index 10.
    const json answer = ranking(players[12]); // 13th from the top
    EXPECT_EQ(answer["myPosition"], 13);
    const json& around = answer["classements"][0];
    ASSERT_EQ(around.size(), 21u);
    EXPECT_EQ(around.front()["classement"], 3);
    EXPECT_EQ(around[10]["id"], players[12].id);
    EXPECT_EQ(around.back()["classement"], 23);
    EXPECT_EQ(answer["classements"][1].size(), 25u);
    // The first: nothing above it.
    EXPECT_EQ(ranking(players[24])["classements"][0].front()["id"], players[24].id);
}

TEST_F(ProgressionReports, TheHistoryHoldsEachDuelAsReportedNewestFirstForBothPlayers) {
    const Player ana = player("Ana", {{"avatar", "avatar://3"}});
    const Player bob = player("Bob");
    // The sides are kept in the order reported, so Ana is player 1 in this duel and player 2 in
    // the next one. The computer has no player record to take a nickname from, so the report
    // supplies it.
    json one = {side(ana.id, 0, 2), side(std::nullopt, 1, 1)};
    one[0]["deck"] = {1, 2, 3, 4, 5};
    one[1]["deck"] = {6, 7, 8, 9, 10};
    one[1]["pseudo"] = "Computer";
    signedResult(one, "h-1", {{"rounds", {{1, 6, 0}, {2, 7, 1}, {3, 3, 2}}}});
    json two = {side(bob.id, 2, 1), side(ana.id, 2, 1)};
    signedResult(two, "h-2", {{"mode", "pvp"}});
    signedResult(two, "h-2", {{"mode", "pvp"}}); // sent again: one record

    std::string session = ana.session;
    const json parties = standin().gateway("History_getParties", "[]", session)["parties"];
    ASSERT_EQ(parties.size(), 2u);
    // Newest first; the nickname comes from the player when the report has none.
    EXPECT_EQ(parties[0]["jid_1"], bob.id);
    EXPECT_EQ(parties[0]["pseudo1"], "Bob");
    // The flags mark a winner, not a result code: a draw (2) gives 0 on both sides, while the win
    // reported as 0 in the first duel gives 1 below.
    EXPECT_EQ(parties[0]["j1_gagnant"], 0);
    EXPECT_EQ(parties[0]["j2_gagnant"], 0);
    EXPECT_EQ(parties[0]["matches"], "[]");
    EXPECT_TRUE(parties[0]["avatar1"].is_null());
    EXPECT_EQ(parties[0]["avatar2"], "avatar://3");
    const json& first = parties[1];
    EXPECT_EQ(first["jid_1"], ana.id);
    // The computer, null in the report, is shown with the id 0.
    EXPECT_EQ(first["jid_2"], 0);
    EXPECT_EQ(first["pseudo2"], "Computer");
    EXPECT_EQ(first["j1_gagnant"], 1);
    EXPECT_EQ(first["j2_gagnant"], 0);
    EXPECT_EQ(first["j1_score"], 2);
    EXPECT_EQ(first["j2_score"], 1);
    // The rounds and decks come back as text holding JSON inside the JSON answer, so they are
    // parsed a second time before comparing. A duel reported without rounds has the text "[]", not
    // null.
    EXPECT_EQ(json::parse(first["matches"].get<std::string>()), (json{{1, 6, 0}, {2, 7, 1}, {3, 3, 2}}));
    EXPECT_EQ(json::parse(first["j1_deck"].get<std::string>()), (json{1, 2, 3, 4, 5}));
    EXPECT_EQ(json::parse(first["j2_deck"].get<std::string>()), (json{6, 7, 8, 9, 10}));
    const std::string debut = first["debut"];
    // Nineteen characters with a space at index 10 fit a date and a time of day, as in 2001-02-03
    // 04:05:06.
    ASSERT_EQ(debut.size(), 19u);
    EXPECT_EQ(debut[10], ' ');

    std::string bobSession = bob.session;
    EXPECT_EQ(standin().gateway("History_getParties", "[]", bobSession)["parties"].size(), 1u);
    // An empty session is answered with session_lost instead of a list of duels.
    std::string none;
    EXPECT_EQ(standin().gateway("History_getParties", "[]", none)["session_lost"], true);
}

TEST_F(ProgressionReports, DuelsChallengesAndCardsCountTowardsTheTrophies) {
    const Player ana = player("Ana");
    const Player bob = player("Bob");
    againstComputer(ana, 0, "t-1");
    againstComputer(ana, 1, "t-2");
    // Unlike the rating, the trophies count a challenge: it is Ana's third duel and second win,
    // and it also advances the trophy for challenges won.
    signedResult({side(ana.id, 0, 3), side(bob.id, 1, 0)}, "t-3", {{"mode", "defi"}});

    std::string session = ana.session;
    const json datas = standin().gateway("Load_get_datas", "[]", session);
    std::map<std::int64_t, json> trophies;
    for (const json& t : datas["trophees"]) {
        trophies[t["id"]] = t;
    }
    // The trophy for cards counts different cards, so several copies of one id_carte must collapse
    // into one entry.
    std::set<std::int64_t> distinct;
    for (auto it = datas["cartes_player"].begin(); it != datas["cartes_player"].end(); ++it) {
        distinct.insert((*it)["id_carte"].get<std::int64_t>());
    }
    // The row for trophy 5 is worked out from the cards the player really holds, with a target of
    // 10: 7 different cards would give 7 and not owned, 12 would give 10 and owned.
    const struct {
        std::int64_t trophy;
        std::int64_t progression;
        bool owned;
    } cases[] = {
        {1, 1, true},  // a first duel: the target 1 is reached and stays there
        {2, 1, true},  // a first win
        {3, 3, false}, // three duels of 50
        {4, 2, false}, // two wins of 100
        {5, std::min<std::int64_t>(10, static_cast<std::int64_t>(distinct.size())), distinct.size() >= 10},
        {10, 1, false}, // one challenge won of 10
        {12, 0, false}, // nothing counts towards it here
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trophy);
        // A trophy absent from the answer becomes a null record here, so the comparison fails
        // under its trace instead of throwing.
        EXPECT_EQ(trophies[c.trophy]["progression"], c.progression);
        EXPECT_EQ(trophies[c.trophy]["possede"], c.owned ? 1 : 0);
    }
    std::string bobSession = bob.session;
    const json bobData = standin().gateway("Load_get_datas", "[]", bobSession);
    for (const json& t : bobData["trophees"]) {
        if (t["id"] == 1) {
            EXPECT_EQ(t["progression"], 1);
        }
        if (t["id"] == 2) {
            EXPECT_EQ(t["progression"], 0) << "a lost challenge wins nothing";
        }
    }
}

} // namespace
} // namespace standin
