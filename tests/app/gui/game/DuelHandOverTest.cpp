// The app follows the real-time server's hand-over to another of its processes: two real processes sharing a real
// Redis, the address files naming the second, the opponent waiting on the first.
#include "app/Globals.h"
#include "app/WholeAppFixture.h"
#include "app/gui/game/DuelPlay.h"
#include "app/gui/game/GameInterfaceDozuzeZO.h"
#include "app/gui/game/MatchMaking.h"
#include "content/PlayerToken.h"
#include "framework/multiplayer/MultiPlayerClient.h"
#include "realtime/duel/DuelLoopback.h"
#include "support/ChildProcess.h"
#include "support/RawRealtimeClient.h"
#include "support/RealtimeProcess.h"
#include "support/RedisProcess.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <array>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using app::MatchMaking;
using app::ScreenMgr;
using nlohmann::json;
using namespace std::chrono_literals;

// The processes and Redis serve the whole suite: each test has players of its own.
class DuelHandOver : public apptest::WholeApp {
public:
    static void SetUpTestSuite() { startAll(false); }
    // `reporting`: the processes report to the stand-in (and ask it about challenges); else none does, so its address
    // files name the second one to every player. Reporting, they name the least loaded, which is the second too while
    // the first holds the only connection.
    static void startAll(bool reporting) {
        redis_ = std::make_unique<testsupport::RedisProcess>();
        if (!redis_->available()) {
            return;
        }
        redis_->start();
        const int standinPort = testsupport::ChildProcess::freeLoopbackPort();
        for (int i = 0; i < 2; ++i) {
            std::vector<std::string> args;
            if (reporting) {
                args = {"--standin-port", std::to_string(standinPort), "--challenge-recheck-ms", "50"};
            }
            args.insert(args.end(),
                        {"--content", DOZ_TEST_SOURCE_DIR "/assets/content", "--computer-delay-ms", "0",
                         "--fight-pause-ms", "0", "--redis", redis_->address(), "--process-id", std::to_string(i + 1)});
            servers_[i] = std::make_unique<testsupport::RealtimeProcess>();
            servers_[i]->start(args);
        }
        std::vector<std::string> standinArgs{"--realtime-address", "127.0.0.1:" + std::to_string(servers_[1]->port()),
                                             "--realtime-key-file", servers_[0]->keyFile().string()};
        if (reporting) {
            standinArgs.insert(standinArgs.end(), {"--port", std::to_string(standinPort)});
        }
        startStandin(standinArgs);
    }
    static void TearDownTestSuite() {
        WholeApp::TearDownTestSuite();
        for (auto& server : servers_) {
            server.reset();
        }
        redis_.reset();
    }

protected:
    void SetUp() override {
        if (!redis_->available()) {
            GTEST_SKIP() << "redis-server is not installed (scripts/setup installs it)";
        }
        WholeApp::SetUp();
    }

    bool waitFor(const std::function<bool()>& done) { return runtime->loop().runUntil(done, 20000); }
    std::shared_ptr<MatchMaking> matchmaking() const {
        return std::dynamic_pointer_cast<MatchMaking>(app->screenMgr()->getCurrentScreenInstance());
    }
    // Asks again until `ready` holds (each try one round trip to Redis), for at most a guard's time.
    static bool within(const std::function<bool()>& ready) {
        const auto until = std::chrono::steady_clock::now() + 20s;
        while (!ready()) {
            if (std::chrono::steady_clock::now() > until) {
                return false;
            }
        }
        return true;
    }
    static std::string token(std::int64_t player) {
        return content::PlayerToken::issue(servers_[0]->tokenKey(), player, std::time(nullptr) + 3600);
    }
    // A player of the first process, logged in and in its lobby, waiting for a "pvp" opponent.
    static std::unique_ptr<testsupport::RawRealtimeClient> waitingOnTheFirst(std::int64_t player) {
        auto client = std::make_unique<testsupport::RawRealtimeClient>(servers_[0]->port());
        client->send(
            json{{"v", 1}, {"k", "login"}, {"zone", "DozuzeZOLobby"}, {"name", ""}, {"password", token(player)}}
                .dump());
        EXPECT_EQ(client->next()["d"]["_cmd"], "logOK");
        EXPECT_EQ(client->next()["k"], "roomList");
        client->send(R"({"v":1,"k":"autoJoin","leave":-1})");
        const json joined = client->next();
        EXPECT_EQ(joined["k"], "joinOK");
        client->send(json{{"v", 1},
                          {"k", "xt"},
                          {"module", "DozuzeZOLobby"},
                          {"cmd", "lobby"},
                          {"room", joined["room"]["id"]},
                          {"format", "str"},
                          {"params", {token(player), "pvp", "0"}}}
                         .dump());
        return client;
    }
    // The next extension command the raw client gets, past the room notices.
    static json commandOf(testsupport::RawRealtimeClient& client, const std::string& command) {
        for (int i = 0; i < 50; ++i) {
            const auto message = client.next(20s);
            if (!message || message->is_null()) {
                break;
            }
            const auto d = message->find("d");
            if (d != message->end() && d->is_object() && d->value("_cmd", "") == command) {
                return *d;
            }
        }
        return nullptr;
    }

