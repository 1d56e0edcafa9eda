#include "app/Vandro.h"

#include "app/WholeAppFixture.h"
#include "app/core/ScreenMgr.h"
#include "app/core/TolmireVandroCache.h"
#include "platform/time/Timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using nlohmann::json;

// The app past its start-up with a player logged in (as the reference data leaves it) and the polls started.
class Polls : public apptest::WholeApp {
protected:
    void SetUp() override {
        WholeApp::SetUp();
        launchLoggedIn();
        app->startPolls();
        settle();
    }
    std::size_t count(const std::string& action) const {
        auto all = actions();
        return static_cast<std::size_t>(std::count(all.begin(), all.end(), action));
    }
    std::size_t friendsPolls() const { return standin().log("/tick_amis.php").size(); }
    // Runs the clock in steps, letting each answer arrive.
    void run(double ms, double step) {
        for (double done = 0; done < ms; done += step) {
            advance(step);
            settle();
        }
    }
};

TEST_F(Polls, TheServerTickComesAtOnceThenEveryTwentySecondsAndTheFriendsPollAtItsPeriod) {
    EXPECT_EQ(count("Game_tick"), 1u);
    run(60000, 1000);
    EXPECT_EQ(count("Game_tick"), 4u);
    EXPECT_EQ(friendsPolls(), 20u);
    // Each poll carries the gateway's session.
    const auto polls = standin().log("/tick_amis.php");
    ASSERT_FALSE(polls.empty());
    bool carriesSession = false;
    for (const auto& pair : polls.back()["form"]) {
        carriesSession = carriesSession || (pair[0] == "PHPSESSID" && !pair[1].get<std::string>().empty());
    }
    EXPECT_TRUE(carriesSession);
}

TEST_F(Polls, LogoutStopsEveryTimerForgetsTheTokenAndShowsTheLoginPage) {
    {
        app::TolmireVandroCache cache;
        cache.storeToken("tok-123");
        cache.save();
    }
    app->screenMgr()->chargerHistory();
    app->logout();
    EXPECT_FALSE(app->pollsRunning());
    EXPECT_EQ(screenKey(), app::ScreenMgr::KEY_LOGIN);
    EXPECT_FALSE(app::TolmireVandroCache().token());
    settle();
    standin().clearLog();
    run(10 * 60 * 1000, 5000);
    EXPECT_TRUE(actions().empty()) << actions().front();
    EXPECT_EQ(friendsPolls(), 0u);
}

} // namespace
