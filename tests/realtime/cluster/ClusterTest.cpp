// Several real-time processes sharing one Redis, all real processes on loopback: players connected to different
// processes meet, a process that dies takes only its own duels with it, and a restarted Redis is filled again.
#include "../duel/DuelLoopback.h"

#include "realtime/cluster/Resp.h"
#include "support/ChildProcess.h"
#include "support/RedisProcess.h"
#include "support/StandinProcess.h"

#include <httplib.h>

#include <signal.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace duelloop;
using nlohmann::json;
using realtime::cluster::RespValue;

// One command on a fresh connection to the test's Redis; nothing when it cannot be reached.
std::optional<RespValue> redisCommand(int port, const std::vector<std::string>& args) {
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    asio::error_code ec;
    socket.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)), ec);
    if (ec) {
        return std::nullopt;
    }
    asio::write(socket, asio::buffer(realtime::cluster::respCommand(args)), ec);
    realtime::cluster::RespReader reader;
    std::array<char, 4096> buffer{};
    while (!ec) {
        if (auto value = reader.next()) {
            return value;
        }
        reader.feed(buffer.data(), socket.read_some(asio::buffer(buffer), ec));
    }
    return std::nullopt;
}

// Asks again until `ready` holds, for at most `limit` (a guard against a condition that never comes, not a
// measure of speed); each try is one round trip to a server.
bool within(std::chrono::seconds limit, const std::function<bool()>& ready) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (ready()) {
            return true;
        }
        std::this_thread::yield();
    }
    return ready();
}

class Cluster : public ::testing::Test {
protected:
    static constexpr int kProcesses = 3;

    void SetUp() override {
        if (!redis_.available()) {
            GTEST_SKIP() << "redis-server is not installed (scripts/setup installs it)";
        }
        redis_.start();
        standin_.start({}, {"--realtime-key-file", servers_[0].keyFile().string()});
        for (int i = 0; i < kProcesses; ++i) {
            servers_[i].start({"--content", DOZ_TEST_SOURCE_DIR "/assets/content", "--computer-delay-ms", "0",
                               "--fight-pause-ms", "0", "--reconnect-ms", "0", "--challenge-recheck-ms", "50",
                               "--standin-port", std::to_string(standin_.port()), "--redis", redis_.address(),
                               "--process-id", std::to_string(i + 1)});
        }
        ASSERT_TRUE(allRegistered()) << "the processes never showed up in Redis: " << logs();
    }
    std::string logs() const {
        std::string text = "\nredis: " + redis_.log();
        for (const auto& server : servers_) {
            text += "\nprocess: " + server.output();
        }
        return text;
    }
    std::optional<RespValue> redis(const std::vector<std::string>& args) const {
        return redisCommand(redis_.port(), args);
    }
    // Every live process has its heartbeat key and hears its channel.
    bool allRegistered(const std::vector<int>& processes = {1, 2, 3}) const {
        return within(std::chrono::seconds(20), [&] {
            for (int process : processes) {
                const auto beat = redis({"EXISTS", "proc:" + std::to_string(process)});
                const auto heard = redis({"PUBSUB", "NUMSUB", "proc:" + std::to_string(process)});
                if (!beat || beat->integer != 1 || !heard || heard->items.size() != 2 || heard->items[1].integer != 1) {
                    return false;
                }
            }
            return true;
        });
    }
    bool keyExists(const std::string& key, bool exists = true) const {
        return within(std::chrono::seconds(20), [&] {
            const auto reply = redis({"EXISTS", key});
            return reply && (reply->integer == 1) == exists;
        });
    }
    bool queueHolds(std::int64_t count) const {
        return within(std::chrono::seconds(20), [&] {
            const auto reply = redis({"ZCARD", "pvp"});
            return reply && reply->integer == count;
        });
    }
    std::string token(std::int64_t player) const {
        return content::PlayerToken::issue(servers_[0].tokenKey(), player, std::time(nullptr) + 3600);
    }
    std::string address(int server) const { return "127.0.0.1:" + std::to_string(servers_[server].port()); }
    // The answer that sends a player to another process: the address it names.
    static std::string movedTo(Player& player) {
        auto [command, data] = player.command();
        EXPECT_EQ(command, "annulationOK");
        if (command != "annulationOK" || !data.is_array() || data.size() != 2 || data[0] != "moved") {
            ADD_FAILURE() << "not sent elsewhere: " << data.dump();
            return {};
        }
        return data[1].get<std::string>();
    }
    // The player's connection ends (what comes before is dropped).
    static bool closes(Player& player) {
        for (int i = 0; i < 200; ++i) {
            if (player.command().first == "closed") {
                return true;
            }
        }
        return false;
    }
    static void expectLaunch(Player& player, int opponent) {
        auto [command, launch] = player.command();
        ASSERT_EQ(command, "mactchLaunch") << launch.dump();
        EXPECT_EQ(launch["userID_2"], opponent);
    }
    // A "pvp" player on `first` waits; one on `second` is sent there, comes and they meet.
    void meetInPvp(int first, int second, std::int64_t a, std::int64_t b) {
        Player waiting(servers_[first].port());
        waiting.call("DozuzeZOLobby", "lobby", {token(a), "pvp", "0"});
        ASSERT_TRUE(queueHolds(1));
        Player newcomer(servers_[second].port());
        newcomer.call("DozuzeZOLobby", "lobby", {token(b), "pvp", "0"});
        ASSERT_EQ(movedTo(newcomer), address(first));
        Player arrived(servers_[first].port());
        arrived.call("DozuzeZOLobby", "lobby", {token(b), "pvp", "0"});
        expectLaunch(waiting, arrived.userId);
        expectLaunch(arrived, waiting.userId);
        EXPECT_TRUE(queueHolds(0));
    }

