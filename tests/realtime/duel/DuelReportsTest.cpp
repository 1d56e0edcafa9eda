#include "DuelLoopback.h"

#include "support/StandinSuite.h"

#include <httplib.h>

#include <thread>

namespace {

using namespace duelloop;
using nlohmann::json;

// The real-time server reporting to a real stand-in that holds the same key.
class DuelReports : public testsupport::StandinSuite {
public:
    static void SetUpTestSuite() {
        server_ = std::make_unique<testsupport::RealtimeProcess>();
        startStandin({"--realtime-key-file", server_->keyFile().string()});
        server_->start({"--content", DOZ_TEST_SOURCE_DIR "/assets/content", "--computer-delay-ms", "0",
                        "--fight-pause-ms", "0", "--reconnect-ms", "0", "--standin-port",
                        std::to_string(standin().port()), "--challenge-recheck-ms", "20"});
    }
    static void TearDownTestSuite() {
        server_.reset();
        testsupport::StandinSuite::TearDownTestSuite();
    }

protected:
    static std::string token(std::int64_t player) {
        return realtime::PlayerToken::issue(server_->tokenKey(), player, std::time(nullptr) + 3600);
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
        httplib::Client client(standin().host(), standin().port());
        std::string form = "action=" + action +
                           "&device=ANDROID_DEVICE&version=1.0.0&params=" + httplib::detail::encode_query_param(params);
        if (!session.empty()) {
            form += "&PHPSESSID=" + session;
        }
        auto res = client.Post("/gateway.php?lang=fr", form, "application/x-www-form-urlencoded");
        EXPECT_TRUE(res);
        if (!res) {
            return nullptr;
        }
        const std::string cookie = res->get_header_value("Set-Cookie");
        if (cookie.rfind("PHPSESSID=", 0) == 0) {
            session = cookie.substr(10, cookie.find(';') - 10);
        }
        return json::parse(res->body, nullptr, false);
    }
    static void challenge(std::int64_t id, std::int64_t challenger, std::int64_t challenged, const char* state) {
        standin().control("POST", "realtime/challenge",
                          {{"idDefi", id}, {"challenger", challenger}, {"challenged", challenged}, {"state", state}});
    }
    static inline std::unique_ptr<testsupport::RealtimeProcess> server_;
};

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

    const auto gains = awaitRecord("realtime/gains", [](const json& r) { return r.contains("601"); });
    const int expectedCash = result == 0 ? 20 : (result == 1 ? 5 : 10);
    EXPECT_EQ(gains["601"]["cash"], expectedCash);
    EXPECT_EQ(gains["601"]["duels"], 1);
    EXPECT_EQ(gains["601"]["won"], result == 0 ? 1 : 0);
    const auto results = standin().control("GET", "realtime/results");
    ASSERT_EQ(results.size(), 1u);
    const auto& sides = results.begin().value()["sides"];
    EXPECT_EQ(sides[0]["player"], 601);
    EXPECT_TRUE(sides[1]["player"].is_null()); // the computer gains nothing
    EXPECT_FALSE(sides[1].contains("gains"));

    // "Game_endGame" says what the server reported, whatever the app claims.
    const json end = gateway("Game_endGame", R"([{"leave_result":0,"gains":{"cash":99999}}])", session);
    EXPECT_EQ(end["leave_result"], result);
    EXPECT_EQ(end["gains"]["cash"], expectedCash);
    EXPECT_EQ(end["user_score"], played.leave["user_score"]);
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
        {"another key", realtime::PlayerToken::sign("another key", "/_realtime/result\n" + body), 403},
        {"another path", realtime::PlayerToken::sign(server_->tokenKey(), "/_realtime/presence\n" + body), 403},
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
        {{"X-Realtime-Signature", realtime::PlayerToken::sign(server_->tokenKey(), "/_realtime/result\n" + staleText)}},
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
    Played a;
    Played b;
    std::thread other([&] { b = playToTheEnd(friendPlayer, "GameLogic"); });
    a = playToTheEnd(challenger, "GameLogic");
    other.join();
    ASSERT_FALSE(a.leave.is_null());
    ASSERT_FALSE(b.leave.is_null());
    EXPECT_EQ(a.leave["user_score"], b.leave["opp_score"]);
    const auto results = awaitRecord("realtime/results", [](const json& r) { return !r.empty(); });
    const auto& duel = results.begin().value();
    EXPECT_EQ(duel["mode"], "defi");
    EXPECT_EQ(duel["challenge"], 71);
    EXPECT_EQ(duel["sides"][0]["player"], 701);
    EXPECT_EQ(duel["sides"][1]["player"], 702);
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

} // namespace
