#include "app/DozuzeZOMobile.h"

#include "app/Globals.h"
#include "app/WholeAppFixture.h"
#include "app/assets/Assets.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/ScreenMgr.h"
#include "app/core/ServerDefMgr.h"
#include "framework/i18n/Translator.h"
#include "framework/mobile/RateBox.h"
#include "framework/tools/system/DeviceInfo.h"
#include "platform/core/Error.h"
#include "platform/core/Settings.h"
#include "platform/net/URLRequestDefaults.h"
#include "platform/services/RecordingOpener.h"
#include "platform/storage/SharedObject.h"
#include "platform/time/Timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Startup = apptest::WholeApp;

// The rating prompt's counts, named by the built-in configuration's two store ids.
constexpr const char* kRateStore = "000000000com.dozuzezo.app";

TEST_F(Startup, AsksForAnalyticsMaintenanceAndDefinesInTurnThenShowsTheLoginPage) {
    launch();
    // The services exist before the toolkit root is built, and the root knows the app.
    EXPECT_EQ(app::Globals::app, app.get());
    ASSERT_TRUE(app::Globals::gateway);
    EXPECT_EQ(app::Globals::urlrootI18n, standin().baseUrl() + "i18n/");
    settle();
    // The analytics and the maintenance check go out together and may arrive in any order (the analytics even after
    // the defines); the defines wait for the maintenance check, and the login page is the first screen, reported.
    std::vector<std::string> got = actions();
    ASSERT_EQ(got.size(), 4u);
    auto at = [&got](const char* action) { return std::find(got.begin(), got.end(), action) - got.begin(); };
    EXPECT_LT(at("Load_getAnalytics"), 4);
    EXPECT_LT(at("Game_checkMaintenance"), at("Load_get_defines"));
    EXPECT_LT(at("Load_get_defines"), at("Load_log_page"));
    EXPECT_EQ(screenKey(), app::ScreenMgr::KEY_LOGIN);
    EXPECT_FALSE(app->launchTimer());
    // The analytics were set up from the server's keys and the session started.
    EXPECT_TRUE(framework::Analytic::gI()->configured());
    EXPECT_EQ(analytics->calls().trace().find("configure("), 0u);
    EXPECT_EQ(analytics->calls().count("startSession"), 1u);
    EXPECT_TRUE(app::ServerDefMgr::definesList().is_object());
    EXPECT_FALSE(app::ServerDefMgr::definesList().empty());
    // With no stored choice the device's language serves.
    EXPECT_EQ(app->lang(), framework::DeviceInfo::deviceLanguage());
    EXPECT_EQ(blockMessage(), "");
}

TEST_F(Startup, ASilentServerGetsOneBlockPopupAndOneNewCheckEveryTenSecondsUntilItAnswers) {
    standin().setFault({{"path", "/gateway.php"}, {"action", "Game_checkMaintenance"}, {"kind", "unavailable"}});
    launch();
    settle();
    EXPECT_EQ(blockMessage(), "");
    // The launch ran one frame (100 ms) since the check went out.
    advance(9800);
    settle();
    EXPECT_EQ(blockMessage(), "");
    for (int tick = 1; tick <= 3; ++tick) {
        advance(tick == 1 ? 100 : 10000);
        settle();
        EXPECT_EQ(blockMessage(), app::VandroMobile::NO_ANSWER) << "tick " << tick;
        std::size_t checks = 0;
        for (const auto& action : actions()) {
            checks += action == "Game_checkMaintenance";
        }
        EXPECT_EQ(checks, static_cast<std::size_t>(tick + 1)) << "tick " << tick;
        ASSERT_TRUE(app->launchTimer());
        EXPECT_TRUE(app->launchTimer()->running());
        EXPECT_NE(screenKey(), app::ScreenMgr::KEY_LOGIN);
    }
    // The server answers again: the next check passes, its popup goes and start-up goes on.
    standin().clearFaults();
    advance(10000);
    settle();
    EXPECT_EQ(blockMessage(), "");
    EXPECT_FALSE(app->launchTimer());
    EXPECT_EQ(screenKey(), app::ScreenMgr::KEY_LOGIN);
    EXPECT_EQ(actions().back(), "Load_log_page");
}