    testsupport::RedisProcess redis_;
    testsupport::StandinProcess standin_;
    std::array<testsupport::RealtimeProcess, kProcesses> servers_;
};

TEST_F(Cluster, PvpPlayersOnDifferentProcessesMeetWhereTheFirstWaits) {
    meetInPvp(0, 1, 301, 302);
    meetInPvp(2, 0, 303, 304);
}

TEST_F(Cluster, TheSidesOfAChallengeOnDifferentProcessesMeetWhereTheFirstWaits) {
    standin_.control("POST", "realtime/challenge",
                     {{"idDefi", 77}, {"challenger", 311}, {"challenged", 312}, {"state", "accepted"}});
    Player challenger(servers_[0].port());
    challenger.call("DozuzeZOLobby", "lobby", {token(311), "defi", "0", "77"});
    ASSERT_TRUE(keyExists("defi:77"));
    Player challenged(servers_[2].port());
    challenged.call("DozuzeZOLobby", "lobby", {token(312), "defi", "0", "77"});
    ASSERT_EQ(movedTo(challenged), address(0));
    Player arrived(servers_[0].port());
    arrived.call("DozuzeZOLobby", "lobby", {token(312), "defi", "0", "77"});
    expectLaunch(challenger, arrived.userId);
    expectLaunch(arrived, challenger.userId);
    EXPECT_TRUE(keyExists("defi:77", false));
}

TEST_F(Cluster, TheAddressFileSendsAPlayerToItsDuelsProcessElseToTheLeastLoaded) {
    // Two players logged in to the web services, each in a session of its own.
    std::array<std::int64_t, 2> players{};
    std::array<std::string, 2> sessions;
    for (int i = 0; i < 2; ++i) {
        players[i] = standin_.control("POST", "players", json::object())["id"];
        const std::string login = standin_.control("POST", "tokens", {{"player", players[i]}})["token"];
        standin_.gateway("LoginGateway_relogFromToken", json::array({login}).dump(), sessions[i]);
        ASSERT_FALSE(sessions[i].empty());
    }
    const auto addressFile = [&](int i) {
        httplib::Client http(standin_.host(), standin_.port());
        const auto res = http.Get("/config.xml", {{"Cookie", "PHPSESSID=" + sessions[i]}});
        return res ? res->body : std::string();
    };
    const auto names = [](const std::string& file, int port) {
        return file.find("<port>" + std::to_string(port) + "</port>") != std::string::npos;
    };
    // The least loaded: process 2 holds three connections, the others none.
    Player busy1(servers_[1].port());
    Player busy2(servers_[1].port());
    Player busy3(servers_[1].port());
    ASSERT_TRUE(within(std::chrono::seconds(20), [&] {
        const std::string file = addressFile(0);
        return names(file, servers_[0].port()) || names(file, servers_[2].port());
    }));
    // A player with a duel on process 2 is sent there.
    Player inDuel(servers_[1].port());
    inDuel.call("DozuzeZOLobby", "lobby", {token(players[0]), "pve", "0"});
    ASSERT_EQ(inDuel.command().first, "mactchLaunch");
    EXPECT_TRUE(within(std::chrono::seconds(20), [&] { return names(addressFile(0), servers_[1].port()); }));
    EXPECT_FALSE(names(addressFile(1), servers_[1].port()));
}

