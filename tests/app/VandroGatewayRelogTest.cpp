#include "VandroGatewayFixture.h"

#include "framework/core/LogMgr.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace gwtest {
namespace {

using Lines = std::vector<std::string>;

const json kLost = {{"fatal", true}, {"session_lost", true}};

class VandroGatewayRelog : public GatewayFixture {
protected:
    void SetUp() override {
        GatewayFixture::SetUp();
        framework::LogMgr::isRelease = false;
        platform::Log::setSink([this](platform::Log::Level, std::string_view text) { logLines.emplace_back(text); });
    }
    void TearDown() override {
        platform::Log::setSink({});
        GatewayFixture::TearDown();
    }

    // A token the stand-in knows, saved where the reference data puts it.
    std::string saveIssuedToken(int playerId = 42) {
        std::string token = standin_->control("POST", "tokens", {{"player", playerId}})["token"].get<std::string>();
        store()->data()["token"] = token;
        return token;
    }

    // Holds the relog's answer back long enough for every lost answer sent before it to come in first.
    void slowRelog() const {
        standin_->setFault({{"path", "/gateway.php"},
                            {"action", "LoginGateway_relogFromToken"},
                            {"kind", "delay"},
                            {"delayMs", 300},
                            {"times", 1}});
    }

    // Takes the server session away, as a server that lost it does, once the gateway holds one.
    void loseServerSession() {
        standin_->script("Game_checkMaintenance", {{"ok", 1}});
        gateway->executeWithCallback("Game_checkMaintenance", nullptr);
        settle();
        ASSERT_TRUE(gateway->phpSessionId().has_value());
        standin_->control("DELETE", "sessions");
        standin_->clearLog();
        trace.lines.clear();
    }

