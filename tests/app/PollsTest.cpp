#include "app/Vandro.h"

#include "app/WholeAppFixture.h"
#include "app/core/ScreenMgr.h"
#include "app/core/TolmireVandroCache.h"
#include "app/gui/amis/DefiNotice.h"
#include "framework/analytics/Analytic.h"
#include "framework/i18n/Translator.h"
#include "ondrel/containers/UIGroup.h"
#include "ondrel/core/managers/LayerManager.h"
#include "platform/display/Sprite.h"
#include "platform/text/TextField.h"
#include "platform/time/Timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// The app past its start-up with a player logged in (as the reference data leaves it) and the polls started.
class Polls : public apptest::WholeApp {
protected:
    // The order matters: the polls start on a logged-in app, and the final settle lets the first
    // tick complete, so a test body begins with one Game_tick already in the log.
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
        // The loop goes on while done is below ms, so a span that is no multiple of step runs
        // over: 10 ms in steps of 4 advances 12. With 20000 and 5000 it makes four steps.
        for (double done = 0; done < ms; done += step) {
            advance(step);
            settle();
        }
    }
};

TEST_F(Polls, TheServerTickComesAtOnceThenEveryTwentySecondsAndTheFriendsPollAtItsPeriod) {
    EXPECT_EQ(count("Game_tick"), 1u);
    run(60000, 1000);
    // One tick at the start plus those at 20, 40 and 60 s make 4; twenty friends polls in the same
    // minute mean one every 3 s.
    EXPECT_EQ(count("Game_tick"), 4u);
    EXPECT_EQ(friendsPolls(), 20u);
    // Each poll carries the gateway's session.
    const auto polls = standin().log("/tick_amis.php");
    // Stops here on an empty log, because back() below needs an element.
    ASSERT_FALSE(polls.empty());
    bool carriesSession = false;
    // The form is a list of name and value pairs, so the flag gathers the result over the pairs
    // and the field may stand anywhere.
    for (const auto& pair : polls.back()["form"]) {
        carriesSession = carriesSession || (pair[0] == "PHPSESSID" && !pair[1].get<std::string>().empty());
    }
    EXPECT_TRUE(carriesSession);
}

TEST_F(Polls, LogoutStopsEveryTimerForgetsTheTokenAndShowsTheLoginPage) {
    {
        // The token is stored through an object that is gone before the logout; a new one is built
        // afterwards, so the check reads what was kept and not a leftover member.
        app::TolmireVandroCache cache;
        cache.storeToken("tok-123");
        cache.save();
    }
    // Starting from the history screen makes the login key below a real change of screen.
    app->screenMgr()->chargerHistory();
    app->logout();
    EXPECT_FALSE(app->pollsRunning());
    EXPECT_EQ(screenKey(), app::ScreenMgr::KEY_LOGIN);
    EXPECT_FALSE(app::TolmireVandroCache().token());
    settle();
    // The log is cleared only after settle, so requests still under way at the logout do not
    // count. At the usual periods the ten minutes that follow would hold about 30 ticks and 200
    // friends polls.
    standin().clearLog();
    run(10 * 60 * 1000, 5000);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(actions().empty()) << actions().front();
    EXPECT_EQ(friendsPolls(), 0u);
}

} // namespace