    static inline std::unique_ptr<testsupport::RedisProcess> redis_;
    static inline std::array<std::unique_ptr<testsupport::RealtimeProcess>, 2> servers_;
};

TEST_F(DuelHandOver, APvpSearchSentToTheProcessWhereItsOpponentWaitsPlaysTheDuelThere) {
    auto opponent = waitingOnTheFirst(8);
    ASSERT_TRUE(within([] { return redis_->integer({"ZCARD", "pvp"}) == 1; })) << redis_->log();

    launchLoggedIn();
    app::Globals::playerToken = token(7);
    app->screenMgr()->chargerMatchMaking("pvp", 0);
    ASSERT_TRUE(waitFor([this] { return screenKey() == ScreenMgr::KEY_GAMEINTERFACE; }))
        << screenKey() << " " << servers_[0]->output() << servers_[1]->output();

    // Both are seated in one duel of the first process, each naming the other.
    const json launched = commandOf(*opponent, "mactchLaunch");
    ASSERT_TRUE(launched.is_object()) << servers_[0]->output();
    const auto& mpc = app->multiPlayerClient();
    ASSERT_TRUE(mpc);
    EXPECT_EQ(launched["userID_2"], mpc->userId());
    auto screen = std::dynamic_pointer_cast<app::GameInterfaceDozuzeZO>(app->screenMgr()->getCurrentScreenInstance());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->secondPlayerId(), launched["userID_1"]);
    EXPECT_EQ(redis_->integer({"ZCARD", "pvp"}), 0);
}

// A player whose connection went in the middle of its duel on the first process searches again through the second:
// sent back to the first, it takes its seat there and the duel goes on.
TEST_F(DuelHandOver, APlayerWhoseDuelIsOnAnotherProcessIsSentThereAndTakesItsSeatBack) {
    auto left = waitingOnTheFirst(17);
    ASSERT_TRUE(within([] { return redis_->integer({"ZCARD", "pvp"}) == 1; })) << redis_->log();
    auto opponent = waitingOnTheFirst(18);
    ASSERT_TRUE(commandOf(*left, "mactchLaunch").is_object());
    const json opponentLaunch = commandOf(*opponent, "mactchLaunch");
    ASSERT_TRUE(opponentLaunch.is_object()) << servers_[0]->output();
    ASSERT_TRUE(within([] { return redis_->integer({"EXISTS", "seat:17"}) == 1; })) << redis_->log();
    left.reset(); // its seat waits for it

    launchLoggedIn();
    app::Globals::playerToken = token(17);
    app->screenMgr()->chargerMatchMaking("pvp", 0);
    ASSERT_TRUE(waitFor([this] { return screenKey() == ScreenMgr::KEY_GAMEINTERFACE; }))
        << screenKey() << " " << servers_[0]->output() << servers_[1]->output();
    auto screen = std::dynamic_pointer_cast<app::GameInterfaceDozuzeZO>(app->screenMgr()->getCurrentScreenInstance());
    ASSERT_TRUE(screen);
    // The same duel, its seat now named by the app's connection on the first process.
    EXPECT_EQ(screen->secondPlayerId(), opponentLaunch["userID_1"]);
    EXPECT_EQ(screen->gameParams().value("userID_1", -1), app->multiPlayerClient()->userId());
    EXPECT_EQ(screen->gameParams().value("userID_2", -1), opponentLaunch["userID_1"]);
}

