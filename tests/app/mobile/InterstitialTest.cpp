/*
 * Checks that the caller's continuation runs once for each interstitial asked for: at once when
 * there is no ad to wait for, otherwise when the ad has ended. The ad service is recorded, its
 * outcomes are scripted with a delay, and the fake clock decides when they arrive.
 */
#include "app/mobile/VandroMobile.h"

#include "app/WholeAppFixture.h"
#include "framework/analytics/Analytic.h"
#include "framework/mobile/AdColony.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;
using platform::ServiceOutcome;

using Interstitials = apptest::WholeApp;

TEST_F(Interstitials, EachTypeGoesToItsNetworkAndTheCallerGoesOnAfterIt) {
    launch();
    settle();
    ASSERT_TRUE(framework::Analytic::gI()->configured()) << "set up from the stand-in's keys";
    int goneOn = 0;
    auto next = [&goneOn] { ++goneOn; };
    // No video facade yet, or a type of no network: at once.
    app->showInterstitial("adcolony", next);
    app->showInterstitial("banner", next);
    EXPECT_EQ(goneOn, 2);

    // An interstitial cached: once it has been shown.
    ads->cached = true;
    // The scripted outcome arrives 300 ms later on the fake clock, so the count stays at 2 until
    // the clock has moved that far.
    ads->script().push("showInterstitial", ServiceOutcome::success("shown", 300));
    app->showInterstitial("chartboost", next);
    EXPECT_EQ(goneOn, 2);
    advance(300);
    EXPECT_EQ(goneOn, 3);

    // The URL table names the video service only through its iOS id.
    app->setUpVideoAds({{"adcolony_android_appid", "a"}, {"adcolony_android_zoneid", "az"}});
    EXPECT_FALSE(app->adColony());
    app->setUpVideoAds({{"adcolony_ios_appid", "i"},
                        {"adcolony_ios_zoneid", "iz"},
                        {"adcolony_android_appid", "a"},
                        {"adcolony_android_zoneid", "az"}});
    ASSERT_TRUE(app->adColony());
    ads->available = true;
    ads->script().push("playVideo", ServiceOutcome::success(nullptr, 15000));
    app->showInterstitial("adcolony", next);
    // 14000 ms is short of the scripted 15000 and the further 1000 reaches it exactly, which ties
    // the continuation to the end of the video.
    advance(14000);
    EXPECT_EQ(goneOn, 3) << "not before the video has finished";
    advance(1000);
    EXPECT_EQ(goneOn, 4);
    ASSERT_TRUE(ads->calls().last("playVideo"));
    EXPECT_EQ(ads->calls().last("playVideo")->args, json::array({"az"})) << "the Android zone on an Android phone";
}

} // namespace
