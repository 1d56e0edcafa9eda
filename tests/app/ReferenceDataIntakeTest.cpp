#include "app/WholeAppFixture.h"
#include "app/controls/HolderBooster.h"
#include "app/controls/HolderCards.h"
#include "app/defines/LayerDef.h"
#include "app/mobile/VandroMobile.h"
#include "ondrel/containers/Layer.h"
#include "ondrel/core/managers/LayerManager.h"
#include "platform/display/StatsMonitor.h"
#include "platform/text/TextField.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace apptest {
namespace {

using nlohmann::json;

// The reference data as a test writes it, handed to a guest that the store remembers.
class Intake : public WholeApp {
protected:
    // Starts the app, which logs in as a guest of the stand-in; the reference data are the test's.
    void startWith(const json& datas) {
        // Both answers are scripted before loginAs, because the login leads the app to ask for
        // them.
        standin().script("Load_get_datas", datas, -1);
        // The home screen's load would bring the real guest's balances over the test's.
        standin().script("Load_on_load_welcome", json::object(), -1);
        loginAs();
    }
    // A complete player with a nickname and no tutorial step, which by itself leads to the home
    // screen. Keys in extra replace the defaults: {"pseudo", ""} overrides "Zed" and leaves the
    // rest.
    static json player(json extra = json::object()) {
        json p = {{"id", 9}, {"pseudo", "Zed"}, {"cash", 3}, {"coins", 4}, {"tutoriel", nullptr}, {"token", "tok"}};
        p.update(extra);
        return p;
    }
    int count(const std::string& action) const { return static_cast<int>(requestsOf(action).size()); }
    // Counts direct children only, by adding 1 for each matching name; a missing layer gives 0 and
    // not a failure.
    int overlayChildren(const std::string& name) const {
        int n = 0;
        auto layer = ondrel::LayerManager::getInstance().getLayerByName("overlay");
        auto* container = layer ? layer->asContainer() : nullptr;
        for (int i = 0; container && i < container->numChildren(); ++i) {
            n += container->getChildAt(i)->name() == name;
        }
        return n;
    }
};

TEST_F(Intake, TheFirstScreenFollowsTheNicknameTheDailyBonusAPendingBoosterAndTheTutorial) {
    struct Case {
        const char* what;
        json datas;
        const char* key;
    };
    // The table also fixes priorities: with tutorial step 2 and a pending booster together, the
    // shop wins. Step 0 counts as a tutorial to show, unlike the null that player() sets, so zero
    // and null must stay distinct.
    const std::vector<Case> cases = {
        {"no nickname", {{"player", player({{"pseudo", ""}, {"tmpPseudo", "Joueur9"}})}}, "choixPseudo"},
        {"null nickname", {{"player", player({{"pseudo", nullptr}})}}, "choixPseudo"},
        {"daily bonus", {{"player", player()}, {"daily", {{"success", true}, {"next_check", 5}}}}, "dgr"},
        {"no daily success", {{"player", player()}, {"daily", {{"success", false}}}}, "welcome"},
        {"booster before tutorial",
         {{"player", player({{"tutoriel", 2}})}, {"booster_en_cours", {{"id", 1}}}},
         "boutique"},
        {"tutorial at step 0", {{"player", player({{"tutoriel", 0}})}}, "tutoriel"},
        {"home", {{"player", player()}, {"boosters", json::array()}}, "welcome"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the scripts of the previous case, and closeApp at the end of the loop lets the
        // next one go through a full start.
        standin().reset();
        startWith(c.datas);
        EXPECT_TRUE(waitForScreen(c.key));
        closeApp();
    }
}

TEST_F(Intake, TheHoldersTheRecordAndThePanelComeFromTheData) {
    // The time is written as a floating-point number on purpose, since the intake has to accept it
    // and store the whole value 4102444800.
    startWith({{"player", player({{"xpInfos", {{"niveau", 2}, {"xp_min", 10}, {"xp_max", 60}, {"xp", 35}}}})},
               {"time", 4102444800.0},
               {"urls", {{"parrainage", "http://127.0.0.1/p"}}},
               {"defines", {{"TICK_AMIS_PERIODE", 1000}}},
               {"cartes", {{{"id", 1}, {"nom", "Un"}}, {{"id", 2}, {"nom", "Deux"}}}},
               {"loading_img", json::array({"a.png"})},
               {"access", {{"amis", true}}}});
    ASSERT_TRUE(waitForScreen("welcome"));
    auto record = app->playerInfo();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->nbCash(), 3);
    EXPECT_EQ(record->nbCoins(), 4);
    EXPECT_EQ(record->nbLvl(), 2);
    EXPECT_EQ(app::Globals::timeStampPhp, 4102444800);
    EXPECT_EQ(app::Globals::playerToken, "tok");
    EXPECT_EQ(app::Globals::urls["parrainage"], "http://127.0.0.1/p");
    EXPECT_EQ(app->loadingImgUrl(), json::array({"a.png"}));
    ASSERT_TRUE(app->cardHolder());
    EXPECT_EQ(app->holderCards(), app->cardHolder());
    EXPECT_TRUE(app->holderBoosters());
    EXPECT_EQ(app->playerPanel(), record);
    // The panel slid in from above.
    EXPECT_DOUBLE_EQ(record->y(), 0);
    // A new cache object is asked, which shows that the token was stored and not merely held in
    // Globals.
    EXPECT_EQ(app::TolmireVandroCache().token(), "tok");
    // The friends poll runs at the server's period.
    const auto polls = standin().log("/tick_amis.php").size();
    // Three seconds at a period of 1000 ms leave room for three polls; asking for two more
    // tolerates one falling just outside the span.
    advance(3000);
    settle();
    EXPECT_GE(standin().log("/tick_amis.php").size(), polls + 2);
}

// A server time no clock can hold is ignored rather than cast into a nonsense one.
TEST_F(Intake, AServerTimeOutOfRangeIsIgnored) {
    // 1.5e19 is the subtle case: it exceeds the signed 64-bit maximum of about 9.2e18 yet fits an
    // unsigned 64-bit integer, whose maximum is about 1.8e19.
    for (const json& time : {json(1e300), json(-1e300), json(1.5e19)}) {
        SCOPED_TRACE(time.dump());
        // The time is a static value that exists apart from the app, so a known one is set before
        // each start and must still be there afterwards.
        app::Globals::setTimeStampPhp(1234);
        standin().reset();
        startWith({{"player", player()}, {"time", time}});
        ASSERT_TRUE(waitForScreen("welcome"));
        EXPECT_EQ(app::Globals::timeStampPhp, 1234);
        closeApp();
    }
}

TEST_F(Intake, ASecondIntakeAddsNoSecondMonitorNorSecondTimers) {
    startWith({{"player", player({{"admin", 1}})}});
    ASSERT_TRUE(waitForScreen("welcome"));
    EXPECT_EQ(overlayChildren("uiStats"), 1);
    // Ticks are compared with this starting count, because the first intake has already sent some.
    const int ticks = count("Game_tick");
    const auto first = app->playerInfo();
    app->initNext();
    // A different record in playerInfo is the sign that the second intake has gone through;
    // checking earlier would still see the first one's state.
    ASSERT_TRUE(waitFor([this, first] { return app->playerInfo() != first; }));
    settle();
    EXPECT_EQ(overlayChildren("uiStats"), 1);
    // One tick at once for the new intake, and still one timer: 20 s bring one more, not two.
    EXPECT_EQ(count("Game_tick"), ticks + 1);
    advance(20000);
    settle();
    // With a timer left over from the first intake, this count would be ticks + 3.
    EXPECT_EQ(count("Game_tick"), ticks + 2);
    // The replaced record answers nothing more.
    EXPECT_FALSE(first->countdownRunning());
}

// The administrator's monitor shows the frame rate and the memory; a logout clears the overlay, and the next
// intake (the next login) brings a monitor back.
TEST_F(Intake, TheAdministratorsMonitorReadsFramesAndMemoryAndComesBackAfterALogout) {
    startWith({{"player", player({{"admin", 1}})}});
    ASSERT_TRUE(waitForScreen("welcome"));
    // Looks the field up again at every call, as the monitor is replaced during the test. If a
    // link in the chain is missing it returns a text that the checks below reject.
    const auto readout = [this]() -> std::string {
        auto layer = ondrel::LayerManager::getInstance().getLayerByName("overlay");
        auto monitor = layer ? descendant(layer, "uiStats") : nullptr;
        auto field = monitor ? std::dynamic_pointer_cast<platform::TextField>(descendant(monitor, "fps")) : nullptr;
        return field ? field->text() : "(no monitor)";
    };
    advance(2500);
    const std::string shown = readout();
    // The -1 start values fail the checks for above zero if nothing was parsed.
    int fps = -1;
    int mb = -1;
    char tail[4] = {};
    // The width in %3s keeps the read within tail, three characters and the terminator, and still
    // reveals a longer unit than MB. A blank in the format matches any run of white space, so the
    // double space is only checked by the find at the end of the test.
    EXPECT_EQ(std::sscanf(shown.c_str(), "%d FPS  %d %3s", &fps, &mb, tail), 3) << shown;
    EXPECT_GT(fps, 0) << shown;
    EXPECT_GT(mb, 0) << shown;
    EXPECT_STREQ(tail, "MB") << shown;

    for (const char* layer : {"content", "foreground", "overlay", "popup"}) {
        ondrel::LayerManager::removeAllFromLayer(layer);
    }
    EXPECT_EQ(overlayChildren("uiStats"), 0);
    const auto first = app->playerInfo();
    // No login is made here: the layers are emptied by hand and initNext stands for the intake
    // that follows one.
    app->initNext();
    ASSERT_TRUE(waitFor([this, first] { return app->playerInfo() != first; }));
    settle();
    EXPECT_EQ(overlayChildren("uiStats"), 1);
    advance(2500);
    EXPECT_NE(readout().find(" FPS  "), std::string::npos) << readout();
}

// 25 frames in 2500 ms make 10 per second, and 1536 KB are 1.5 MB, shown as 2. A span of zero has
// to give 0 and not a division by zero.
TEST(StatsMonitorLine, FramesOverTheSpanAndMegabytesRounded) {
    EXPECT_EQ(platform::StatsMonitor::line(10, 1000, 50u * 1024 * 1024), "10 FPS  50 MB");
    EXPECT_EQ(platform::StatsMonitor::line(25, 2500, 1536u * 1024), "10 FPS  2 MB");
    EXPECT_EQ(platform::StatsMonitor::line(0, 0, 0), "0 FPS  0 MB");
}

TEST_F(Intake, WithoutTheFriendsRightNoFriendsPollRuns) {
    // The period is set as well, so five polls would be due in the 5 s below and only the refused
    // right explains an empty log.
    startWith({{"player", player()}, {"access", {{"amis", false}}}, {"defines", {{"TICK_AMIS_PERIODE", 1000}}}});
    ASSERT_TRUE(waitForScreen("welcome"));
    advance(5000);
    settle();
    EXPECT_TRUE(standin().log("/tick_amis.php").empty());
}

TEST(IntakeConnectivity, TheWatchsIntervalsComeInWholeSecondsAndNeverBelowItsMinimum) {
    struct Case {
        json check;
        std::int32_t interval, fail;
    };
    // Fractions are cut before the conversion to milliseconds: 2.9 gives 2000, not 2900. A missing
    // or non-numeric value takes the default, 1000 or 5000, whereas a number that is too low is
    // raised to 1000, so a fail_interval of 0 gives 1000 and not 5000. At the other end 1e12 is
    // held to 86400000 ms, which is 24 hours.
    const std::vector<Case> cases = {
        {nullptr, 1000, 5000},
        {json::object(), 1000, 5000},
        {{{"interval", 2}, {"fail_interval", 10}}, 2000, 10000},
        {{{"interval", 2.9}, {"fail_interval", 10.5}}, 2000, 10000},
        // A zero or negative interval would poll the server without pause.
        {{{"interval", 0}, {"fail_interval", 0}}, 1000, 1000},
        {{{"interval", -5}}, 1000, 5000},
        {{{"interval", "3"}}, 1000, 5000},
        {{{"interval", 1e12}}, 86400000, 5000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.check.dump());
        const auto [interval, fail] = app::VandroMobile::watchIntervals(c.check);
        EXPECT_EQ(interval, c.interval);
        EXPECT_EQ(fail, c.fail);
    }
}

} // namespace
} // namespace apptest
