/*
 * Checks what the Analytic facade passes on to the analytics and ad services, and when it calls
 * back. Scopes install recording doubles as the services, tests call the facade obtained from gI,
 * and the recorded calls are compared as traces or argument lists. The device profile must be set
 * before the facade gets its keys, because the platform decides which keys are used and whether it
 * is set up at all. Ad outcomes are scripted with a delay and arrive as the fake clock advances.
 */
#include "framework/analytics/Analytic.h"

#include "framework/mobile/AdColony.h"
#include "framework/tools/system/DeviceInfo.h"
#include "platform/device/DeviceProfile.h"
#include "platform/services/RecordingAdService.h"
#include "platform/services/RecordingAnalyticsService.h"
#include "platform/storage/SharedObject.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using framework::Analytic;
using nlohmann::json;

// The facade over recording doubles of the device's analytics and ad packages, on a fake clock.
class AnalyticTest : public testing::Test {
protected:
    // Facade and device state outlive a test, so both are reset before the profile is chosen. The
    // facade is first asked for inside the test, when the profile is already in place.
    void SetUp() override {
        Analytic::resetForTesting();
        framework::DeviceInfo::resetForTesting();
        platform::DeviceProfile::setCurrent(*platform::DeviceProfile::preset(preset));
    }
    void TearDown() override {
        Analytic::resetForTesting();
        framework::DeviceInfo::resetForTesting();
        platform::DeviceProfile::reload();
    }
    // The two platforms have different values, so a trace shows which pair was picked.
    static json keys() {
        return {{"chartBoost_IOSappID", "ios-app"},
                {"chartBoost_IOSsignature", "ios-sig"},
                {"chartBoost_AndroidappID", "android-app"},
                {"chartBoost_Androidsignature", "android-sig"},
                {"analytics_account", "UA-1"}};
    }

    const char* preset = "android-phone";
    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>();
    platform::Loop loop{clock};
    std::shared_ptr<platform::RecordingAnalyticsService> analytics =
        std::make_shared<platform::RecordingAnalyticsService>();
    std::shared_ptr<platform::RecordingAdService> ads = std::make_shared<platform::RecordingAdService>();
    // The scopes are declared after the doubles they install and are therefore destroyed before
    // them.
    platform::ServiceProvider<platform::AnalyticsService>::Scope analyticsScope{
        platform::AnalyticsService::provider(), std::static_pointer_cast<platform::AnalyticsService>(analytics)};
    platform::ServiceProvider<platform::AdService>::Scope adsScope{platform::AdService::provider(),
                                                                   std::static_pointer_cast<platform::AdService>(ads)};
};

TEST_F(AnalyticTest, NothingIsReportedBeforeTheKeysCameAndAnInterstitialCallsBackAtOnce) {
    auto inert = Analytic::gI();
    EXPECT_FALSE(inert->configured());
    inert->start_session();
    inert->trackPageView("welcome");
    inert->logEvent("win");
    inert->setUserInfo({{"jid", "7"}});
    int called = 0;
    // The callback runs even though no ad can be shown, so a caller that waits for it to go on is
    // not left hanging.
    inert->showInterstitial([&called] { ++called; });
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(analytics->calls().calls().empty());
    EXPECT_TRUE(ads->calls().calls().empty());
    // Without keys it stays unconfigured: a later call with the keys sets it up.
    EXPECT_FALSE(Analytic::gI()->configured());
    // The first calls made without keys do not fix the facade in its inert state.
    EXPECT_TRUE(Analytic::gI(keys())->configured());
}

TEST_F(AnalyticTest, TheKeysSetThePackagesUpForTheDevicesPlatformAsAnInstallOrAnUpdate) {
    auto store = platform::SharedObject::getLocal(Analytic::STORE_NAME);
    ASSERT_TRUE(store);
    // A stored device login marks a player who was here before, so configure gets true for an
    // update. It has to be written before the keys arrive.
    store->data()[Analytic::UUID2] = "device-login";
    auto facade = Analytic::gI(keys());
    EXPECT_EQ(Analytic::gI(), facade);
    EXPECT_EQ(analytics->calls().trace(), "configure(" + keys().dump() + ",true)");
    // The Android pair is chosen, and a first interstitial is requested right away, so that one
    // can be ready when it is wanted.
    EXPECT_EQ(ads->calls().trace(), "configureInterstitials(android-app,android-sig) cacheInterstitial()");
    store->data().erase(Analytic::UUID2);
    // A configured facade is kept by gI, so it must be dropped for the keys to be handled a second
    // time.
    Analytic::resetForTesting();
    analytics->calls().clear();
    Analytic::gI(keys());
    EXPECT_EQ(analytics->calls().last("configure")->args[1], false) << "no device login yet: an install";
}

