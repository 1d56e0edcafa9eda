// The tests' frame proxy in front of a real server: what it counts and holds is the current connection's, so that a
// test waiting on its counts waits for nothing that went elsewhere.
#include "support/FrameProxy.h"
#include "support/RawRealtimeClient.h"
#include "support/RealtimeProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <thread>

namespace {

using nlohmann::json;
using RawClient = testsupport::RawRealtimeClient;
using namespace std::chrono_literals;

// Long enough for any loaded machine; only a proxy that holds a frame for good reaches it.
constexpr auto kGuard = 10s;

const std::string kPing = R"({"v":1,"k":"ping","t":1})";

class FrameProxyCounts : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = std::make_unique<testsupport::RealtimeProcess>();
        server_->start();
    }
    static void TearDownTestSuite() { server_.reset(); }
    static int serverPort() { return server_->port(); }

private:
    static inline std::unique_ptr<testsupport::RealtimeProcess> server_;
};

// A client that gives up its connection for a new one (the app does when its first attempt timed out) leaves the
// first one open a while: what the server still sends there is neither counted nor held as the new one's.
TEST_F(FrameProxyCounts, AConnectionGivenUpForANewOneAddsNothingToTheNewOnesCounts) {
    testsupport::FrameProxy proxy(serverPort());
    RawClient first(proxy.port());
    RawClient second(proxy.port());
    first.send(kPing);
    EXPECT_TRUE(first.closedWithin(kGuard)) << "the proxy still serves the connection given up";
    second.send(kPing);
    const auto pong = second.next(kGuard);
    ASSERT_TRUE(pong);
    EXPECT_EQ((*pong)["k"], "pong");
    EXPECT_EQ(proxy.framesToServer(), 1u);
    EXPECT_EQ(proxy.framesToClient(), 2u); // the second connection's welcome and pong
    // The proxy counts an answer once it has handed it on, so the client may read it a moment before the count.
    const auto end = std::chrono::steady_clock::now() + kGuard;
    while (proxy.requestsAnswered() != proxy.requests() && std::chrono::steady_clock::now() < end) {
        std::this_thread::yield();
    }
    EXPECT_EQ(proxy.requestsAnswered(), proxy.requests());
    EXPECT_EQ(proxy.requests(), 1u);
}

// A marked frame the server sends again because the client reclaimed it (its answer seemed late) is no new mark: the
// frames after it pass, and the marks still count the server's distinct frames.
TEST_F(FrameProxyCounts, AMarkedFrameSentAgainOnAReclaimIsNoNewMarkAndHoldsNothing) {
    testsupport::FrameProxy proxy(serverPort());
    proxy.holdAfter("\"tick\"");
    RawClient client(proxy.port());
    client.send(R"({"v":1,"k":"login","zone":"DozuzeZOLobby","name":"","password":""})");
    ASSERT_EQ(client.next()["d"]["_cmd"], "logOK");
    ASSERT_EQ(client.next()["k"], "roomList");
    client.send(R"({"v":1,"k":"autoJoin","leave":-1})");
    const json joined = client.next();
    ASSERT_EQ(joined["k"], "joinOK");
    ASSERT_EQ(client.next()["d"]["_cmd"], "userCount");
    const int lobby = joined["room"]["id"];
    const auto probe = [lobby](const std::string& command, const json& params) {
        return json{{"v", 1},        {"k", "xt"},       {"module", "Probe"}, {"cmd", command},
                    {"room", lobby}, {"format", "str"}, {"params", params}}
            .dump();
    };
    client.send(probe("control", json::array()));
    ASSERT_EQ(client.next()["d"][0], "zmInitAdvancedExtension");

    client.send(probe("stream", {1}));
    const json tick = client.next();
    ASSERT_EQ(tick["d"][0], "tick") << tick.dump();
    proxy.release();
    client.send(probe("zmAdvReclaimMsg", {1}));
    EXPECT_EQ(client.next(), tick);
    client.send(kPing);
    const auto pong = client.next(kGuard);
    ASSERT_TRUE(pong) << "the frame after the one sent again was held";
    EXPECT_EQ((*pong)["k"], "pong");
    EXPECT_EQ(proxy.marked(), 1);
}

} // namespace
