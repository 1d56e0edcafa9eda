// The server's limits on what one client may hold or cost: deadlines, guests, message rates and unread output.
#include "content/PlayerToken.h"
#include "support/RawRealtimeClient.h"
#include "support/RealtimeProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using RawClient = testsupport::RawRealtimeClient;
using namespace std::chrono_literals;

// Long enough for any loaded machine; only a server that never acts reaches it.
constexpr auto kGuard = 30s;

int lobbyId = -1; // the default room's id, as the latest join said

const std::string kGuestLogin = R"({"v":1,"k":"login","zone":"DozuzeZOLobby","name":"","password":""})";

// Logs in (a guest without `token`) and, with `lobby`, joins the default room; false when the login is refused.
bool logIn(RawClient& client, bool lobby = false, const std::string& token = {}) {
    client.send(
        token.empty()
            ? kGuestLogin
            : json{{"v", 1}, {"k", "login"}, {"zone", "DozuzeZOLobby"}, {"name", ""}, {"password", token}}.dump());
    const json answer = client.next();
    if (answer["d"]["_cmd"] != "logOK") {
        return false;
    }
    EXPECT_EQ(client.next()["k"], "roomList");
    if (lobby) {
        client.send(R"({"v":1,"k":"autoJoin","leave":-1})");
        const json joined = client.next();
        EXPECT_EQ(joined["k"], "joinOK");
        EXPECT_EQ(client.next()["d"]["_cmd"], "userCount");
        lobbyId = joined["room"]["id"];
    }
    return true;
}

std::string publicMessage(const std::string& text) {
    return json{{"v", 1}, {"k", "pubMsg"}, {"room", lobbyId}, {"text", text}}.dump();
}

bool answersPing(RawClient& client, int t) {
    client.send(json{{"v", 1}, {"k", "ping"}, {"t", t}}.dump());
    for (;;) {
        const auto message = client.next(kGuard);
        if (!message || message->is_null()) {
            return false;
        }
        if ((*message)["k"] == "pong") {
            return (*message)["t"] == t;
        }
    }
}

// A frame's header and the first half of its payload: the rest never comes.
std::string halfAFrame() {
    const std::string frame = realtime::wire::frame(R"({"v":1,"k":"ping","t":1})");
    return frame.substr(0, frame.size() / 2);
}

TEST(ServerDeadlines, AFrameBegunMustBeWholeInTimeAtEveryStage) {
    testsupport::RealtimeProcess server;
    server.start({"--frame-timeout-ms", "200", "--idle-timeout-ms", "600000", "--login-timeout-ms", "600000"});
    RawClient quiet(server.port());
    ASSERT_TRUE(logIn(quiet));
    struct Case {
        const char* what;
        bool logged;
    };
    for (const Case& c : {Case{"before login", false}, Case{"after login", true}}) {
        SCOPED_TRACE(c.what);
        RawClient client(server.port());
        if (c.logged) {
            ASSERT_TRUE(logIn(client, true));
        }
        client.sendBytes(halfAFrame());
        EXPECT_TRUE(client.closedWithin(kGuard));
    }
    // The frame deadline is no idle one: a connection that sends nothing at all waits for the idle deadline.
    EXPECT_TRUE(answersPing(quiet, 7));
}

TEST(ServerDeadlines, ALoggedInConnectionThatSendsNothingIsClosedAfterTheIdleTime) {
    testsupport::RealtimeProcess server;
    server.start({"--idle-timeout-ms", "300", "--frame-timeout-ms", "600000", "--login-timeout-ms", "600000"});
    RawClient client(server.port());
    ASSERT_TRUE(logIn(client, true));
    EXPECT_TRUE(client.closedWithin(kGuard));
}

TEST(ServerGuests, GuestsCountAgainstTheirOwnBudgetWhilePlayersWithATokenComeIn) {
    testsupport::RealtimeProcess server;
    server.start({"--max-guests", "2"});
    RawClient first(server.port());
    RawClient second(server.port());
    RawClient third(server.port());
    ASSERT_TRUE(logIn(first));
    ASSERT_TRUE(logIn(second));
    EXPECT_FALSE(logIn(third));
    RawClient player(server.port());
    EXPECT_TRUE(logIn(player, false, content::PlayerToken::issue(server.tokenKey(), 71, std::time(nullptr) + 3600)));
    // A guest who leaves frees its place.
    first.send(R"({"v":1,"k":"logout"})");
    EXPECT_EQ(first.next()["k"], "logoutResult");
    EXPECT_TRUE(logIn(third));
}

TEST(ServerFloods, EachSendersPublicMessagesAreRateLimited) {
    testsupport::RealtimeProcess server;
    server.start({"--message-burst", "3", "--messages-per-second", "0.001"});
    RawClient listener(server.port());
    ASSERT_TRUE(logIn(listener, true));
    RawClient sender(server.port());
    ASSERT_TRUE(logIn(sender, true));
    std::vector<std::string> answers;
    for (int i = 0; i < 5; ++i) {
        sender.send(publicMessage("hello " + std::to_string(i)));
        const json answer = sender.next();
        answers.push_back(answer["k"] == "error" ? answer["code"].get<std::string>() : answer["k"].get<std::string>());
    }
    EXPECT_EQ(answers, (std::vector<std::string>{"msg", "msg", "msg", "rateLimited", "rateLimited"}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(listener.next()["text"], "hello " + std::to_string(i));
    }
    // Another sender has its own allowance.
    listener.send(publicMessage("mine"));
    EXPECT_EQ(listener.next()["text"], "mine");
}

TEST(ServerFloods, AReaderThatLetsOutputPileUpIsDroppedBeforeTheServersOutputGrowsPastItsBudget) {
    testsupport::RealtimeProcess server;
    // One client may leave far more unread than all of them together: the server-wide budget acts first.
    server.start({"--max-output-bytes", std::to_string(4 << 20), "--max-queued-bytes", std::to_string(1 << 30),
                  "--message-burst", "1000000", "--messages-per-second", "1000000"});
    RawClient slow(server.port());
    ASSERT_TRUE(logIn(slow, true));
    RawClient flooder(server.port());
    ASSERT_TRUE(logIn(flooder, true));
    // 40 MiB to the reader that reads nothing; the flooder reads its own copies back in batches.
    const std::string text(1000, 'x');
    for (int batch = 0; batch < 400; ++batch) {
        std::string bytes;
        for (int i = 0; i < 100; ++i) {
            bytes += realtime::wire::frame(publicMessage(text));
        }
        flooder.sendBytes(bytes);
        for (int i = 0; i < 100; ++i) {
            const auto message = flooder.next(kGuard);
            ASSERT_TRUE(message && (*message)["k"] == "msg") << (message ? message->dump() : "nothing");
        }
    }
    RawClient fresh(server.port());
    EXPECT_TRUE(answersPing(fresh, 1));
    EXPECT_TRUE(answersPing(flooder, 2));
    EXPECT_TRUE(slow.closedWithin(kGuard));
}

} // namespace
