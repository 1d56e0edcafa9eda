#include "DuelLoopback.h"

#include "support/ChildProcess.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using namespace duelloop;
using nlohmann::json;

// A window short enough to run out within the test.
using ShortReconnection = DuelServer<1000>;

// The two matched for "pvp", the first (seat 0, which attacks first) with the duel's launch read.
struct PvpPair {
    std::unique_ptr<Player> first;
    std::unique_ptr<Player> second;
    json firstLaunch;
};

template <class Suite> PvpPair pvp(Suite& suite, std::int64_t firstPlayer, std::int64_t secondPlayer) {
    PvpPair pair{std::make_unique<Player>(suite.port()), std::make_unique<Player>(suite.port()), nullptr};
    pair.first->call("DozuzeZOLobby", "lobby", {suite.token(firstPlayer), "pvp", "0"});
    pair.second->call("DozuzeZOLobby", "lobby", {suite.token(secondPlayer), "pvp", "0"});
    auto [command, launch] = pair.first->command();
    EXPECT_EQ(command, "mactchLaunch");
    EXPECT_EQ(launch["user_mode_fight"], 0);
    pair.firstLaunch = launch;
    EXPECT_EQ(pair.second->command().first, "mactchLaunch");
    return pair;
}

// The commands up to the duel's "leave" (included), by name; "leave" maps to its data.
std::pair<std::map<std::string, int>, json> untilLeave(Player& player) {
    std::map<std::string, int> seen;
    for (int i = 0; i < 200; ++i) {
        auto [command, data] = player.command();
        ++seen[command];
        if (command == "leave" || command == "closed") {
            return {seen, data};
        }
    }
    return {seen, nullptr};
}

// The next command that is not a timer's.
std::pair<std::string, json> afterTimers(Player& player) {
    for (;;) {
        auto next = player.command();
        if (next.first != "startTimer" && next.first != "endTimer") {
            return next;
        }
    }
}

// What the fixtures give a test, for the helpers above.
template <class Base> class Seats : public Base {
public:
    int port() const { return Base::server_->port(); }
    std::string token(std::int64_t player) const { return Base::token(player); }
};

using SeatWaits = Seats<ShortReconnection>;
using SeatReturns = Seats<DuelReconnection>;
using SeatLeaves = Seats<PveDuel>;

TEST_F(SeatWaits, AnAbsentPlayersSeatIsNotPlayedAndForfeitsWhenTheWindowEnds) {
    auto pair = pvp(*this, 101, 102);
    pair.second.reset(); // the defender's connection goes
    pair.first->call("GameLogic", "playCard", {"0"});

    // Nobody plays the defender's card meanwhile (its own choice time is longer than the window): the attacker's
    // card is taken, then the duel is won.
    auto [seen, leave] = untilLeave(*pair.first);
    EXPECT_EQ(seen["choiceCard"], 1) << "the absent seat was played";
    EXPECT_EQ(seen["error"], 0);
    ASSERT_TRUE(leave.is_object());
    EXPECT_EQ(leave["leave_result"], 0);
    EXPECT_EQ(leave["anim_list"][0][0]["value"], 0);
}

TEST_F(SeatReturns, APlayerBackInItsPvpDuelIsNamedByItsNewConnectionAndPlaysOn) {
    auto pair = pvp(*this, 111, 112);
    const int firstId = pair.firstLaunch["userID_1"];
    EXPECT_EQ(firstId, pair.first->userId);
    pair.first.reset();

    Player back(port());
    back.call("DozuzeZOLobby", "lobby", {token(111), "pvp", "0"});
    auto [command, launch] = back.command();
    ASSERT_EQ(command, "mactchLaunch");
    ASSERT_NE(back.userId, firstId);
    EXPECT_EQ(launch["userID_1"], back.userId);
    EXPECT_EQ(launch["userID_2"], pair.firstLaunch["userID_2"]);
    for (const auto& card : launch["user_bench"]) {
        EXPECT_EQ(card["user_id"], back.userId);
    }
    back.putBack({command, launch});

    // Its move is taken; the other player's screens name it by its new id from the next round on.
    Played a;
    Played b;
    std::thread other([&] { b = playToTheEnd(*pair.second, "GameLogic"); });
    a = playToTheEnd(back, "GameLogic");
    other.join();
    ASSERT_FALSE(a.leave.is_null());
    ASSERT_FALSE(b.leave.is_null());
    EXPECT_EQ(a.leave["user_score"], b.leave["opp_score"]);
    EXPECT_EQ(b.leave["userID_2"], back.userId);
    EXPECT_GE(b.seen["choiceCardDef"], 1);
}