namespace {

// The shown notices' words, top to bottom.
std::vector<std::string> noticeTexts(const ondrel::UIGroup& box) {
    std::vector<std::pair<double, std::string>> rows;
    for (int i = 0; i < box.numChildren(); ++i) {
        // Children of another type give a null cast and are skipped.
        if (auto notice = std::dynamic_pointer_cast<app::DefiNotice>(box.getChildAt(i))) {
            rows.emplace_back(notice->y(), notice->txtPseudo()->text());
        }
    }
    // Pairs compare by y first, so the result follows the position on screen whatever the order of
    // the children.
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> texts;
    for (const auto& row : rows) {
        texts.push_back(row.second);
    }
    return texts;
}

// The same entries serve as the friends and as the new challenges, and the pseudo doubles as the
// id, so names in one call should differ.
json challenges(std::initializer_list<const char*> pseudos) {
    json list = json::array();
    for (const char* pseudo : pseudos) {
        list.push_back({{"id", pseudo}, {"pseudo", pseudo}, {"defi", 1}});
    }
    return {{"amis", list}, {"nouveauxDefis", list}};
}

TEST_F(Polls, EachNewChallengeSlidesInANoticeThatLeavesAboutFourSecondsLater) {
    // The stand-in's French texts hold the notice's words.
    app->setLang("fr");
    app->loadLang(false);
    settle();
    ASSERT_TRUE(framework::Translator::isComplete());
    app->updateAmis(challenges({"Ana", "Bo", "Cy"}));
    auto box = app->contentNotifDefis();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->parent()) << "in the layer popup";
    // Half a second is enough for the slide to end, so the positions read below are the resting
    // ones, 120 apart.
    advance(500);
    EXPECT_EQ(noticeTexts(*box), (std::vector<std::string>{"Ana te défie et t'attend !", "Bo te défie et t'attend !",
                                                           "Cy te défie et t'attend !"}));
    std::vector<double> ys;
    for (int i = 0; i < box->numChildren(); ++i) {
        ys.push_back(box->getChildAt(i)->y());
    }
    EXPECT_EQ(ys, (std::vector<double>{0, 120, 240}));
    // One more while they show joins the same container.
    advance(2000);
    app->updateAmis(challenges({"Di"}));
    // A second batch must reuse the container while notices are showing: three plus one gives 4
    // children.
    EXPECT_EQ(app->contentNotifDefis(), box);
    EXPECT_EQ(box->numChildren(), 4);
    advance(2500);
    // The first three have now been up for 500 + 2000 + 2500 = 5000 ms and are gone, while Di has
    // had only 2500 ms. The next advance brings Di to 5000 ms too.
    EXPECT_EQ(noticeTexts(*box), (std::vector<std::string>{"Di te défie et t'attend !"}));
    advance(2500);
    EXPECT_FALSE(app->contentNotifDefis()) << "the last notice gone takes the container away";
    EXPECT_FALSE(box->parent());
}

TEST_F(Polls, NoNoticeWithoutTheChallengesAccessAndTheEndOfADuelTakesTheNoticesAway) {
    app->setAccess({{"defis", false}});
    app->updateAmis(challenges({"Ana"}));
    EXPECT_FALSE(app->contentNotifDefis());
    // An empty access object does not block challenges: the notices further down appear under it.
    // The two updates that follow cover an empty list and a missing one.
    app->setAccess(json::object());
    app->updateAmis({{"amis", json::array()}, {"nouveauxDefis", json::array()}});
    app->updateAmis({{"amis", json::array()}});
    EXPECT_FALSE(app->contentNotifDefis()) << "no new challenge, no notice";

    app->launchGame(json::object());
    app->updateAmis(challenges({"Ana", "Bo"}));
    auto box = app->contentNotifDefis();
    ASSERT_TRUE(box);
    app->closeGame();
    EXPECT_EQ(box->numChildren(), 0);
    EXPECT_FALSE(box->parent());
    EXPECT_EQ(app->contentNotifDefis(), box) << "the empty container is kept";
    // Six seconds outlast a notice's stay, so the next challenge comes well after the two removed
    // notices would have left by themselves.
    advance(6000);
    // Leaving the stage cleaned the container up: the next challenge shows in a live one, laid out.
    app->updateAmis(challenges({"Cy"}));
    auto next = app->contentNotifDefis();
    ASSERT_TRUE(next);
    EXPECT_FALSE(next->isDestroying());
    EXPECT_TRUE(next->stage());
    ASSERT_EQ(next->numChildren(), 1);
    advance(500);
    EXPECT_DOUBLE_EQ(next->getChildAt(0)->x(), (next->width() - app::DefiNotice::kWidth) / 2);
}

