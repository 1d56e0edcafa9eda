/*
 * Drives GameHandOver, the steps that follow a match result, against a host that logs its calls as
 * text. A replay may first raise an alert about pending challenges, then sends Game_check, whose
 * answer decides whether matchmaking opens. The host keeps the alert's callback and the check's
 * callback instead of running them, so the tests choose when and how to respond. Expected logs are
 * compared whole, which fixes the order of the calls as well as their content.
 */
#include "app/gui/game/GameHandOver.h"

#include "app/gui/game/IGameHandOverHost.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace apptest {
namespace {

// The application around the match result, one line per call; the alert's button is pressed by the test.
class HandOverHost : public app::IGameHandOverHost {
public:
    // Access is granted for any key except "amis", which follows the flag.
    bool hasAccess(const std::string& key) const override { return key != "amis" || amis; }
    std::vector<nlohmann::json> pendingChallenges() const override { return challenges; }
    // The invitation has the same id, 42, as the challenges the replay test makes, so "accept 42"
    // fits either source.
    nlohmann::json invitationDefi() const override { return {{"id", 42}, {"pseudo", "Rita"}}; }
    void accepterDefi(const nlohmann::json& id) override { calls.push_back("accept " + id.dump()); }
    void refuserDefi(const nlohmann::json& id) override { calls.push_back("refuse " + id.dump()); }
    void refuserAllDefis() override { calls.push_back("refuse all"); }
    void chargerDefis() override { calls.push_back("challenges screen"); }
    void showAlert(const std::string& message, const std::vector<std::string>& buttons,
                   std::function<void(int)> callback) override {
        // at() throws when the alert has fewer than two buttons, so a missing button fails the
        // test.
        calls.push_back("alert " + message + " [" + buttons.at(0) + "|" + buttons.at(1) + "]");
        pressed = std::move(callback);
    }
    void closeCurrentPopup() override { calls.push_back("popup closed"); }
    void execute(const std::string& action, Answer callback) override {
        calls.push_back(action);
        answer = std::move(callback);
    }
    void chargerMatchMaking(const std::string& mode, const nlohmann::json& time) override {
        calls.push_back("matchmaking " + mode + " " + time.dump());
    }
    void chargerCoffre() override { calls.push_back("chest"); }
    void closeGame() override { calls.push_back("close"); }

    bool amis = true;
    std::vector<nlohmann::json> challenges;
    std::vector<std::string> calls;
    std::function<void(int)> pressed;
    Answer answer;
};

TEST(GameHandOverTest, ReplayAnswersThePendingChallengesFirstThenAsksForANewMatch) {
    struct Case {
        const char* name;
        bool amis;
        int challenges;
        // The index passed to the alert's callback: 0 for the first button, 1 for the second.
        int button; // -1: no alert
        std::vector<std::string> calls;
    };
    // Accepting a challenge or opening the challenges screen ends the replay without Game_check,
    // while declining goes on to it. Without access to "amis", three pending challenges raise no
    // alert.
    const std::vector<Case> cases{
        {"none pending", true, 0, -1, {"popup closed", "Game_check"}},
        {"no friends access", false, 3, -1, {"popup closed", "Game_check"}},
        {"one, accepted", true, 1, 0, {"alert _DEMANDE_DEFI [_ACCEPT|_DECLINE]", "accept 42", "popup closed"}},
        {"one, declined",
         true,
         1,
         1,
         {"alert _DEMANDE_DEFI [_ACCEPT|_DECLINE]", "refuse 42", "popup closed", "Game_check"}},
        {"several, seen", true, 2, 0, {"alert _DEMANDE_DEFIS [_DEFIS|_DECLINE]", "challenges screen", "popup closed"}},
        {"several, declined",
         true,
         2,
         1,
         {"alert _DEMANDE_DEFIS [_DEFIS|_DECLINE]", "refuse all", "popup closed", "Game_check"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HandOverHost host;
        host.amis = c.amis;
        host.challenges.assign(static_cast<std::size_t>(c.challenges), nlohmann::json{{"id", 42}});
        auto handOver = std::make_shared<app::GameHandOver>(host);
        handOver->replay();
        if (c.button >= 0) {
            ASSERT_TRUE(host.pressed);
            host.pressed(c.button);
        }
        // An unexpected alert in a -1 case shows up here as an extra line.
        EXPECT_EQ(host.calls, c.calls);
    }
}

TEST(GameHandOverTest, OnlyASuccessfulCheckOpensMatchmakingAtTheServersTime) {
    // An answer without "success", or one that is not even an object, must count as a refusal and
    // must not throw.
    for (const auto& [answer, opens] :
         std::vector<std::pair<nlohmann::json, bool>>{{{{"success", true}, {"time", 1767139200}}, true},
                                                      {{{"success", false}, {"time", 1}}, false},
                                                      {{{"time", 1}}, false},
                                                      {nlohmann::json::array(), false}}) {
        HandOverHost host;
        auto handOver = std::make_shared<app::GameHandOver>(host);
        handOver->replay();
        ASSERT_TRUE(host.answer);
        host.answer(answer);
        // Both sides are booleans, so one check covers both directions: the last call is the
        // matchmaking line exactly when the answer should open it.
        EXPECT_EQ(host.calls.back() == "matchmaking pve 1767139200", opens) << answer.dump();
    }
    HandOverHost host;
    auto handOver = std::make_shared<app::GameHandOver>(host);
    handOver->close();
    handOver->chest();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"close", "chest"}));
}

} // namespace
} // namespace apptest