    std::vector<std::string> logLines;
};

TEST_F(VandroGatewayRelog, EveryLostRequestIsReplayedToItsOwnCallbackAfterOneRelog) {
    std::string token = saveIssuedToken();
    loseServerSession();
    slowRelog();
    for (const std::string name : {"a", "b"}) {
        standin_->script("Player_" + name, kLost);
        standin_->script("Player_" + name, {{"n", name}});
    }
    standin_->script("Player_c", kLost);
    standin_->script("Player_c", {{"monnaies", {{"cash", 1}, {"coins", 2}}}});
    gateway->executeWithCallback("Player_a", callback("a"), {5, {{"x", 1}}});
    gateway->executeWithCallback("Player_b", callback("b"), {{{"useLoadingScreen", "Patientez"}}, 7});
    gateway->executeWithCallback("Player_c", nullptr);
    settle();

    json relogs = requests("LoginGateway_relogFromToken");
    ASSERT_EQ(relogs.size(), 1u);
    EXPECT_EQ(field(relogs[0], "params"), json::array({token}).dump());

    for (const auto& [name, params] :
         std::vector<std::pair<std::string, std::string>>{{"a", R"([5,{"x":1}])"}, {"b", "[7]"}, {"c", "[]"}}) {
        SCOPED_TRACE(name);
        json sent = requests("Player_" + name);
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(field(sent[0], "params"), params);
        EXPECT_EQ(field(sent[1], "params"), params) << "the replay carries the same arguments";
        // NOTE: when a first send reaches the server against the relog is the machine's timing, not the
        // gateway's; what the gateway decides is that every replay follows the relog.
        EXPECT_GT(sent[1]["seq"].get<int>(), relogs[0]["seq"].get<int>());
        // The replay is a new request of the current session.
        EXPECT_EQ(field(sent[1], "PHPSESSID"), gateway->phpSessionId());
        EXPECT_EQ(field(sent[1], "device"), "ANDROID_DEVICE");
    }
    EXPECT_EQ(answers["a"], (std::vector<json>{{{"n", "a"}}}));
    EXPECT_EQ(answers["b"], (std::vector<json>{{{"n", "b"}}}));
    EXPECT_EQ(trace.count("callback a"), 1u);
    EXPECT_EQ(trace.count("callback b"), 1u);
    EXPECT_EQ(trace.count("callback"), 0u) << "the relog's own answer reaches no caller";
    EXPECT_EQ(trace.count(R"(onCashCheck {"cash":1,"coins":2})"), 1u);
    EXPECT_EQ(trace.count("logout"), 0u);
    EXPECT_FALSE(screens->overlayUp());
}

TEST_F(VandroGatewayRelog, ARefusedRelogLogsOutOnce) {
    store()->data()["token"] = "never-issued";
    slowRelog();
    standin_->script("Player_a", kLost);
    standin_->script("Player_b", kLost);
    gateway->executeWithCallback("Player_a", callback("a"));
    gateway->executeWithCallback("Player_b", callback("b"));
    settle();
    EXPECT_EQ(requests("LoginGateway_relogFromToken").size(), 1u);
    EXPECT_EQ(requests("Player_a").size(), 1u);
    EXPECT_EQ(trace.lines, (Lines{"maintenance null", "logout"}));
}

TEST_F(VandroGatewayRelog, WithoutASavedTokenTheLostRequestIsDropped) {
    for (const json& saved : {json(), json(""), json(5)}) {
        SCOPED_TRACE(saved.dump());
        store()->data() = json::object();
        if (!saved.is_null()) {
            store()->data()["token"] = saved;
        }
        standin_->clearLog();
        call("Player_a", kLost);
        EXPECT_EQ(requests().size(), 1u);
        EXPECT_TRUE(trace.lines.empty());
        EXPECT_TRUE(popups->shown.empty());
    }
}

TEST_F(VandroGatewayRelog, ARelogThatLosesItsSessionTooEndsInOneLogout) {
    saveIssuedToken();
    standin_->script("LoginGateway_relogFromToken", kLost, -1);
    call("Player_a", kLost);
    EXPECT_EQ(requests("LoginGateway_relogFromToken").size(), 1u);
    EXPECT_EQ(trace.lines, Lines{"logout"});

    // The next lost request starts a new relog: nothing of the first one is left behind.
    trace.lines.clear();
    call("Player_b", kLost);
    EXPECT_EQ(requests("LoginGateway_relogFromToken").size(), 2u);
    EXPECT_EQ(trace.lines, Lines{"logout"});
}

TEST_F(VandroGatewayRelog, AReplayThatLosesItsSessionAgainIsNotReloggedForever) {
    saveIssuedToken();
    standin_->script("Player_a", kLost, -1);
    call("Player_a", kLost);
    EXPECT_EQ(requests("LoginGateway_relogFromToken").size(), 1u);
    EXPECT_EQ(requests("Player_a").size(), 2u);
    EXPECT_EQ(trace.lines, (Lines{"maintenance null", "logout"}));
}

TEST_F(VandroGatewayRelog, ARelogEndingWithoutItsAnswerDropsWhatWaitedAndAllowsTheNextOne) {
    saveIssuedToken();
    standin_->setFault({{"path", "/gateway.php"},
                        {"action", "LoginGateway_relogFromToken"},
                        {"kind", "status"},
                        {"status", 500},
                        {"times", 1}});
    call("Player_a", kLost);
    EXPECT_TRUE(trace.lines.empty());

    standin_->script("Player_b", kLost);
    standin_->script("Player_b", {{"n", "b"}});
    gateway->executeWithCallback("Player_b", callback("b"));
    settle();
    EXPECT_EQ(requests("LoginGateway_relogFromToken").size(), 2u);
    EXPECT_EQ(requests("Player_a").size(), 1u);
    EXPECT_EQ(answers["b"], (std::vector<json>{{{"n", "b"}}}));
}

TEST_F(VandroGatewayRelog, ARelogAnswerNamingAnotherTokenStillReplays) {
    saveIssuedToken();
    standin_->script("LoginGateway_relogFromToken", {{"success", true}, {"token", "another"}});
    standin_->script("Player_a", kLost);
    standin_->script("Player_a", {{"n", "a"}});
    gateway->executeWithCallback("Player_a", callback("a"));
    settle();
    EXPECT_EQ(answers["a"], (std::vector<json>{{{"n", "a"}}}));
    EXPECT_EQ(trace.count("logout"), 0u);
}

TEST_F(VandroGatewayRelog, TheTokenIsNeverLogged) {
    std::string token = saveIssuedToken();
    standin_->script("Player_a", kLost);
    standin_->script("Player_a", {{"n", "a"}});
    standin_->setFault({{"path", "/gateway.php"}, {"action", "Player_b"}, {"kind", "status"}, {"times", 1}});
    gateway->executeWithCallback("Player_a", callback("a"));
    gateway->executeWithCallback("Player_b", callback("b"));
    settle();
    ASSERT_EQ(answers["a"].size(), 1u);
    ASSERT_FALSE(logLines.empty()) << "the relog and the failure are traced";
    for (const auto& line : logLines) {
        EXPECT_EQ(line.find(token), std::string::npos) << line;
    }
    EXPECT_EQ(standin_->output().find(token), std::string::npos);
}

} // namespace
} // namespace gwtest
