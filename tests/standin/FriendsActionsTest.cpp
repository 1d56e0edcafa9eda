#include "content/PlayerToken.h"
#include "standin/FormFields.h"
#include "support/StandinSuite.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <ctime>
#include <string>

namespace standin {
namespace {

using json = nlohmann::json;

// Players 1 (Alice), 2 (Bob, with statistics), 3 (Bobby, a friend from the social network) and 4 (Carol), made by
// the player model, each with a session bound to them as a login leaves it.
class Friends : public testsupport::StandinSuite {
protected:
    void SetUp() override {
        testsupport::StandinSuite::SetUp();
        player(1, "Alice");
        player(2, "Bob");
        player(3, "Bobby", {{"platform", "facebook"}});
        player(4, "Carol");
        standin().control("POST", "friends/stats", {{"player", 2}, {"stats", {{"nbParties", 10}, {"nbVictoires", 7}}}});
    }

    // Makes the player through the control API, then logs in with the token it returns and keeps
    // the session for call() and poll(). The id is asserted because a player made out of turn
    // would shift the later ids. A failed ASSERT leaves this helper only, not the test that called
    // it.
    void player(int id, const std::string& pseudo, json state = json::object()) {
        state["pseudo"] = pseudo;
        const json made = standin().control("POST", "players", state);
        ASSERT_EQ(made["id"], id);
        sessions[id] = login(made["token"].get<std::string>());
    }
    static httplib::Client client() {
        httplib::Client c(standin().host(), standin().port());
        c.set_read_timeout(std::chrono::seconds(10));
        return c;
    }
    // Logs in without sending a session id, so the answer has to set a new cookie, and cuts the id
    // out of it. For "PHPSESSID=abc; path=/" the prefix is 10 long and the ";" stands at 13, so
    // substr(10, 3) gives "abc". Without a cookie, substr throws std::out_of_range.
    static std::string login(const std::string& token) {
        FormFields form;
        form.add("action", "LoginGateway_relogFromToken");
        form.add("params", json::array({token}).dump());
        auto res = client().Post("/gateway.php?lang=fr", form.encode(), "application/x-www-form-urlencoded");
        EXPECT_TRUE(res);
        const std::string cookie = res ? res->get_header_value("Set-Cookie") : std::string();
        const std::string prefix = "PHPSESSID=";
        return cookie.substr(prefix.size(), cookie.find(';') - prefix.size());
    }
    // One action as player `who` sends it.
    json call(int who, const std::string& action, const json& params = json::array()) {
        FormFields form;
        form.add("action", action);
        form.add("params", params.dump());
        // An id missing from the map gets an empty entry here, so the request goes out with an
        // empty session field.
        form.add("PHPSESSID", sessions[who]);
        auto res = client().Post("/gateway.php?lang=fr", form.encode(), "application/x-www-form-urlencoded");
        EXPECT_TRUE(res);
        // A body that is not JSON becomes a discarded value instead of an exception, and a request
        // without an answer becomes null, so the failure shows up in the caller's checks.
        return res ? json::parse(res->body, nullptr, false) : json();
    }
    // Polls as the app does. This changes state: the player counts as on line for a while
    // afterwards, so a test that needs a player off line has to look with rowIn() instead.
    json poll(int who) {
        FormFields form;
        form.add("PHPSESSID", sessions[who]);
        auto res = client().Post("/tick_amis.php", form.encode(), "application/x-www-form-urlencoded");
        EXPECT_TRUE(res);
        EXPECT_EQ(res ? res->status : 0, 200);
        return res ? json::parse(res->body, nullptr, false) : json();
    }
    // The row of that player in who's friends state, read without polling (a poll keeps who on line); null without
    // one.
    json rowIn(int who, int id) {
        const json answer = standin().control("GET", "friends/poll?player=" + std::to_string(who));
        for (const auto& row : answer["amis"]) {
            if (row["id"] == id) {
                return row;
            }
        }
        // Callers test this null with is_null() to show that no relation or request is left
        // between the two players.
        return nullptr;
    }
    // Sets the state directly, without a poll or a report. The sfsID is sent even when the caller
    // gives none, as null.
    void online(int id, bool on, json sfs = nullptr) {
        standin().control("POST", "friends/online", {{"player", id}, {"online", on}, {"sfsID", sfs}});
    }
    // A report of the real-time server, signed with the stand-in's key and stamped now.
    static int report(const std::string& path, json body) {
        // The time has to go in before the dump, because the signature covers the path, a newline
        // and the exact text that is sent. Dumping once and using the same string for both keeps
        // them equal.
        body["time"] = std::time(nullptr);
        const std::string text = body.dump();
        auto res = client().Post(
            path,
            {{"X-Realtime-Signature",
              content::PlayerToken::sign(std::string(testsupport::StandinProcess::kRealtimeKey), path + "\n" + text)}},
            text, "application/json");
        // 0 is no HTTP status, so a request without an answer cannot pass for a 200.
        return res ? res->status : 0;
    }
    // Makes two players friends at once, skipping the request and its acceptance.
    void befriend(int a, int b) { standin().control("POST", "friends/link", {{"player", a}, {"friend", b}}); }