TEST_F(Polls, AnAdministratorsMonitorShowsTheConnectedPlayersAndTheFriendsPollsRoundTrip) {
    // Without a monitor on screen nothing is made.
    app->onResultTick({{"connectes", 3}});
    EXPECT_FALSE(app->txtConnectes());
    auto monitor = std::make_shared<platform::Sprite>();
    monitor->setX(538);
    monitor->setY(1009);
    ondrel::LayerManager::addToLayer(monitor, "overlay");
    app->setUiStats(monitor);
    // The order of the cases matters. 1 takes the singular and 5 the plural; the string "7" and
    // null are not numbers, so the text keeps the 5 of the case before them.
    const struct {
        json connectes;
        const char* text;
    } cases[] = {{1, "1 CONNECTÉ"}, {5, "5 CONNECTÉS"}, {"7", "5 CONNECTÉS"}, {nullptr, "5 CONNECTÉS"}};
    for (const auto& c : cases) {
        // The panel is set before the clock moves, so the one tick that falls within the next 20 s
        // carries this case's value.
        standin().control("PUT", "tickPanels", {{"display", json::array()}, {"connectes", c.connectes}});
        run(20000, 5000);
        ASSERT_TRUE(app->txtConnectes());
        EXPECT_EQ(app->txtConnectes()->text(), c.text) << c.connectes.dump();
    }
    // Both texts are placed from the monitor's x: 538 - 60 = 478 here, and 538 - 120 = 418 for the
    // ping.
    EXPECT_EQ(app->txtConnectes()->x(), 538 - 60);
    EXPECT_EQ(app->txtConnectes()->parent(), monitor->parent());
    app->tick_amis();
    settle();
    ASSERT_TRUE(app->txtPing());
    // The fake clock stands still while the answer travels.
    EXPECT_EQ(app->txtPing()->text(), "0 PING");
    EXPECT_EQ(app->txtPing()->x(), 538 - 120);
}

} // namespace

namespace {

// build/test-output/challenge-notices.png (the picture of docs/screens): two challenge notices over a screen.
TEST_F(Polls, DrawsTheChallengeNotices) {
    app->setLang("fr");
    app->loadLang(false);
    settle();
    app->screenMgr()->chargerHistory();
    // The splash picture has faded out.
    advance(2500);
    app->updateAmis(challenges({"Ana", "Bo"}));
    // One second is past the slide and short of the moment the notices leave, so the picture shows
    // both at rest.
    advance(1000);
    ASSERT_TRUE(app->contentNotifDefis());
    const auto out = std::filesystem::path(DOZ_BINARY_DIR) / "test-output";
    std::filesystem::create_directories(out);
    runtime->renderNow();
    EXPECT_TRUE(runtime->writeScreenshot(out / "challenge-notices.png"));
}

} // namespace

namespace {

// The analytics that any answer carries reach the device's packages once the facade is set up.
TEST_F(Polls, TheAnalyticsOfAnAnswerGoToTheFacade) {
    ASSERT_TRUE(framework::Analytic::gI()->configured());
    // Forgets the calls made during start-up and login, so the counts below belong to the tick
    // alone.
    analytics->calls().clear();
    standin().control("PUT", "tickPanels",
                      {{"display", json::array()},
                       {"analytics",
                        {{"userInfos", {{"jid", "42"}}},
                         {"logEvent", json::array({{{"name", "tick"}, {"properties", {{"value", 3}}}}})}}}});
    run(20000, 5000);
    EXPECT_EQ(analytics->calls().count("setUserId"), 1u);
    ASSERT_TRUE(analytics->calls().last("trackEvent"));
    // The event's name fills the first two arguments and its value property the third. Json
    // compares numbers by value, so an integer 3 would match 3.0 as well.
    EXPECT_EQ(analytics->calls().last("trackEvent")->args, json::array({"tick", "tick", 3.0}));
}

} // namespace
