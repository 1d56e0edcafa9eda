/*
 * Drives the whole app through a login, a purchase and two ads, then checks what the desktop
 * analytics and ad services wrote to the local event log. Two scope members install those services
 * for the length of a test, and the helpers read the log back either as parsed entries or as raw
 * text. The tests act through screens, clicks and advanced time, and look at the log after the app
 * has reacted. The ad test also follows the placeholder on screen and counts how often the app
 * calls back.
 */
#include "platform/services/ServiceEventLog.h"
#include "app/Vandro.h"
#include "app/WholeAppFixture.h"
#include "app/core/ScreenMgr.h"
#include "app/gui/player/PlayerInfos.h"
#include "framework/tools/system/DeviceInfo.h"
#include "platform/device/DeviceProfile.h"
#include "platform/services/AdPlaceholder.h"
#include "platform/services/DesktopAdService.h"
#include "platform/services/DesktopAnalyticsService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// The whole app with the desktop's own analytics and ad services, which write what they would send to the local
// event log instead of the recording fakes.
class ServiceEvents : public apptest::WholeApp {
protected:
    // Keeps the entries of one service in log order and reduces them to a two-element array of
    // call name and arguments, which is why the tests below index [0] for the name and [1] for the
    // arguments.
    std::vector<json> calls(const std::string& service) const {
        std::vector<json> out;
        for (const auto& entry : platform::ServiceEventLog::read()) {
            if (entry["service"] == service) {
                out.push_back({entry["call"], entry["args"]});
            }
        }
        return out;
    }
    // The match is exact: the argument list must be equal as a whole, so an extra or missing
    // argument counts as not logged. A call without arguments is looked up with an empty array.
    bool logged(const std::string& service, const std::string& call, const json& args) const {
        const auto all = calls(service);
        return std::find(all.begin(), all.end(), json::array({call, args})) != all.end();
    }
    // Returns the file as it stands, without parsing, so a search also covers text outside the
    // fields that calls() picks out.
    static std::string logText() {
        std::ifstream in(platform::ServiceEventLog::path());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Both scopes are built with the fixture object, before SetUp runs, and are destroyed after
    // TearDown, so the desktop services are installed during both. Moving them into the test
    // bodies would leave SetUp with other services.
    platform::ServiceProvider<platform::AnalyticsService>::Scope analyticsScope{
        platform::AnalyticsService::provider(),
        std::static_pointer_cast<platform::AnalyticsService>(std::make_shared<platform::DesktopAnalyticsService>())};
    platform::ServiceProvider<platform::AdService>::Scope adsScope{
        platform::AdService::provider(),
        std::static_pointer_cast<platform::AdService>(std::make_shared<platform::DesktopAdService>())};
};

TEST_F(ServiceEvents, AScreenViewIsLoggedForTheWebTrackerAndTheUsageServiceAndNoKeyIsWritten) {
    loginAs();
    ASSERT_TRUE(waitForScreen(app::ScreenMgr::KEY_WELCOME));
    EXPECT_TRUE(logged("webAnalytics", "trackPageView", {"welcome"}));
    EXPECT_TRUE(logged("usage", "logEvent", {"PageView", {{"page", "welcome"}}}));
    EXPECT_TRUE(logged("usage", "startSession", json::array()));
    EXPECT_TRUE(logged("secondInstallTracker", "trackUpdate", json::array())) << "the device's login id was stored";
    // The first usage call must be the configuration. Its arguments name the keys that were
    // supplied, not their values, which the raw text search below confirms.
    const auto usage = calls("usage");
    ASSERT_FALSE(usage.empty());
    EXPECT_EQ(
        usage.front(),
        json::array(
            {"configure",
             {{{"logging", false}, {"keys", {"flurry_IOSAPIKey", "flurry_AndroidAPIKey"}}, {"appVersion", "1.0.0"}}}}));
    const std::string text = logText();
    for (const char* secret : {"STANDIN-FLURRY-ANDROID-KEY", "standin-chartboost-android-signature",
                               "standin-mat-android-key", "UA-00000000-1"}) {
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    }
}

TEST_F(ServiceEvents, APackBoughtInThePaymentSheetIsLoggedWithItsPriceCurrencyAndProduct) {
    // The preset is copied before its language is changed, so the edit stays in this test's
    // device. Profile and DeviceInfo are dealt with before the login, so the session starts on
    // this device.
    platform::DeviceProfile device = *platform::DeviceProfile::preset("iphone");
    device.language = "en";
    platform::DeviceProfile::setCurrent(device);
    framework::DeviceInfo::resetForTesting();
    standin().setConnectivity(true);
    loginFreshPlayer();
    // An ASSERT that fails inside loginFreshPlayer() leaves just that helper, so the test has to
    // stop itself here.
    ASSERT_FALSE(HasFatalFailure());
    const int before = app->playerInfo()->nbCoins();
    // A lack of plix that asks for the store: the shell's direct purchase opens the sheet.
    app->handleGatewayCommonErrors(
        {{"error", {{"type", "currency"}, {"currency", "coins"}, {"forceInApp", true}, {"inAppId", "packPlix1"}}}});
    // The sheet is waited for rather than expected at once, because the click needs its button to
    // exist.
    ASSERT_TRUE(waitFor([this] { return find("paymentSheet/btnBuy") != nullptr; }));
    click("paymentSheet/btnBuy");
    // The pack is worth exactly 60 coins on top of the balance read before the purchase; the log
    // is read after the coins have arrived.
    ASSERT_TRUE(waitFor([&] { return app->playerInfo()->nbCoins() == before + 60; }, 20000));
    // The purchase goes to the install tracker, with the pack's price in the store's currency.
    const auto tracked = calls("secondInstallTracker");
    const auto bought = std::find_if(tracked.begin(), tracked.end(), [](const json& call) {
        // The order of the conditions matters: the name is tested first, so the first argument is
        // not looked up in a call such as trackUpdate, whose argument array is empty.
        return call[0] == "trackAction" && call[1].is_array() && call[1][0] == "purchase";
    });
    ASSERT_NE(bought, tracked.end());
    // Index [1] is the argument list and the second [1] its second element, the details that
    // follow the word "purchase".
    const json& purchase = (*bought)[1][1];
    EXPECT_EQ(purchase["reference"], "packPlix1");
    // Price and currency are checked for being present and plausible, so the test does not depend
    // on a particular price.
    EXPECT_GT(purchase["revenue"].get<double>(), 0.0);
    EXPECT_FALSE(purchase["currency"].get<std::string>().empty());
}

TEST_F(ServiceEvents, AnInterstitialAndAVideoShowAsPlaceholdersThatTheirCloseButtonsTakeAway) {
    loginAs();
    ASSERT_TRUE(waitForScreen(app::ScreenMgr::KEY_WELCOME));
    int interstitialDone = 0;
    app->showInterstitial("chartboost", [&interstitialDone] { ++interstitialDone; });
    // The placeholder is on the stage as soon as the call returns; the callback is given 100 ms to
    // arrive.
    ASSERT_TRUE(find(platform::AdPlaceholder::NAME));
    advance(100);
    EXPECT_EQ(interstitialDone, 1) << "called back once it shows";
    click(std::string(platform::AdPlaceholder::NAME) + "/" + platform::AdPlaceholder::CLOSE);
    advance(100);
    EXPECT_FALSE(find(platform::AdPlaceholder::NAME));
    EXPECT_EQ(interstitialDone, 1) << "and only once";
    EXPECT_TRUE(logged("interstitials", "show", json::array()));
    EXPECT_TRUE(logged("interstitials", "closed", json::array()));

    // Both platforms get different ids, so the zone found in the log shows which pair was chosen.
    app->setUpVideoAds({{"adcolony_ios_appid", "i"},
                        {"adcolony_ios_zoneid", "iz"},
                        {"adcolony_android_appid", "a"},
                        {"adcolony_android_zoneid", "az"}});
    int videoDone = 0;
    app->showInterstitial("adcolony", [&videoDone] { ++videoDone; });
    ASSERT_TRUE(find(platform::AdPlaceholder::NAME));
    advance(1000);
    EXPECT_EQ(videoDone, 0) << "a video calls back once it has run to its end";
    // For a video the close button counts as its end: the counter goes from 0 to 1 with the click
    // itself, without advancing time, and "finished" is logged with the zone that was played.
    click(std::string(platform::AdPlaceholder::NAME) + "/" + platform::AdPlaceholder::CLOSE);
    EXPECT_EQ(videoDone, 1);
    EXPECT_TRUE(logged("video", "play", {"az"})) << "the Android zone on an Android phone";
    EXPECT_TRUE(logged("video", "finished", {"az"}));
}

} // namespace