TEST_F(Startup, TheNoAnswerTextFollowsTheDeviceLanguage) {
    const struct {
        const char* language;
        const char* text;
    } cases[] = {{"fr", app::VandroMobile::NO_ANSWER_FR}, {"en", app::VandroMobile::NO_ANSWER}};
    standin().setFault({{"path", "/gateway.php"}, {"action", "Game_checkMaintenance"}, {"kind", "unavailable"}});
    for (const auto& c : cases) {
        useLanguage(c.language);
        launch();
        settle();
        advance(10000);
        settle();
        EXPECT_EQ(blockMessage(), c.text) << c.language;
        runtime->stage().removeChild(app.get());
        app.reset();
        app::PopMessageMgr::resetForTesting();
        app::Assets::resetForTesting();
        app::Globals::resetForTesting();
    }
}

// The game host's HTTP login goes only to the configured host, and only when the game is reached over https.
TEST_F(Startup, TheHostsLoginIsUsedOnlyOverHttpsToItsHost) {
    auto& settings = platform::Settings::instance();
    settings.set("http.auth.host", "127.0.0.1");
    settings.set("http.auth.user", "player");
    settings.set("http.auth.password", "pw-7");
    launch();
    EXPECT_FALSE(platform::URLRequestDefaults::authenticate()) << "a plain http game root sends no password";
    runtime->stage().removeChild(app.get());
    app.reset();
    app::Globals::resetForTesting();
    app::Assets::resetForTesting();

    settings.set("config.gatewayURLRoot", "https://127.0.0.1:1/");
    launch();
    EXPECT_TRUE(platform::URLRequestDefaults::authenticate());
    auto login = platform::URLRequestDefaults::loginFor("127.0.0.1");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->user, "player");
    EXPECT_FALSE(platform::URLRequestDefaults::loginFor("example.org"));
    for (const char* key : {"http.auth.host", "http.auth.user", "http.auth.password"}) {
        settings.erase(key);
    }
    platform::URLRequestDefaults::clearLoginCredentials();
    platform::URLRequestDefaults::setAuthenticate(true);
}

TEST_F(Startup, AnErrorThatEscapesAHandlerIsReportedForAdministratorsOnly) {
    launchLoggedIn();
    auto failing = [this] {
        runtime->loop().callLater(10, [] { throw platform::Error("the rules refused it"); });
        advance(20);
        settle();
    };
    failing();
    auto sent = actions();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "Logs_logFlashErrors"), 0);
    app->setPlayerInfos(std::make_shared<apptest::LoggedInPlayer>(true));
    standin().clearLog();
    failing();
    const auto log = standin().log("/gateway.php");
    ASSERT_EQ(log.size(), 1u);
    std::string params;
    for (const auto& pair : log[0]["form"]) {
        if (pair[0] == "params") {
            params = pair[1].get<std::string>();
        }
    }
    const auto args = nlohmann::json::parse(params);
    ASSERT_EQ(args.size(), 5u);
    EXPECT_EQ(args[0], "the rules refused it");
    EXPECT_EQ(args[1], 0);
    EXPECT_NE(args[3].get<std::string>().find("platform::Error"), std::string::npos);
}

// build/test-output/first-screen.png (the picture of docs/screens): the first screen the app shows.
TEST_F(Startup, DrawsItsFirstScreen) {
    launch();
    settle();
    // The splash picture has faded out.
    advance(2500);
    ASSERT_FALSE(app->splashscreen());
    ASSERT_EQ(screenKey(), app::ScreenMgr::KEY_LOGIN);
    ASSERT_TRUE(app->screenMgr()->getCurrentScreenInstance()->visible());
    // The login menu's fade.
    settle();
    runtime->loop().advance(1000);
    const auto out = std::filesystem::path(DOZ_BINARY_DIR) / "test-output";
    std::filesystem::create_directories(out);
    runtime->renderNow();
    EXPECT_TRUE(runtime->writeScreenshot(out / "first-screen.png"));
}

TEST_F(Startup, ALanguageReloadRunsTheIntakeAgainAndCountsAStartForTheRatingPrompt) {
    auto counts = platform::SharedObject::getLocal(kRateStore);
    counts->clear();
    launch();
    settle();
    app->initNext();
    settle();
    const auto first = app->background();
    ASSERT_TRUE(first);
    app->setLang("fr");
    app->loadLang();
    settle();
    const auto sent = actions();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "Load_get_datas"), 2);
    EXPECT_NE(app->background(), first) << "a new background";
    EXPECT_EQ(counts->data()[framework::RateBox::APP_LAUNCH], 2);
    EXPECT_EQ(framework::Translator::tr("_DEFY"), "Défier") << "the French texts";
    counts->clear();
}

} // namespace