TEST_F(AnalyticTest, EventsGoToEachPackageWithTheirDefaults) {
    auto facade = Analytic::gI(keys());
    analytics->calls().clear();
    // The category falls back to the event name. A value of 0 is passed on, while -1 is sent as
    // null just like a missing value. With hideToMAT present, even as false, the event is kept
    // from the second tracker.
    const struct {
        json properties;
        const char* category;
        json value;
        bool toSecondTracker;
    } cases[] = {
        {nullptr, "win", nullptr, true},
        {{{"value", 0}}, "win", 0.0, true},
        {{{"value", 12}, {"category", "duel"}}, "duel", 12.0, true},
        {{{"value", -1}}, "win", nullptr, true},
        {{{"hideToMAT", false}}, "win", nullptr, false},
    };
    for (const auto& c : cases) {
        analytics->calls().clear();
        facade->logEvent("win", c.properties);
        const auto* usage = analytics->calls().last("logEvent");
        const auto* web = analytics->calls().last("trackEvent");
        // last gives a pointer, so both are checked before their arguments are read.
        ASSERT_TRUE(usage && web) << c.properties.dump();
        EXPECT_EQ(usage->args[1], c.properties);
        EXPECT_EQ(usage->args[2], c.toSecondTracker) << c.properties.dump();
        EXPECT_EQ(web->args, json::array({c.category, "win", c.value})) << c.properties.dump();
    }
    analytics->calls().clear();
    // The fractional age 31.7 is cut to 31. The text "old" holds no number, so that call leaves no
    // trace, although its gender is valid.
    facade->setUserInfo({{"jid", 42}, {"age", 31.7}, {"gender", "f"}});
    facade->setUserInfo({{"age", "27"}, {"gender", "m"}});
    facade->setUserInfo({{"age", "old"}, {"gender", "m"}});
    facade->trackPageView("welcome");
    facade->stop_session();
    EXPECT_EQ(analytics->calls().trace(),
              "setUserId(42) setUserAgeAndGender(31,f) setUserAgeAndGender(27,m) trackPageView(welcome) stopSession()")
        << "an age as text is taken as its number, one that is none is not";
}

TEST_F(AnalyticTest, ACachedInterstitialCallsBackOnceAtItsFirstOutcome) {
    auto facade = Analytic::gI(keys());
    // Removes the calls made during set-up, including the first cacheInterstitial, so the counts
    // below start from zero.
    ads->calls().clear();
    int first = 0;
    int second = 0;
    // Nothing cached: at once, and one more is asked for.
    facade->showInterstitial([&first] { ++first; });
    EXPECT_EQ(first, 1);
    EXPECT_EQ(ads->calls().trace(), "cacheInterstitial()");

    ads->cached = true;
    // The outcome is scripted before the ad is shown and arrives 500 later on the fake clock.
    ads->script().push("showInterstitial", platform::ServiceOutcome::success("closed", 500));
    facade->showInterstitial([&second] { ++second; });
    EXPECT_EQ(second, 0) << "not before the ad reports";
    loop.advance(500);
    EXPECT_EQ(second, 1);
    // One request came from the failed attempt above and one from this showing.
    EXPECT_EQ(ads->calls().count("cacheInterstitial"), 2u) << "the next one is cached as this one shows";
}

TEST_F(AnalyticTest, TheSimulatorNeverSetsTheFacadeUp) {
    auto profile = *platform::DeviceProfile::preset("simulator");
    platform::DeviceProfile::setCurrent(profile);
    // SetUp already chose the phone, so DeviceInfo is reset again to make it look at the simulator
    // profile.
    framework::DeviceInfo::resetForTesting();
    ASSERT_TRUE(framework::DeviceInfo::isAirSimulator());
    EXPECT_FALSE(Analytic::gI(keys())->configured());
    EXPECT_TRUE(analytics->calls().calls().empty());
}

TEST_F(AnalyticTest, AVideoCallsBackWhenItHasFinishedOrAtOnceWithoutOne) {
    // The class takes the keys of both platforms and sets up only the pair of the current device,
    // here the Android one.
    auto video = std::make_shared<framework::AdColony>("ios-app", "ios-zone", "android-app", "android-zone");
    EXPECT_EQ(video->zone(), "android-zone");
    EXPECT_EQ(ads->calls().trace(), "configureVideo(android-app,android-zone)");
    int calledBack = 0;
    video->showVideo([&calledBack] { ++calledBack; });
    EXPECT_EQ(calledBack, 1) << "no video available";

    ads->available = true;
    // The two requests get different lengths, 30000 and 40000, so both outcomes fall within the
    // single advance below.
    ads->script().push("playVideo", platform::ServiceOutcome::success(nullptr, 30000));
    int dropped = 0;
    video->showVideo([&dropped] { ++dropped; });
    // A second request keeps only its own callback.
    ads->script().push("playVideo", platform::ServiceOutcome::success(nullptr, 40000));
    video->showVideo([&calledBack] { ++calledBack; });
    loop.advance(40000);
    EXPECT_EQ(dropped, 0);
    // One call came at once when no video was available and one from the last request. The outcome
    // of the replaced request neither runs its old callback nor runs the new one a second time.
    EXPECT_EQ(calledBack, 2);
}

} // namespace
