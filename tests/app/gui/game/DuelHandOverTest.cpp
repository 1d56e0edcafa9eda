// The app follows the real-time server's hand-over to another of its processes: two real processes sharing a real
// Redis, the address files naming the second, the opponent waiting on the first.
#include "app/Globals.h"
#include "app/WholeAppFixture.h"
#include "app/gui/game/GameInterfaceDozuzeZO.h"
#include "app/gui/game/MatchMaking.h"
#include "content/PlayerToken.h"
#include "framework/multiplayer/MultiPlayerClient.h"
#include "support/RawRealtimeClient.h"
#include "support/RealtimeProcess.h"
#include "support/RedisProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

using app::MatchMaking;
using app::ScreenMgr;
using nlohmann::json;
using namespace std::chrono_literals;

// The processes and Redis serve the whole suite: each test has players of its own.
class DuelHandOver : public apptest::WholeApp {
public:
    static void SetUpTestSuite() {
        redis_ = std::make_unique<testsupport::RedisProcess>();
        if (!redis_->available()) {
            return;
        }
        redis_->start();
        for (int i = 0; i < 2; ++i) {
            servers_[i] = std::make_unique<testsupport::RealtimeProcess>();
            servers_[i]->start({"--content", DOZ_TEST_SOURCE_DIR "/assets/content", "--computer-delay-ms", "0",
                                "--fight-pause-ms", "0", "--redis", redis_->address(), "--process-id",
                                std::to_string(i + 1)});
        }
        // No process reports to the stand-in, so its address files name the second one to every player.
        startStandin({"--realtime-address", "127.0.0.1:" + std::to_string(servers_[1]->port()), "--realtime-key-file",
                      servers_[0]->keyFile().string()});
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

} // namespace