    // Session id by player id. gtest builds a new fixture object for each test, so no session
    // carries over to the next one.
    std::map<int, std::string> sessions;
};

// Compared with whole answers, so an extra field next to "success" fails the test too.
const json kOk = {{"success", true}};

TEST_F(Friends, ARequestSentAcceptedAndSeenOnlineByBoth) {
    // "bO" finds both Bob and Bobby: the text is matched against the beginning of the nickname,
    // whatever the case.
    const json found = call(1, "Load_get_pseudos", {"bO"});
    EXPECT_EQ(found,
              (json{{"success", true},
                    {"joueurs", json::array({{{"id", 2}, {"pseudo", "Bob"}}, {{"id", 3}, {"pseudo", "Bobby"}}})}}));
    // The player is never among the players found.
    EXPECT_EQ(call(1, "Load_get_pseudos", {"ali"})["joueurs"], json::array());

    // The parameter list is [[2]]: one parameter that is itself a list of ids. It is spelled out
    // with json::array because braces around a single json value may be taken as a copy of it
    // instead of a list holding it.
    EXPECT_EQ(call(1, "Player_demandeAmi", json::array({json::array({2})})), kOk);
    EXPECT_EQ(call(1, "Player_demandeAmi", json::array({json::array({2})}))["error"], "_DEMANDE_DEJA_ENVOYEE");
    // A pending request shows as "demande" in the sender's row and as "reception" in the
    // receiver's. "stats" is missing until the two are friends.
    const json sent = rowIn(1, 2);
    EXPECT_EQ(sent["demande"], 1);
    EXPECT_EQ(sent["pseudo"], "Bob");
    EXPECT_FALSE(sent.contains("stats"));
    EXPECT_EQ(rowIn(2, 1)["reception"], 1);

    EXPECT_EQ(call(2, "Player_accepterDemandeAmi", {1}), kOk);
    // The first acceptance used the request up, so there is nothing left to accept.
    EXPECT_EQ(call(2, "Player_accepterDemandeAmi", {1}), (json{{"success", false}}));
    // Friendship looks the same from both sides. "stats" is 1 for Alice too, although only Bob was
    // given figures, and "connecte" is still 0 because sending these actions does not count as
    // polling.
    for (auto [who, other] : {std::pair{1, 2}, std::pair{2, 1}}) {
        const json row = rowIn(who, other);
        EXPECT_EQ(row["demande"], 0);
        EXPECT_EQ(row["reception"], 0);
        EXPECT_EQ(row["connecte"], 0);
        EXPECT_TRUE(row["sfsID"].is_null());
        EXPECT_EQ(row["stats"], 1);
    }
    // Bob comes on line with an sfsID and Alice without one: being on line does not depend on
    // having it, and the row then carries null.
    online(2, true, 17);
    online(1, true);
    EXPECT_EQ(rowIn(1, 2)["connecte"], 1);
    EXPECT_EQ(rowIn(1, 2)["sfsID"], 17);
    EXPECT_EQ(rowIn(2, 1)["connecte"], 1);
    EXPECT_TRUE(rowIn(2, 1)["sfsID"].is_null());
    online(2, false);
    EXPECT_EQ(rowIn(1, 2)["connecte"], 0);

    EXPECT_EQ(call(1, "Player_demandeAmi", json::array({json::array({2})}))["error"], "_DEJA_AMI");
    EXPECT_EQ(call(1, "Player_getStatsAmi", {2}),
              (json{{"success", true}, {"stats", {{"nbParties", 10}, {"nbVictoires", 7}}}}));
    // Carol is not Bob's friend, so his statistics stay closed to her.
    EXPECT_EQ(call(4, "Player_getStatsAmi", {2})["success"], false);
}

TEST_F(Friends, CrossedRequestsMakeFriendsAndARefusedOneLeavesNoTrace) {
    EXPECT_EQ(call(1, "Player_demandeAmi", json::array({json::array({4})})), kOk);
    // Carol asks Alice while Alice's own request to her is pending. The second request acts as an
    // acceptance, so the two are friends without any call to accept.
    EXPECT_EQ(call(4, "Player_demandeAmi", json::array({json::array({1})})), kOk);
    EXPECT_EQ(rowIn(1, 4)["stats"], 1);
    EXPECT_EQ(poll(1)["amis"].size(), 1u);

    EXPECT_EQ(call(2, "Player_demandeAmi", json::array({json::array({1})})), kOk);
    EXPECT_EQ(call(1, "Player_refuserDemandeAmi", {2}), kOk);
    // A refusal removes the row on both sides; neither player keeps a mark of the request.
    EXPECT_TRUE(rowIn(1, 2).is_null());
    EXPECT_TRUE(rowIn(2, 1).is_null());
    // Nobody befriends themself or a player who does not exist.
    for (int id : {1, 99}) {
        EXPECT_EQ(call(1, "Player_demandeAmi", json::array({json::array({id})}))["success"], false) << id;
    }
}

TEST_F(Friends, AChallengeLaunchedRefusedThenAccepted) {
    befriend(1, 2);
    // Bob is a friend but off line. Carol is off line too, yet the error for her is "_PAS_AMI":
    // friendship is judged before presence.
    EXPECT_EQ(call(1, "Player_lancerDefi", {2})["error"], "_AMI_NON_CONNECTE");
    EXPECT_EQ(call(1, "Player_lancerDefi", {4})["error"], "_PAS_AMI");
    online(1, true);
    online(2, true, 5);

    json launched = call(1, "Player_lancerDefi", {2});
    ASSERT_EQ(launched["success"], true);
    EXPECT_GT(launched["time"].get<long long>(), 1700000000);
    const json first = launched["idDefi"];
    // The challenger finds the open challenge by its id in the poll, while the challenged player
    // sees "defi" set in the challenger's row. The challenger's own row for the friend stays at 0.
    EXPECT_EQ(poll(1)["idDefi"], first);
    EXPECT_EQ(rowIn(2, 1)["defi"], 1);
    EXPECT_EQ(rowIn(1, 2)["defi"], 0);

    EXPECT_EQ(call(2, "Player_refuserDefi", {1}), kOk);
    // The refusal closes the challenge and raises "refus". It is read by a second poll here, so
    // one poll must not use the flag up.
    EXPECT_EQ(poll(1)["idDefi"], 0);
    EXPECT_EQ(poll(1)["refus"], 1);
    EXPECT_EQ(rowIn(2, 1)["defi"], 0);
    EXPECT_EQ(call(2, "Player_accepterDefi", {1})["success"], false);

    launched = call(1, "Player_lancerDefi", {2});
    // A new launch gets a new id and takes back the "refus" left by the earlier one.
    EXPECT_NE(launched["idDefi"], first);
    EXPECT_EQ(poll(1)["refus"], 0);
    const json accepted = call(2, "Player_accepterDefi", {1});
    ASSERT_EQ(accepted["success"], true);
    EXPECT_EQ(accepted["idDefi"], launched["idDefi"]);
    // Accepted, the challenge stays the challenger's open one until it is played.
    EXPECT_EQ(poll(1)["idDefi"], launched["idDefi"]);
    EXPECT_EQ(rowIn(2, 1)["defi"], 0);
    EXPECT_EQ(standin().control("GET", "friends/challenge?idDefi=" + launched["idDefi"].dump()),
              (json{{"challenger", 1}, {"challenged", 2}, {"state", "accepted"}}));
    // A refused challenge can still be looked up by its id after a later one has been launched.
    EXPECT_EQ(standin().control("GET", "friends/challenge?idDefi=" + first.dump())["state"], "refused");
    // Ending a challenge clears it for the challenger just as a refusal does, but "refus" stays 0,
    // which is how the two can be told apart.
    standin().control("POST", "friends/end", {{"idDefi", launched["idDefi"]}});
    EXPECT_EQ(poll(1)["idDefi"], 0);
    EXPECT_EQ(poll(1)["refus"], 0);
}

TEST_F(Friends, DecliningEveryChallengeAndANewLaunchWithdrawsTheOldOne) {
    // All three are linked, so Bob can challenge either of the others and Alice can be challenged
    // by both.
    befriend(2, 1);
    befriend(4, 1);
    befriend(2, 4);
    for (int id : {1, 2, 4}) {
        online(id, true);
    }
    call(2, "Player_lancerDefi", {4});
    const json toAlice = call(2, "Player_lancerDefi", {1});
    // Bob's earlier challenge to Carol is withdrawn by the new one.
    EXPECT_EQ(rowIn(4, 2)["defi"], 0);
    EXPECT_EQ(poll(2)["idDefi"], toAlice["idDefi"]);
    call(4, "Player_lancerDefi", {1});
    // A player has one outgoing challenge at a time but may receive several: Bob's and Carol's
    // both stand in Alice's rows.
    EXPECT_EQ(rowIn(1, 2)["defi"], 1);
    EXPECT_EQ(rowIn(1, 4)["defi"], 1);
    EXPECT_EQ(call(1, "Player_refuserAllDefis"), kOk);
    EXPECT_EQ(rowIn(1, 2)["defi"], 0);
    EXPECT_EQ(rowIn(1, 4)["defi"], 0);
    // Refusing all tells a challenger the same thing as a single refusal would.
    EXPECT_EQ(poll(2)["refus"], 1);
}

TEST_F(Friends, DeletingAFriendEndsItsChallengesButNotANetworkFriend) {
    befriend(1, 2);
    befriend(1, 3);
    online(1, true);
    online(2, true);
    call(1, "Player_lancerDefi", {2});
    // Bobby was made with a platform, which is what protects him: he is refused with an error of
    // his own and his row is still there at the end.
    EXPECT_EQ(call(1, "Player_supprimerAmi", {3}), (json{{"success", false}, {"error", "_AMIS_FACEBOOK"}}));
    EXPECT_EQ(call(1, "Player_supprimerAmi", {2}), kOk);
    EXPECT_TRUE(rowIn(1, 2).is_null());
    EXPECT_TRUE(rowIn(2, 1).is_null());
    // Alice's open challenge to Bob goes with the friendship, so her poll no longer names one.
    EXPECT_EQ(poll(1)["idDefi"], 0);
    EXPECT_EQ(call(1, "Player_supprimerAmi", {2})["success"], false);
    EXPECT_FALSE(rowIn(1, 3).is_null());
}

TEST_F(Friends, TheSearchMatchesNicknamesLiterallyAndCaselessly) {
    // The set-up has used ids 1 to 4, so these three become 5, 6 and 7, the ids listed in the
    // cases.
    player(5, "50%_off");
    player(6, "50abc");
    player(7, "A\\b");
    struct Case {
        std::string text;
        json ids;
    };
    // "%", "_" and the backslash are pattern characters in SQL and must count as plain text. Taken
    // as a pattern, "50_" would match "50%_off" and "50abc"; taken literally it matches neither,
    // as their third characters are "%" and "a".
    for (const Case& c : {Case{"50%", json::array({5})}, Case{"50_", json::array()}, Case{"50", json::array({5, 6})},
                          Case{"a\\", json::array({7})}, Case{"CAR", json::array({4})}, Case{"", json::array()}}) {
        SCOPED_TRACE(c.text);
        json ids = json::array();
        const json answer = call(1, "Load_get_pseudos", {c.text});
        for (const auto& p : answer["joueurs"]) {
            ids.push_back(p["id"]);
        }
        // The empty text is judged by the size of its answer alone; the list in its case is not
        // compared.
        if (c.text.empty()) {
            // An empty text begins every nickname; the answer is bounded.
            EXPECT_LE(ids.size(), 20u);
            EXPECT_FALSE(ids.empty());
        } else {
            EXPECT_EQ(ids, c.ids);
        }
    }
}

TEST_F(Friends, APlayerIsOnLineWhileItsAppPollsOrTheRealtimeServerHasItAndOffSoonAfter) {
    // What friend B's app did, then how long ago; whether A sees B on line and may challenge B.
    enum class Did { Nothing, FriendsPoll, Tick, InADuel, LeftADuelStillPolling, LeftADuelLongAgo };
    struct Case {
        const char* name;
        Did did;
        std::int64_t secondsAgo;
        bool online;
    };
    // In seconds. A poll 43 seconds old still counts and one 45 seconds old does not; the gap of 2
    // leaves room for the time the requests themselves take.
    constexpr std::int64_t kExpiry = 45;
    int next = 5;
    for (const Case& c :
         {Case{"never polled", Did::Nothing, 0, false}, Case{"friends poll just now", Did::FriendsPoll, 0, true},
          Case{"friends poll, expiry nearly past", Did::FriendsPoll, kExpiry - 2, true},
          Case{"friends poll, expiry past", Did::FriendsPoll, kExpiry, false},
          Case{"tick, a period ago", Did::Tick, 20, true}, Case{"tick, expiry past", Did::Tick, kExpiry + 5, false},
          Case{"in a duel, not polling", Did::InADuel, 10 * kExpiry, true},
          Case{"out of a duel, still polling", Did::LeftADuelStillPolling, 5, true},
          Case{"out of a duel, polling stopped", Did::LeftADuelLongAgo, kExpiry, false}}) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh pair, 5 and 6 first, then 7 and 8, so no poll, report or
        // challenge from an earlier case can decide a later one.
        const int a = next++;
        const int b = next++;
        player(a, "Ann" + std::to_string(a));
        player(b, "Ben" + std::to_string(b));
        befriend(a, b);
        switch (c.did) {
        case Did::Nothing:
            break;
        case Did::FriendsPoll:
            poll(b);
            break;
        case Did::Tick:
            // The game's tick puts the player on line just as the friends poll does. A missing
            // "display" falls back to null, which does not equal the empty list.
            EXPECT_EQ(call(b, "Game_tick").value("display", json()), json::array());
            break;
        case Did::InADuel:
            // There is no poll here, so the report alone has to keep B on line, even 450 seconds
            // later.
            ASSERT_EQ(report("/_realtime/presence", {{"player", b}, {"online", true}, {"sfsID", b}}), 200);
            break;
        case Did::LeftADuelStillPolling:
        case Did::LeftADuelLongAgo:
            // The poll comes before the duel and the leaving report carries the same sfsID as the
            // joining one. Once the duel is over only the poll's age counts: 5 seconds leaves B on
            // line, 45 does not.
            poll(b);
            report("/_realtime/presence", {{"player", b}, {"online", true}, {"sfsID", b}});
            report("/_realtime/presence", {{"player", b}, {"online", false}, {"sfsID", b}});
            break;
        }
        // The clock is moved instead of waited for. The steps add up over the cases, which does no
        // harm because each pair is made after the earlier ones.
        standin().control("POST", "clock", {{"advance", c.secondsAgo}});
        EXPECT_EQ(rowIn(a, b)["connecte"], c.online ? 1 : 0);
        // A has not polled at all, so the launch depends on the friend's presence and not on the
        // challenger's.
        const json launched = call(a, "Player_lancerDefi", {b});
        EXPECT_EQ(launched["success"], c.online) << launched.dump();
        if (!c.online) {
            EXPECT_EQ(launched["error"], "_AMI_NON_CONNECTE");
        }
    }
}

TEST_F(Friends, BadParametersAndSessionsWithoutAPlayerAreRefused) {
    struct Case {
        const char* action;
        json params;
    };
    // Each action gets a wrong count, type or range: an empty list, a number for a text, 65
    // characters, an id given as a string, zero, a negative number, a fraction, null or an object.
    // {2} fails for Player_demandeAmi because that action wants a list inside the list.
    for (const Case& c :
         {Case{"Load_get_pseudos", json::array()}, Case{"Load_get_pseudos", {5}},
          Case{"Load_get_pseudos", {std::string(65, 'a')}}, Case{"Player_demandeAmi", {2}},
          Case{"Player_demandeAmi", json::array({json::array()})},
          Case{"Player_demandeAmi", json::array({json::array({"2"})})}, Case{"Player_accepterDemandeAmi", {"2"}},
          Case{"Player_refuserDemandeAmi", {0}}, Case{"Player_getStatsAmi", {-3}},
          Case{"Player_supprimerAmi", {nullptr}}, Case{"Player_lancerDefi", {2.5}},
          Case{"Player_accepterDefi", json::array()}, Case{"Player_refuserDefi", {json::object()}}}) {
        SCOPED_TRACE(std::string(c.action) + " " + c.params.dump());
        // A bad parameter gives an error record with a code, unlike the game's own refusals, whose
        // "error" is a plain string such as "_PAS_AMI".
        EXPECT_EQ(call(1, c.action, c.params)["error"]["code"], "bad_params");
    }
    // An empty session id leads to a session with no player bound to it.
    sessions[9] = "";
    EXPECT_EQ(call(9, "Player_refuserAllDefis")["error"]["code"], "not_logged_in");
}

TEST_F(Friends, AResetForgetsEveryRelationAndControlBodiesAreChecked) {
    befriend(1, 2);
    online(2, true);
    // Numbering starts again after a reset, so player() can assert the same ids, and it logs each
    // player in anew.
    standin().reset();
    // The players are made again under the same ids: nothing of the relations is left.
    player(1, "Alice");
    player(2, "Bob");
    EXPECT_EQ(standin().control("GET", "friends/poll?player=1")["amis"], json::array());
    EXPECT_EQ(standin().control("GET", "friends/poll?player=2")["amis"], json::array());
    for (const auto& [path, body] :
         {std::pair<std::string, json>{"friends/stats", {{"player", 0}, {"stats", json::object()}}},
          {"friends/stats", {{"player", 99}, {"stats", json::object()}}},
          {"friends/stats", {{"player", 2}, {"stats", 3}}},
          {"friends/online", {{"player", 2}}},
          {"friends/online", {{"player", 2}, {"online", true}, {"sfsID", "7"}}},
          {"friends/link", {{"player", 1}}}}) {
        SCOPED_TRACE(path + " " + body.dump());
        // Sent with a plain client so that the status of the refusal can be checked.
        auto res = client().Post("/_control/" + path, body.dump(), "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400);
    }
}

TEST_F(Friends, TheRealtimeServersReportsSetOnlineStateAndEndPlayedChallenges) {
    befriend(1, 2);
    ASSERT_EQ(report("/_realtime/presence", {{"player", 2}, {"online", true}, {"sfsID", 12}}), 200);
    EXPECT_EQ(rowIn(1, 2)["connecte"], 1);
    EXPECT_EQ(rowIn(1, 2)["sfsID"], 12);
    // A newer session of the player stays when an older one goes.
    report("/_realtime/presence", {{"player", 2}, {"online", true}, {"sfsID", 13}});
    // Session 12 leaves after 13 has taken its place, so the report must not put the player off
    // line; only the departure of 13 does.
    report("/_realtime/presence", {{"player", 2}, {"online", false}, {"sfsID", 12}});
    EXPECT_EQ(rowIn(1, 2)["sfsID"], 13);
    report("/_realtime/presence", {{"player", 2}, {"online", false}, {"sfsID", 13}});
    EXPECT_EQ(rowIn(1, 2)["connecte"], 0);
    // A player the stand-in does not know changes nothing.
    EXPECT_EQ(report("/_realtime/presence", {{"player", 77}, {"online", true}, {"sfsID", 1}}), 200);

    report("/_realtime/presence", {{"player", 1}, {"online", true}, {"sfsID", 20}});
    report("/_realtime/presence", {{"player", 2}, {"online", true}, {"sfsID", 21}});
    const json launched = call(1, "Player_lancerDefi", {2});
    call(2, "Player_accepterDefi", {1});
    // report() gives back only a status, and the body is needed here, so the request is written
    // out.
    auto looked = client().Post(
        "/_realtime/challenge",
        {{"X-Realtime-Signature",
          content::PlayerToken::sign(std::string(testsupport::StandinProcess::kRealtimeKey),
                                     "/_realtime/challenge\n" +
                                         json{{"idDefi", launched["idDefi"]}, {"time", std::time(nullptr)}}.dump())}},
        json{{"idDefi", launched["idDefi"]}, {"time", std::time(nullptr)}}.dump(), "application/json");
    ASSERT_TRUE(looked);
    EXPECT_EQ(json::parse(looked->body, nullptr, false),
              (json{{"challenger", 1}, {"challenged", 2}, {"state", "accepted"}}));
    // The result names the challenge that was played. That closes it for the challenger without a
    // call to friends/end, and "refus" stays 0 because nobody refused.
    ASSERT_EQ(report("/_realtime/result",
                     {{"duel", "d-1"},
                      {"mode", "defi"},
                      {"challenge", launched["idDefi"]},
                      {"sides",
                       {{{"player", 1}, {"result", 0}, {"score", 3}}, {{"player", 2}, {"result", 1}, {"score", 1}}}}}),
              200);
    EXPECT_EQ(poll(1)["idDefi"], 0);
    EXPECT_EQ(poll(1)["refus"], 0);
}

} // namespace
} // namespace standin