TEST_F(Cluster, AProcessThatDiesTakesOnlyItsOwnDuelsAndItsPlayersStartAfresh) {
    // One pvp duel on each of the first two processes.
    Player a1(servers_[0].port());
    Player a2(servers_[0].port());
    a1.call("DozuzeZOLobby", "lobby", {token(321), "pvp", "0"});
    ASSERT_TRUE(queueHolds(1));
    a2.call("DozuzeZOLobby", "lobby", {token(322), "pvp", "0"});
    expectLaunch(a1, a2.userId);
    expectLaunch(a2, a1.userId);
    Player b1(servers_[1].port());
    Player b2(servers_[1].port());
    b1.call("DozuzeZOLobby", "lobby", {token(323), "pvp", "0"});
    ASSERT_TRUE(queueHolds(1));
    b2.call("DozuzeZOLobby", "lobby", {token(324), "pvp", "0"});
    for (Player* player : {&b1, &b2}) {
        auto launch = player->command();
        ASSERT_EQ(launch.first, "mactchLaunch");
        player->putBack(launch); // played from below
    }
    ASSERT_TRUE(keyExists("seat:321"));
    ASSERT_TRUE(keyExists("seat:324"));
    // And a "pvp" player and the first side of a challenge waiting on the first process.
    Player queued(servers_[0].port());
    queued.call("DozuzeZOLobby", "lobby", {token(325), "pvp", "0"});
    ASSERT_TRUE(queueHolds(1));
    standin_.control("POST", "realtime/challenge",
                     {{"idDefi", 78}, {"challenger", 326}, {"challenged", 327}, {"state", "accepted"}});
    Player challenger(servers_[0].port());
    challenger.call("DozuzeZOLobby", "lobby", {token(326), "defi", "0", "78"});
    ASSERT_TRUE(keyExists("defi:78"));

    ::kill(servers_[0].pid(), SIGKILL);
    EXPECT_TRUE(closes(a1));
    EXPECT_TRUE(closes(a2));

    // The other process's duel goes on to its end.
    Played first;
    Played second;
    std::thread other([&] { second = playToTheEnd(b2, "GameLogic"); });
    first = playToTheEnd(b1, "GameLogic");
    other.join();
    ASSERT_FALSE(first.leave.is_null());
    ASSERT_FALSE(second.leave.is_null());
    EXPECT_EQ(first.leave["user_score"], second.leave["opp_score"]);

    // Once the dead process's heartbeat has expired, its player's next lobby elsewhere is a new duel.
    ASSERT_TRUE(keyExists("proc:1", false));
    Player back(servers_[2].port());
    back.call("DozuzeZOLobby", "lobby", {token(321), "pve", "0"});
    auto [command, launch] = back.command();
    ASSERT_EQ(command, "mactchLaunch") << launch.dump();
    EXPECT_EQ(launch["user_score"], 0);
    EXPECT_EQ(launch["opp_score"], 0);

    // Nobody is sent to the dead process: the next "pvp" player and the other side of the challenge wait here.
    const auto waitsOnTheThird = [&](const std::vector<std::string>& read) {
        return within(std::chrono::seconds(20), [&] {
            const auto reply = redis(read);
            if (!reply) {
                return false;
            }
            const std::string text =
                reply->isBulk() ? reply->text : (reply->items.size() == 1 ? reply->items[0].text : "");
            return text.rfind("3 ", 0) == 0;
        });
    };
    Player next(servers_[2].port());
    next.call("DozuzeZOLobby", "lobby", {token(328), "pvp", "0"});
    EXPECT_TRUE(waitsOnTheThird({"ZRANGE", "pvp", "0", "-1"}));
    Player challenged(servers_[2].port());
    challenged.call("DozuzeZOLobby", "lobby", {token(327), "defi", "0", "78"});
    EXPECT_TRUE(waitsOnTheThird({"GET", "defi:78"}));
}

TEST_F(Cluster, AfterRedisRestartsTheWaitingPlayersAreQueuedAgainAndMatchingResumes) {
    Player waiting(servers_[0].port());
    waiting.call("DozuzeZOLobby", "lobby", {token(331), "pvp", "0"});
    ASSERT_TRUE(queueHolds(1));

    redis_.stop(5000);
    redis_.start();
    // Each process comes back, and puts back the player waiting on it.
    ASSERT_TRUE(allRegistered());
    ASSERT_TRUE(queueHolds(1));

    Player newcomer(servers_[1].port());
    newcomer.call("DozuzeZOLobby", "lobby", {token(332), "pvp", "0"});
    ASSERT_EQ(movedTo(newcomer), address(0));
    Player arrived(servers_[0].port());
    arrived.call("DozuzeZOLobby", "lobby", {token(332), "pvp", "0"});
    expectLaunch(waiting, arrived.userId);
    expectLaunch(arrived, waiting.userId);
    meetInPvp(1, 2, 333, 334);
}

} // namespace