// An "annulationOK" that names no process, or the same hand-over past the bound, ends the search as a cancellation:
// home, the client let go.
TEST_F(DuelHandOver, AHandOverToNoAddressOrPastTheBoundGoesHome) {
    launchLoggedIn();
    app::Globals::playerToken = token(27);
    for (const json& reason : {json::array({"moved", "nowhere"}), json::array({"moved", "127.0.0.1:0"}),
                               json::array({"moved", 42}), json::array({"moved", "::1:9339"})}) {
        app->screenMgr()->chargerMatchMaking("pvp", 0);
        auto search = matchmaking();
        ASSERT_TRUE(search);
        search->commandReceived(-1, "annulationOK", reason);
        EXPECT_EQ(search->handOvers(), 0) << reason.dump();
        EXPECT_TRUE(waitFor([this] { return screenKey() == ScreenMgr::KEY_WELCOME; })) << reason.dump();
    }

    app->screenMgr()->chargerMatchMaking("pvp", 0);
    auto search = matchmaking();
    ASSERT_TRUE(search);
    const json moved = json::array({"moved", "127.0.0.1:" + std::to_string(servers_[1]->port())});
    for (int i = 0; i < MatchMaking::kMaxHandOvers; ++i) {
        search->commandReceived(-1, "annulationOK", moved);
        EXPECT_EQ(screenKey(), ScreenMgr::KEY_MATCHMAKING);
    }
    EXPECT_EQ(search->handOvers(), MatchMaking::kMaxHandOvers);
    search->commandReceived(-1, "annulationOK", moved);
    EXPECT_TRUE(waitFor([this] { return screenKey() == ScreenMgr::KEY_WELCOME; }));
}

// The processes report to the stand-in, which holds the challenges.
class ChallengeHandOver : public DuelHandOver {
public:
    static void SetUpTestSuite() { startAll(true); }
};

// The challenger waits on the first process; the app, the challenged friend, asks on the second, is sent to the first,
// follows and plays their duel there to its end, which the stand-in records as the challenge's.
TEST_F(ChallengeHandOver, TheSecondSideOfAChallengeIsSentWhereTheFirstWaitsAndTheirDuelPlaysToItsEnd) {
    // The challenger is a player of the stand-in, logged in there: its address file follows its challenge.
    const json made = standin().control("POST", "players", {{"pseudo", "Cleo"}});
    const std::int64_t first = made["id"];
    std::string session;
    ASSERT_EQ(standin().gateway("LoginGateway_relogFromToken", json::array({made["token"]}).dump(), session)["success"],
              true);
    const std::int64_t second = first + 1000;
    standin().control("POST", "realtime/challenge",
                      {{"idDefi", 93}, {"challenger", first}, {"challenged", second}, {"state", "accepted"}});
    duelloop::Player challenger(servers_[0]->port());
    challenger.call("DozuzeZOLobby", "lobby", {token(first), "defi", "0", "93"});
    ASSERT_TRUE(within([] { return redis_->integer({"EXISTS", "defi:93"}) == 1; })) << redis_->log();
    // Both processes' loads are heard once the challenger's address file names the first (which reported it after it
    // came) and anyone else's the second, which holds no connection.
    const auto names = [](const std::string& cookie, int server) {
        httplib::Client http(standin().host(), standin().port());
        const auto res =
            cookie.empty() ? http.Get("/config.xml") : http.Get("/config.xml", {{"Cookie", "PHPSESSID=" + cookie}});
        return res &&
               res->body.find("<port>" + std::to_string(servers_[server]->port()) + "</port>") != std::string::npos;
    };
    ASSERT_TRUE(within([&] { return names(session, 0) && names("", 1); }));

    launchLoggedIn();
    app::Globals::playerToken = token(second);
    app->screenMgr()->chargerMatchMaking("defi", 0, json::array({93}));
    auto search = matchmaking();
    ASSERT_TRUE(search);
    EXPECT_EQ(search->playMode(), "defi");
    duelloop::Played theirs;
    std::thread other([&] { theirs = duelloop::playToTheEnd(challenger, "GameLogic"); });
    const bool launched = waitFor([this] { return screenKey() == ScreenMgr::KEY_GAMEINTERFACE; });
    auto screen = std::dynamic_pointer_cast<app::GameInterfaceDozuzeZO>(app->screenMgr()->getCurrentScreenInstance());
    const auto result = screen ? apptest::playToResult(*this, *screen) : nullptr;
    other.join();
    ASSERT_TRUE(launched) << screenKey() << " " << servers_[0]->output() << servers_[1]->output();
    ASSERT_TRUE(screen);
    EXPECT_EQ(search->handOvers(), 1) << "the second process sent the app to the first";
    EXPECT_EQ(screen->moduleName(), "GameLogic");
    EXPECT_EQ(screen->secondPlayerId(), challenger.userId);
    EXPECT_TRUE(result) << "the duel reached its result screen";
    ASSERT_FALSE(theirs.leave.is_null());
    EXPECT_EQ(theirs.leave["opp_score"], screen->score(0));
    EXPECT_EQ(redis_->integer({"EXISTS", "defi:93"}), 0);

    json recorded;
    ASSERT_TRUE(within([&] {
        recorded = standin().control("GET", "realtime/results");
        return !recorded.empty();
    }));
    const json duel = recorded.begin().value();
    EXPECT_EQ(duel["mode"], "defi");
    EXPECT_EQ(duel["challenge"], 93);
}

} // namespace
