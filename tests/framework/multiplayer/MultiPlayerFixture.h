/*
 * Gives multiplayer tests a delegate that records what the client reports and a suite base that
 * builds clients and brings them into the lobby. The client calls the Recorder while the loop
 * turns; a test waits with waitFor on the Recorder's flags and lists and then checks them. The
 * server is real and shared by the suite, while the clock is fake and belongs to the single test.
 */
#pragma once

#include "content/PlayerToken.h"
#include "framework/multiplayer/MultiPlayerClient.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"
#include "support/RealtimeSuite.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace multiplayertest {

// A delegate that writes every report into a trace and keeps the commands it received.
class Recorder : public framework::IMultiPlayerApplication {
public:
    // Lines stand in the order of the reports, so a test can compare a whole sequence; commands
    // and ping times are kept apart and do not appear here.
    std::vector<std::string> trace;
    std::vector<std::pair<std::string, nlohmann::json>> commands;
    std::vector<std::string> errors;
    bool connected = false;
    bool lost = false;
    bool logged = false;
    bool roomListReady = false;
    int joined = 0;
    // -1 means that no ping time was reported yet, since 0 is a possible result under the fake
    // clock.
    int ping = -1;

    void errorRaised(const std::string& m) override { errors.push_back(m), trace.push_back("error " + m); }
    void connectedToServer(bool ok) override { connected = ok, trace.push_back(ok ? "connected" : "not connected"); }
    void connectionLost() override { lost = true, trace.push_back("lost"); }
    void userLoggedIn(const std::string& n, std::int32_t) override { logged = true, trace.push_back("logged " + n); }
    void userLoggedOut() override { trace.push_back("loggedOut"); }
    void roomListUpdated(const std::vector<std::string>& names) override {
        trace.push_back("rooms " + nlohmann::json(names).dump());
    }
    void roomListInitialized() override { roomListReady = true, trace.push_back("roomsReady"); }
    void userJoinedRoom(const std::string& n, std::int32_t, std::uint32_t count) override {
        ++joined, trace.push_back("joined " + n + " " + std::to_string(count));
    }
    void userLeftRoom(const std::string& n, std::int32_t) override { trace.push_back("left " + n); }
    void userListUpdated(const std::string& n, const nlohmann::json&) override { trace.push_back("users " + n); }
    void userEntered(const std::string& r, const std::string& u, std::int32_t) override {
        trace.push_back("entered " + r + " " + u);
    }
    void userExitted(const std::string& r, const std::string& u, std::int32_t) override {
        trace.push_back("exitted " + r + " " + u);
    }
    void userVariablesUpdated(std::int32_t, const nlohmann::json& vars) override {
        trace.push_back("vars " + vars.dump());
    }
    void adminMessageReceived(const std::string& t) override { trace.push_back("admin " + t); }
    void messageReceived(int level, const std::string& t, std::int32_t) override {
        trace.push_back("msg " + std::to_string(level) + " " + t);
    }
    void pingTimeReceived(int ms) override { ping = ms; }
    void randomKeyReceived(const std::string&) override { trace.push_back("key"); }
    void commandReceived(std::int32_t sender, const std::string& c, const nlohmann::json& data) override {
        // Checked here, so that tests comparing the commands need not look at the sender
        // themselves.
        EXPECT_EQ(sender, framework::MultiPlayerClient::SERVER_ID);
        commands.emplace_back(c, data);
    }
    void buddyListUpdated(const std::vector<std::string>&) override {}
    void buddyPermissionRequested(const std::string&, const std::string&) override {}
};

// One real server for the suite; a fake-clock loop, a recording delegate and a client per test.
class MultiPlayerSuite : public testsupport::RealtimeSuite {
protected:
    // The expiry counts from the machine's real time and not from the fake clock, because the
    // token is checked by a real server. A negative ttl makes a token that is already expired: -10
    // ended ten seconds ago.
    std::string token(std::int64_t player, std::int64_t ttl = 3600) const {
        return content::PlayerToken::issue(server().tokenKey(), player, std::time(nullptr) + ttl);
    }

    std::unique_ptr<framework::MultiPlayerClient> makeClient(Recorder& delegate) {
        return std::make_unique<framework::MultiPlayerClient>(&delegate, false, true, false, false);
    }

    // The result is false when the condition did not come true within the limit, so callers must
    // check it.
    bool waitFor(const std::function<bool()>& done) { return loop.runUntil(done, 10000); }

    // Connected to `port`, logged into the lobby and in its default room.
    void enterLobby(framework::MultiPlayerClient& client, Recorder& delegate, const std::string& password = "",
                    int port = 0) {
        // Port 0 stands for the suite's server; a test passes another port to use a server or
        // proxy of its own.
        client.explicitConnect("127.0.0.1", port == 0 ? server().port() : port);
        // A failed ASSERT_TRUE returns from this function but not from the calling test. The
        // delegate's flags are not reset either, so a second call with the same delegate would not
        // really wait.
        ASSERT_TRUE(waitFor([&] { return delegate.connected; }));
        client.loginUserToZone("DozuzeZOLobby", "", password);
        ASSERT_TRUE(waitFor([&] { return delegate.roomListReady; }));
        client.joinDefaultRoom();
        ASSERT_TRUE(waitFor([&] { return delegate.joined > 0; }));
    }

    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>(1'700'000'000'000);
    // Built from clock, which must stay declared above it.
    platform::Loop loop{clock};
};

} // namespace multiplayertest