TEST_F(SeatLeaves, APlayerWhoLeavesItsDuelsRoomForfeitsAndHearsItsResult) {
    struct Case {
        const char* name;
        std::string (*request)(std::int64_t room);
    };
    const Case cases[] = {
        {"leave",
         [](std::int64_t room) {
             return json{{"v", 1}, {"k", "leave"}, {"room", room}}.dump();
         }},
        {"join leaving it",
         [](std::int64_t room) {
             return json{{"v", 1}, {"k", "join"}, {"room", "MatchMaking"}, {"leave", room}}.dump();
         }},
    };
    std::int64_t player = 120;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pair = pvp(*this, player + 1, player + 2);
        player += 2;
        ASSERT_GE(pair.first->markedRoom, 0);
        pair.first->send(c.request(pair.first->markedRoom));
        // Outside the room it left, it still hears the end of its duel, lost; the other won it.
        auto [command, leave] = afterTimers(*pair.first);
        ASSERT_EQ(command, "leave");
        EXPECT_EQ(leave["leave_result"], 1);
        auto [otherCommand, otherLeave] = afterTimers(*pair.second);
        ASSERT_EQ(otherCommand, "leave");
        EXPECT_EQ(otherLeave["leave_result"], 0);
    }
}

// Web services that answer the server as the test scripts them: no player known (the token's deck plays), each
// challenge of the table accepted, and the answer about one challenge held back until the test lets it go.
class ScriptedServices {
public:
    ScriptedServices() {
        http_.Post("/_realtime/challenge", [this](const httplib::Request& request, httplib::Response& response) {
            const json body = json::parse(request.body, nullptr, false);
            const std::int64_t id = body.is_object() ? body.value("idDefi", std::int64_t{0}) : 0;
            {
                std::unique_lock lock(mutex_);
                if (id == held_) {
                    holding_ = true;
                    changed_.notify_all();
                    // Bounded below the server's own time-out for an answer.
                    changed_.wait_for(lock, std::chrono::seconds(3), [this] { return held_ == 0; });
                }
            }
            const auto found = kChallenges.find(id);
            if (found == kChallenges.end()) {
                response.status = 404;
                return;
            }
            response.set_content(
                json{{"challenger", found->second.first}, {"challenged", found->second.second}, {"state", "accepted"}}
                    .dump(),
                "application/json");
        });
        http_.Post("/_realtime/player",
                   [](const httplib::Request&, httplib::Response& response) { response.status = 404; });
        http_.Post("/_realtime/presence", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("{}", "application/json");
        });
        port_ = http_.bind_to_any_port("127.0.0.1");
        // Bound and listening already: the server's first question waits in the backlog if it comes early.
        thread_ = std::thread([this] { http_.listen_after_bind(); });
    }
    ~ScriptedServices() {
        release();
        http_.stop();
        thread_.join();
    }
    int port() const { return port_; }
    void hold(std::int64_t challenge) {
        std::lock_guard lock(mutex_);
        held_ = challenge;
        holding_ = false;
    }
    // The server asked about the held challenge and waits for the answer.
    bool awaitHolding() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return holding_; });
    }
    void release() {
        std::lock_guard lock(mutex_);
        held_ = 0;
        changed_.notify_all();
    }

    // Challenge id -> its challenger and the challenged.
    static inline const std::map<std::int64_t, std::pair<std::int64_t, std::int64_t>> kChallenges{{1, {501, 502}},
                                                                                                  {2, {501, 503}}};

