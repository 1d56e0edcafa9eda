#include "DuelLoopback.h"

#include "support/StandinSuite.h"

#include <httplib.h>

#include <algorithm>
#include <map>
#include <set>
#include <thread>
#include <vector>

namespace {

using namespace duelloop;

// The gains the stand-in credits for a result (0 won, 1 lost, 2 draw).
struct RealtimeGains {
    static std::int64_t cash(int result) { return result == 0 ? 20 : (result == 1 ? 5 : 10); }
    static std::int64_t xp(int result) { return result == 0 ? 30 : (result == 1 ? 10 : 15); }
};
using nlohmann::json;

// The real-time server reporting to a real stand-in that holds the same key; `reconnectMs` is its reconnection
// window, `loops` its event loops (0: the machine's cores).
template <int reconnectMs, int loops = 0> class ReportingServer : public testsupport::StandinSuite {
public:
    static void SetUpTestSuite() {
        server_ = std::make_unique<testsupport::RealtimeProcess>();
        startStandin({"--realtime-key-file", server_->keyFile().string()});
        const unsigned threads = loops > 0 ? loops : std::max(1U, std::thread::hardware_concurrency());
        server_->start({"--content", DOZ_TEST_SOURCE_DIR "/assets/content", "--computer-delay-ms", "0",
                        "--fight-pause-ms", "0", "--reconnect-ms", std::to_string(reconnectMs), "--standin-port",
                        std::to_string(standin().port()), "--challenge-recheck-ms", "20", "--threads",
                        std::to_string(threads)});
    }
    static void TearDownTestSuite() {
        server_.reset();
        testsupport::StandinSuite::TearDownTestSuite();
    }

protected:
    static std::string token(std::int64_t player) {
        return content::PlayerToken::issue(server_->tokenKey(), player, std::time(nullptr) + 3600);
    }
    // The stand-in's record once `ready` holds for it; the reports travel on their own, so the test asks again
    // (bounded) until they have landed.
    static json awaitRecord(const std::string& path, const std::function<bool(const json&)>& ready) {
        json record;
        for (int i = 0; i < 20000; ++i) {
            record = standin().control("GET", path);
            if (ready(record)) {
                return record;
            }
            std::this_thread::yield();
        }
        ADD_FAILURE() << path << " never came: " << record.dump();
        return record;
    }
    // A gateway request of the app, in the session of that id (empty: a new one); gives the answer's record.
    static json gateway(const std::string& action, const std::string& params, std::string& session) {
        return standin().gateway(action, params, session);
    }
    // The two play their duel of a challenge to its end at once: one duel, each one's score the other's opponent's.
    static void playOneDuel(Player& first, Player& second) {
        Played a;
        Played b;
        std::thread other([&] { b = playToTheEnd(second, "GameLogic"); });
        a = playToTheEnd(first, "GameLogic");
        other.join();
        ASSERT_FALSE(a.leave.is_null());
        ASSERT_FALSE(b.leave.is_null());
        EXPECT_EQ(a.leave["user_score"], b.leave["opp_score"]);
    }
    static void challenge(std::int64_t id, std::int64_t challenger, std::int64_t challenged, const char* state) {
        standin().control("POST", "realtime/challenge",
                          {{"idDefi", id}, {"challenger", challenger}, {"challenged", challenged}, {"state", state}});
    }
    // The player's duel against the computer asked for with that token: the duel's launch, or what came instead.
    static std::pair<std::string, json> launchPve(Player& player, const json& token) {
        player.call("DozuzeZOLobby", "lobby", {token, "pve", "0"});
        std::pair<std::string, json> launch;
        for (int i = 0; i < 100 && launch.first != "mactchLaunch" && launch.first != "closed"; ++i) {
            launch = player.command();
        }
        return launch;
    }
    static inline std::unique_ptr<testsupport::RealtimeProcess> server_;
};

using DuelReports = ReportingServer<0>;
using DuelReportsOnFourLoops = ReportingServer<0, 4>;
// NOTE: the window is far longer than the test: a seat that is waited for would make the test hang.
using DuelReportsReconnecting = ReportingServer<300000>;

TEST_F(DuelReports, ADuelAgainstTheComputerIsReportedItsGainsCreditedAndEndGameAnswersFromIt) {
    std::string session;
    // Before any duel the services have nothing to answer with.
    const json relog = standin().control("POST", "tokens", {{"player", 601}});
    ASSERT_TRUE(gateway("LoginGateway_relogFromToken", json::array({relog["token"]}).dump(), session)["success"]);
    EXPECT_FALSE(gateway("Game_endGame", "[]", session).contains("leave_result"));

    Player player(server_->port());
    player.call("DozuzeZOLobby", "lobby", {token(601), "pve", "0"});
    const auto online = awaitRecord("realtime/online", [](const json& r) { return r.contains("601"); });
    EXPECT_TRUE(online["601"]["sfsID"].is_number_integer());
    const auto played = playToTheEnd(player, "GameLogicPve");
    ASSERT_FALSE(played.leave.is_null());
    const int result = played.leave["leave_result"];
    // Its match result shows what the services gave: a player they hold no league for wins no points.
    const json& shown = played.leave["anim_list"][0][0];
    EXPECT_EQ(shown["gains"], (json{{"cash", RealtimeGains::cash(result)}, {"xp", RealtimeGains::xp(result)}}));
    EXPECT_EQ(shown["ptsLigue"], 0);
    // Nor a rating: the stand-in holds no such player to rate (the Game Center test sees one for a player it holds).
    EXPECT_FALSE(shown.contains("newELO"));
    // "leave" came after the services took the result: "Game_endGame" says what the server reported, at
    // once and whatever the app claims.
    const json end = gateway("Game_endGame", R"([{"leave_result":0,"gains":{"cash":99999}}])", session);
    EXPECT_EQ(end["leave_result"], result);
    EXPECT_EQ(end["gains"]["cash"], RealtimeGains::cash(result));
    EXPECT_EQ(end["user_score"], played.leave["user_score"]);

    const auto gains = awaitRecord("realtime/gains", [](const json& r) { return r.contains("601"); });
    EXPECT_EQ(gains["601"]["cash"], RealtimeGains::cash(result));
    EXPECT_EQ(gains["601"]["duels"], 1);
    EXPECT_EQ(gains["601"]["won"], result == 0 ? 1 : 0);
    const auto results = standin().control("GET", "realtime/results");
    ASSERT_EQ(results.size(), 1u);
    const auto& sides = results.begin().value()["sides"];
    EXPECT_EQ(sides[0]["player"], 601);
    EXPECT_TRUE(sides[1]["player"].is_null()); // the computer gains nothing
    EXPECT_FALSE(sides[1].contains("gains"));
}

TEST_F(DuelReports, APlayerWhoDisconnectsForfeitsGoesOfflineAndTheResultSaysSo) {
    auto leaving = std::make_unique<Player>(server_->port());
    Player staying(server_->port());
    leaving->call("DozuzeZOLobby", "lobby", {token(611), "pvp", "0"});
    staying.call("DozuzeZOLobby", "lobby", {token(612), "pvp", "0"});
    EXPECT_EQ(staying.command().first, "mactchLaunch");
    awaitRecord("realtime/online", [](const json& r) { return r.contains("611") && r.contains("612"); });
    leaving.reset();
    for (;;) {
        auto [command, data] = staying.command();
        ASSERT_NE(command, "closed");
        if (command == "leave") {
            EXPECT_EQ(data["leave_result"], 0);
            break;
        }
    }
    awaitRecord("realtime/online", [](const json& r) { return !r.contains("611") && r.contains("612"); });
    const auto gains = awaitRecord("realtime/gains", [](const json& r) { return r.contains("611"); });
    EXPECT_EQ(gains["611"]["won"], 0);
    EXPECT_EQ(gains["612"]["won"], 1);
    EXPECT_EQ(gains["612"]["cash"], 20);
}

TEST_F(DuelReports, AStandinPlayerPlaysItsChosenCardsAndItsBalancesGetTheGains) {
    const json made = standin().control("POST", "players", {{"pseudo", "Duelliste"}, {"items", {{"emote", {5}}}}});
    const std::int64_t id = made["id"];
    const json before = standin().control("GET", "players/" + std::to_string(id));
    std::vector<std::int64_t> chosen;
    for (const auto& card : before["cards"]) {
        if (card["active"] == true) {
            chosen.push_back(card["card"]);
        }
    }
    ASSERT_EQ(chosen.size(), 5u);

    Player player(server_->port());
    // The token the stand-in's login hands out says nothing of the deck: the server asks the stand-in.
    player.call("DozuzeZOLobby", "lobby", {made["token"], "pve", "0"});
    auto [launch, params] = player.command();
    ASSERT_EQ(launch, "mactchLaunch");
    std::vector<std::int64_t> bench;
    for (const auto& card : params["user_bench"]) {
        bench.push_back(card["id_collection"]);
    }
    std::sort(bench.begin(), bench.end());
    std::sort(chosen.begin(), chosen.end());
    EXPECT_EQ(bench, chosen);
    // Its emotes are those the stand-in says it owns.
    for (const auto& [emote, answer] : {std::pair{"5", "receiveEmote"}, std::pair{"8", "emoteNotOwned"}}) {
        player.call("GameLogicPve", "sendEmote", {emote});
        auto [command, data] = player.command();
        while (command == "startTimer") {
            std::tie(command, data) = player.command();
        }
        EXPECT_EQ(command == "error" ? data["code"].get<std::string>() : command, answer) << emote;
    }
    player.call("GameLogicPve", "playCard", {"0"});
    const auto played = playToTheEnd(player, "GameLogicPve");
    ASSERT_FALSE(played.leave.is_null());
    const int result = played.leave["leave_result"];
    awaitRecord("realtime/gains", [id](const json& r) { return r.contains(std::to_string(id)); });
    const json after = standin().control("GET", "players/" + std::to_string(id));
    EXPECT_EQ(after["cash"].get<std::int64_t>() - before["cash"].get<std::int64_t>(), RealtimeGains::cash(result));
    EXPECT_EQ(after["xp"].get<std::int64_t>() - before["xp"].get<std::int64_t>(), RealtimeGains::xp(result));
}

TEST_F(DuelReports, AFinishedDuelFillsThePlayersCardFiguresOnceWhateverIsSentAgain) {
    const json made = standin().control("POST", "players", {{"pseudo", "Chasseur"}});
    const std::int64_t id = made["id"];
    std::string session;
    const json relog = standin().control("POST", "tokens", {{"player", id}});
    ASSERT_TRUE(gateway("LoginGateway_relogFromToken", json::array({relog["token"]}).dump(), session)["success"]);
    std::map<std::int64_t, std::int64_t> copyOf; // the player's chosen cards: catalogue id -> collection id
    const json state = standin().control("GET", "players/" + std::to_string(id));
    for (const auto& card : state["cards"]) {
        if (card["active"] == true) {
            copyOf[card["card"]] = card["id"];
        }
    }
    ASSERT_EQ(copyOf.size(), 5u);
    const auto figures = [&](std::int64_t card) {
        const json answer = gateway("Collection_getStatistique", json::array({copyOf.at(card)}).dump(), session);
        EXPECT_EQ(answer["success"], true) << answer.dump();
        return answer["stats"];
    };

    Player player(server_->port());
    player.call("DozuzeZOLobby", "lobby", {made["token"], "pve", "0"});
    auto [launch, params] = player.command();
    ASSERT_EQ(launch, "mactchLaunch");
    // The duel's card ids as the benches name them: catalogue id and whose card it is.
    std::map<std::int64_t, std::pair<std::int64_t, bool>> duelCard;
    for (const char* side : {"user_bench", "opp_bench"}) {
        for (const auto& card : params[side]) {
            duelCard[card["id"]] = {card["id_collection"], side == std::string("user_bench")};
        }
    }
    player.call("GameLogicPve", "playCard", {"0"});
    const auto played = playToTheEnd(player, "GameLogicPve");
    ASSERT_FALSE(played.leave.is_null());
    // Which cards the fights took off (anim 9), by side.
    std::multiset<std::int64_t> killed;
    std::set<std::int64_t> lost;
    for (const auto& round : played.rounds) {
        for (const auto& step : round) {
            for (const auto& anim : step) {
                if (anim["id"] == 9) {
                    const auto& [card, own] = duelCard.at(anim["card_id"]);
                    if (own) {
                        lost.insert(card);
                    } else {
                        killed.insert(card);
                    }
                }
            }
        }
    }
    // "leave" came once the stand-in had taken the report, so the figures are there.
    std::int64_t kills = 0;
    std::int64_t damage = 0;
    for (const auto& [card, copy] : copyOf) {
        SCOPED_TRACE(card);
        const json stats = figures(card);
        kills += stats["nb_kills"].get<std::int64_t>();
        damage += stats["cumul_degats"].get<std::int64_t>();
        // One duel, and a card fights once in it: its best is its total.
        EXPECT_EQ(stats["max_degats"], stats["cumul_degats"]);
        EXPECT_EQ(stats["nb_kills"], stats["ids_max_win"].size());
        for (const auto& victim : stats["ids_max_win"]) {
            EXPECT_TRUE(killed.contains(victim.get<std::int64_t>())) << victim;
        }
        EXPECT_EQ(stats["ids_max_loose"].size(), lost.contains(card) ? 1u : 0u);
        if (stats["nb_kills"] > 0) {
            EXPECT_GT(stats["cumul_degats"], 0);
        }
    }
    EXPECT_EQ(kills, static_cast<std::int64_t>(killed.size()));
    EXPECT_GT(damage + static_cast<std::int64_t>(lost.size()), 0) << "a whole duel where nothing happened";

    // A report sent again (its answer lost on the way) adds nothing the second time.
    const std::int64_t card = copyOf.begin()->first;
    const json before = figures(card);
    const std::string body =
        json{{"duel", "again-1"},
             {"mode", "pve"},
             {"challenge", 0},
             {"time", std::time(nullptr)},
             {"sides",
              {{{"player", id},
                {"result", 0},
                {"score", 3},
                {"cards", {{{"card", card}, {"damage", 7}, {"victims", {999}}, {"killedBy", nullptr}}}}},
               {{"player", nullptr}, {"result", 1}, {"score", 0}, {"cards", json::array()}}}}}
            .dump();
    httplib::Client client(standin().host(), standin().port());
    for (int sending = 0; sending < 2; ++sending) {
        auto res = client.Post(
            "/_realtime/result",
            {{"X-Realtime-Signature", content::PlayerToken::sign(server_->tokenKey(), "/_realtime/result\n" + body)}},
            body, "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200) << res->body;
    }
    const json after = figures(card);
    EXPECT_EQ(after["nb_kills"], before["nb_kills"].get<std::int64_t>() + 1);
    EXPECT_EQ(after["cumul_degats"], before["cumul_degats"].get<std::int64_t>() + 7);
    EXPECT_EQ(after["max_degats"], std::max(before["max_degats"].get<std::int64_t>(), std::int64_t{7}));
}

TEST_F(DuelReports, AnAdministratorOfTheStandinMayWatch) {
    const json made = standin().control("POST", "players", {{"pseudo", "Arbitre"}, {"admin", true}});
    Player watcher(server_->port());
    watcher.call("DozuzeZOLobby", "lobby", {made["token"], "Spectate", "0"});
    Player player(server_->port());
    player.call("DozuzeZOLobby", "lobby", {token(631), "pve", "0"});
    const json room = watcher.awaitRoom();
    ASSERT_TRUE(room.is_object());
    // The lobby request has no answer for who watches, and the stand-in's word on the right comes on its own
    // time: until it has, the request is refused.
    std::pair<std::string, json> answer;
    for (int i = 0; i < 1000; ++i) {
        watcher.call("MatchMaker", "getRoomVars", json::array({room["name"]}));
        answer = watcher.command();
        if (answer.first != "error") {
            break;
        }
        EXPECT_EQ(answer.second["code"], "notAdmin");
    }
    EXPECT_EQ(answer.first, "roomVars");
}

TEST_F(DuelReports, ARankedPlayersLeagueAndPositionShowOnTheDuelsBanners) {
    const json made = standin().control("POST", "players", {{"pseudo", "Classee"}});
    standin().control("POST", "leagues", {{"player", made["id"]}, {"points", 1200}});
    Player player(server_->port());
    const auto launch = launchPve(player, made["token"]);
    ASSERT_EQ(launch.first, "mactchLaunch");
    EXPECT_EQ(launch.second["user_ligue"], 3);
    EXPECT_EQ(launch.second["user_ligue_position"], 1);
    EXPECT_EQ(launch.second["opp_ligue"], 0); // the computer is not ranked
}

// The computer is named in the language the stand-in knows the player by; a language the content lacks gets the
// fallback's, as the interface's translations do.
TEST_F(DuelReports, TheComputerIsNamedInThePlayersLanguage) {
    for (const auto& [lang, name] :
         std::vector<std::pair<std::string, std::string>>{{"us", "Computer"}, {"fr", "IA"}, {"de", "Computer"}}) {
        SCOPED_TRACE(lang);
        const json made = standin().control("POST", "players", {{"pseudo", "Lang" + lang}, {"lang", lang}});
        Player player(server_->port());
        const auto launch = launchPve(player, made["token"]);
        ASSERT_EQ(launch.first, "mactchLaunch");
        EXPECT_EQ(launch.second["opp_pseudo"], name);
    }
}

// The same in a challenge's duel: each friend comes with its league.
TEST_F(DuelReports, RankedFriendsMeetInTheirChallengesDuelUnderTheirLeagues) {
    const json ann = standin().control("POST", "players", {{"pseudo", "Ann"}});
    const json ben = standin().control("POST", "players", {{"pseudo", "Ben"}});
    standin().control("POST", "leagues", {{"player", ann["id"]}, {"points", 1200}});
    standin().control("POST", "leagues", {{"player", ben["id"]}, {"points", 600}});
    challenge(72, ann["id"], ben["id"], "accepted");
    Player first(server_->port());
    Player second(server_->port());
    first.call("DozuzeZOLobby", "lobby", {ann["token"], "defi", "0", "72"});
    second.call("DozuzeZOLobby", "lobby", {ben["token"], "defi", "0", "72"});
    const auto launchOf = [](Player& p) {
        std::pair<std::string, json> launch;
        for (int i = 0; i < 100 && launch.first != "mactchLaunch" && launch.first != "closed"; ++i) {
            launch = p.command();
        }
        return launch;
    };
    const auto a = launchOf(first);
    const auto b = launchOf(second);
    ASSERT_EQ(a.first, "mactchLaunch");
    ASSERT_EQ(b.first, "mactchLaunch");
    EXPECT_EQ(a.second["user_ligue"], 3);
    EXPECT_EQ(a.second["opp_ligue"], 2);
    EXPECT_EQ(b.second["user_ligue"], 2);
    EXPECT_EQ(b.second["opp_ligue"], 3);
}

TEST_F(DuelReports, ALoginWithATokenPutsThePlayerOnlineAndTheLogoutOffline) {
    testsupport::RawRealtimeClient client(server_->port());
    client.send(
        json{{"v", 1}, {"k", "login"}, {"zone", "DozuzeZOLobby"}, {"name", "x"}, {"password", token(641)}}.dump());
    EXPECT_EQ(client.next()["d"]["_cmd"], "logOK");
    awaitRecord("realtime/online", [](const json& r) { return r.contains("641"); });
    client.send(R"({"v":1,"k":"logout"})");
    awaitRecord("realtime/online", [](const json& r) { return !r.contains("641"); });
}

TEST_F(DuelReports, ReportsNotSignedByTheServerAreRefused) {
    httplib::Client client(standin().host(), standin().port());
    const std::string body =
        json{{"duel", "forged-1"},
             {"mode", "pve"},
             {"challenge", 0},
             {"time", std::time(nullptr)},
             {"sides",
              {{{"player", 7}, {"result", 0}, {"score", 3}}, {{"player", nullptr}, {"result", 1}, {"score", 0}}}}}
            .dump();
    struct Case {
        const char* name;
        std::string signature;
        int status;
    };
    const Case cases[] = {
        {"none", "", 403},
        {"another key", content::PlayerToken::sign("another key", "/_realtime/result\n" + body), 403},
        {"another path", content::PlayerToken::sign(server_->tokenKey(), "/_realtime/presence\n" + body), 403},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto res = client.Post("/_realtime/result", {{"X-Realtime-Signature", c.signature}}, body, "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
    }
    // Signed, but stale: a report replayed long after.
    json stale = json::parse(body);
    stale["time"] = std::time(nullptr) - 3600;
    const std::string staleText = stale.dump();
    auto res = client.Post(
        "/_realtime/result",
        {{"X-Realtime-Signature", content::PlayerToken::sign(server_->tokenKey(), "/_realtime/result\n" + staleText)}},
        staleText, "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
    EXPECT_FALSE(standin().control("GET", "realtime/gains").contains("7"));
}

TEST_F(DuelReports, AnAcceptedChallengeIsPlayedBetweenItsTwoFriendsAndReported) {
    challenge(71, 701, 702, "accepted");
    Player challenger(server_->port());
    Player stranger(server_->port());
    Player friendPlayer(server_->port());
    challenger.call("DozuzeZOLobby", "lobby", {token(701), "defi", "0", "71"});
    // Someone else naming the challenge does not get into it.
    stranger.call("DozuzeZOLobby", "lobby", {token(703), "defi", "0", "71"});
    EXPECT_EQ(stranger.command(), std::make_pair(std::string("annulationOK"), json::array({"noDefy"})));
    friendPlayer.call("DozuzeZOLobby", "lobby", {token(702), "defi", "0", "71"});
    playOneDuel(challenger, friendPlayer);
    const auto results = awaitRecord("realtime/results", [](const json& r) { return !r.empty(); });
    const auto& duel = results.begin().value();
    EXPECT_EQ(duel["mode"], "defi");
    EXPECT_EQ(duel["challenge"], 71);
    // Both lobby requests wait on the services' answer about the challenge, so either friend may take the first seat.
    std::set<json> players = {duel["sides"][0]["player"], duel["sides"][1]["player"]};
    EXPECT_EQ(players, (std::set<json>{701, 702}));
}

TEST_F(DuelReports, ARefusedOrUnknownChallengeIsCancelledWithNoDefy) {
    // Unknown to the services.
    Player lost(server_->port());
    lost.call("DozuzeZOLobby", "lobby", {token(711), "defi", "0", "999"});
    EXPECT_EQ(lost.command(), std::make_pair(std::string("annulationOK"), json::array({"noDefy"})));

    // The challenger waits; the friend refuses meanwhile.
    challenge(72, 721, 722, "open");
    Player challenger(server_->port());
    challenger.call("DozuzeZOLobby", "lobby", {token(721), "defi", "0", "72"});
    awaitRecord("realtime/online", [](const json& r) { return r.contains("721"); });
    challenge(72, 721, 722, "refused");
    EXPECT_EQ(challenger.command(), std::make_pair(std::string("annulationOK"), json::array({"noDefy"})));
    // Nothing was played, so nothing is reported.
    EXPECT_TRUE(standin().control("GET", "realtime/results").empty());
}

TEST_F(DuelReports, FriendsWhoseChallengeWasAcceptedMeetInItsDuelWhichEndsTheChallenge) {
    // Two players of the stand-in, friends, the challenged one online: the challenge made through the friends' actions.
    std::string sessions[2];
    std::int64_t ids[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const json made = standin().control("POST", "players", {{"pseudo", i == 0 ? "Ana" : "Ben"}});
        ids[i] = made["id"];
        ASSERT_TRUE(
            gateway("LoginGateway_relogFromToken", json::array({made["token"]}).dump(), sessions[i])["success"]);
    }
    standin().control("POST", "friends/link", {{"player", ids[0]}, {"friend", ids[1]}});
    standin().control("POST", "friends/online", {{"player", ids[1]}, {"online", true}});
    const json launched = gateway("Player_lancerDefi", json::array({ids[1]}).dump(), sessions[0]);
    ASSERT_EQ(launched["success"], true) << launched.dump();
    const json accepted = gateway("Player_accepterDefi", json::array({ids[0]}).dump(), sessions[1]);
    ASSERT_EQ(accepted["idDefi"], launched["idDefi"]);
    const std::string idDefi = launched["idDefi"].dump();

    Player challenger(server_->port());
    Player challenged(server_->port());
    challenger.call("DozuzeZOLobby", "lobby", {token(ids[0]), "defi", "0", idDefi});
    challenged.call("DozuzeZOLobby", "lobby", {token(ids[1]), "defi", "0", idDefi});
    // In the lobby both are online with their real-time ids, as their friends see them.
    const json poll = awaitRecord("friends/poll?player=" + std::to_string(ids[0]), [](const json& r) {
        return r["amis"].size() == 1 && r["amis"][0]["sfsID"].is_number_integer();
    });
    EXPECT_EQ(poll["amis"][0]["connecte"], 1);
    playOneDuel(challenger, challenged);
    // The reported duel ends the challenge: the challenger has none open any more, and none refused.
    const json after =
        awaitRecord("friends/poll?player=" + std::to_string(ids[0]), [](const json& r) { return r["idDefi"] == 0; });
    EXPECT_EQ(after["refus"], 0);
    EXPECT_EQ(standin().control("GET", "friends/challenge?idDefi=" + idDefi)["state"], "ended");
}

TEST_F(DuelReportsReconnecting, APlayerWhoLeftADuelAndComesForAChallengeMeetsItsFriendAndForfeitsTheOldDuel) {
    challenge(81, 801, 802, "accepted");
    auto gone = std::make_unique<Player>(server_->port());
    gone->call("DozuzeZOLobby", "lobby", {token(802), "pve", "0"});
    ASSERT_EQ(gone->command().first, "mactchLaunch");
    gone.reset(); // its seat waits for it

    Player challenger(server_->port());
    challenger.call("DozuzeZOLobby", "lobby", {token(801), "defi", "0", "81"});
    Player back(server_->port());
    back.call("DozuzeZOLobby", "lobby", {token(802), "defi", "0", "81"});
    auto launch = back.command();
    ASSERT_EQ(launch.first, "mactchLaunch");
    ASSERT_FALSE(launch.second.contains("pve")) << "back in the duel it left";
    back.putBack(std::move(launch));
    playOneDuel(challenger, back);

    // The duel it left ended as lost; the challenge's was played.
    const auto results = awaitRecord("realtime/results", [](const json& r) { return r.size() == 2; });
    std::map<std::string, json> byMode;
    for (const auto& [key, duel] : results.items()) {
        byMode[duel["mode"]] = duel;
    }
    ASSERT_EQ(byMode.count("pve"), 1u) << results.dump();
    ASSERT_EQ(byMode.count("defi"), 1u) << results.dump();
    EXPECT_EQ(byMode["defi"]["challenge"], 81);
    for (const auto& side : byMode["pve"]["sides"]) {
        if (side["player"] == 802) {
            EXPECT_EQ(side["result"], 1);
        }
    }

    // Back again for the same challenge within the window, a player takes its seat in that duel, not a new one.
    challenge(82, 803, 804, "accepted");
    Player first(server_->port());
    first.call("DozuzeZOLobby", "lobby", {token(803), "defi", "0", "82"});
    auto leaving = std::make_unique<Player>(server_->port());
    leaving->call("DozuzeZOLobby", "lobby", {token(804), "defi", "0", "82"});
    ASSERT_EQ(leaving->command().first, "mactchLaunch");
    leaving.reset();
    Player again(server_->port());
    again.call("DozuzeZOLobby", "lobby", {token(804), "defi", "0", "82"});
    playOneDuel(first, again);
}

TEST_F(DuelReportsOnFourLoops, AChallengesDuelFormedAwayFromTheMatchingLoopPlaysToItsEndAndIsReported) {
    // A duel against the computer on the matching loop (connections go to the loops in turn) leaves another loop
    // the least loaded.
    std::vector<std::unique_ptr<Player>> connections;
    Player* onMatchingLoop = nullptr;
    for (int i = 0; i < 4 && onMatchingLoop == nullptr; ++i) {
        connections.push_back(std::make_unique<Player>(server_->port()));
        if (loopOf(*connections.back()) == 0) {
            onMatchingLoop = connections.back().get();
        }
    }
    ASSERT_NE(onMatchingLoop, nullptr);
    ASSERT_EQ(launchPve(*onMatchingLoop, token(901)).first, "mactchLaunch");

    challenge(91, 902, 903, "accepted");
    Player challenger(server_->port());
    Player challenged(server_->port());
    challenger.call("DozuzeZOLobby", "lobby", {token(902), "defi", "0", "91"});
    challenged.call("DozuzeZOLobby", "lobby", {token(903), "defi", "0", "91"});
    auto launches = std::make_pair(until(challenger, "mactchLaunch"), until(challenged, "mactchLaunch"));
    ASSERT_EQ(launches.first.first, "mactchLaunch");
    ASSERT_EQ(launches.second.first, "mactchLaunch");
    const int loop = loopOf(challenger);
    EXPECT_NE(loop, 0) << "the duel went to a loop with fewer duels";
    EXPECT_EQ(loopOf(challenged), loop);

    challenger.putBack(std::move(launches.first));
    challenged.putBack(std::move(launches.second));
    playOneDuel(challenger, challenged);
    const auto results = awaitRecord("realtime/results", [](const json& r) {
        return std::any_of(r.begin(), r.end(), [](const json& duel) { return duel.value("challenge", 0) == 91; });
    });
    const auto duel =
        std::find_if(results.begin(), results.end(), [](const json& d) { return d.value("challenge", 0) == 91; });
    ASSERT_NE(duel, results.end());
    EXPECT_EQ((*duel)["mode"], "defi");
    std::set<json> players = {(*duel)["sides"][0]["player"], (*duel)["sides"][1]["player"]};
    EXPECT_EQ(players, (std::set<json>{902, 903}));
}

} // namespace