private:
    httplib::Server http_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::int64_t held_ = 0;
    bool holding_ = false;
};

class SeatsWithServices : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        services_ = std::make_unique<ScriptedServices>();
        server_ = std::make_unique<testsupport::RealtimeProcess>();
        server_->start({"--content", DOZ_TEST_SOURCE_DIR "/assets/content", "--computer-delay-ms", "0",
                        "--fight-pause-ms", "0", "--reconnect-ms", "0", "--standin-port",
                        std::to_string(services_->port()), "--challenge-recheck-ms", "60000"});
    }
    static void TearDownTestSuite() {
        server_.reset();
        services_.reset();
    }

protected:
    static std::string token(std::int64_t player) {
        return content::PlayerToken::issue(server_->tokenKey(), player, std::time(nullptr) + 3600);
    }
    static inline std::unique_ptr<ScriptedServices> services_;
    static inline std::unique_ptr<testsupport::RealtimeProcess> server_;
};

TEST_F(SeatsWithServices, ASecondLobbyRequestWhileTheFirstWaitsOnTheServicesIsRefusedSoNoSessionSitsInTwoDuels) {
    services_->hold(1);
    Player me(server_->port());
    me.call("DozuzeZOLobby", "lobby", {token(501), "defi", "0", "1"});
    ASSERT_TRUE(services_->awaitHolding());
    // While the services have not said who is in the first challenge, the same connection asks for the second.
    me.call("DozuzeZOLobby", "lobby", {token(501), "defi", "0", "2"});
    me.call("MatchMaker", "getRoomVars", {"duel-0"}); // answered at once: a mark after the second answer
    auto [command, refused] = me.command();
    services_->release();
    ASSERT_EQ(command, "error");
    ASSERT_EQ(refused["code"], "inDuel");
    EXPECT_EQ(me.command().second["code"], "notAdmin");

    // The first request goes on to its duel.
    Player challenged(server_->port());
    challenged.call("DozuzeZOLobby", "lobby", {token(502), "defi", "0", "1"});
    EXPECT_EQ(afterTimers(me).first, "mactchLaunch");
    EXPECT_EQ(challenged.command().first, "mactchLaunch");
}

} // namespace

namespace {

// Silence ends a connection after 300 ms, unless the connection waits on the server.
class SeatsOfTheSilent : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        server_ = std::make_unique<testsupport::RealtimeProcess>();
        server_->start({"--content", DOZ_TEST_SOURCE_DIR "/assets/content", "--computer-delay-ms", "0",
                        "--fight-pause-ms", "0", "--reconnect-ms", "0", "--idle-timeout-ms", "300",
                        "--login-timeout-ms", "600000"});
    }
    static void TearDownTestSuite() { server_.reset(); }

protected:
    static inline std::unique_ptr<testsupport::RealtimeProcess> server_;
};

TEST_F(SeatsOfTheSilent, APlayerWaitingForAnOpponentOutlastsTheIdleDeadlineThatEndsAnIdleGuest) {
    Player waiting(server_->port());
    waiting.call("DozuzeZOLobby", "lobby",
                 {content::PlayerToken::issue(server_->tokenKey(), 601, std::time(nullptr) + 3600), "pvp", "0"});
    testsupport::RawRealtimeClient idle(server_->port());
    idle.send(R"({"v":1,"k":"login","zone":"DozuzeZOLobby","name":"","password":""})");
    ASSERT_TRUE(idle.closedWithin(std::chrono::seconds(30)));

    // By then the waiting player's deadline had passed too: it is still there to be matched.
    Player second(server_->port());
    second.call("DozuzeZOLobby", "lobby",
                {content::PlayerToken::issue(server_->tokenKey(), 602, std::time(nullptr) + 3600), "pvp", "0"});
    EXPECT_EQ(afterTimers(waiting).first, "mactchLaunch");
    EXPECT_EQ(afterTimers(second).first, "mactchLaunch");
}

} // namespace
