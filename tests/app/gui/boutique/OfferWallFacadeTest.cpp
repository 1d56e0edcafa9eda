// The offer-wall facade over a scripted wall: what it asks the service at its connection and at the app's
// activations, where it holds the display banner, and what reaches its credit callback.

#include "app/ShellFixture.h"

#include "app/bank/FTapjoy.h"
#include "framework/tools/system/DeviceInfo.h"
#include "platform/device/DeviceProfile.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/events/Event.h"
#include "platform/services/OfferWall.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace apptest {
namespace {

using platform::OfferWall;
using Event = OfferWall::Event;
using View = OfferWall::View;

// Records what the facade asks; the test tells what the service would.
class ScriptedWall final : public OfferWall {
public:
    // The key goes into the recorded string, so a test can tell which platform's pair the facade
    // chose. Returning true reports the connection as accepted.
    bool connect(const Keys& keys, const nlohmann::json&) override {
        calls.push_back("connect " + keys.key);
        return true;
    }
    void setUserId(const std::string&) override {}
    void setBannerSize(int width, int height) override {
        calls.push_back("banner size " + std::to_string(width) + "x" + std::to_string(height));
    }
    void setTransition(Transition transition) override {
        calls.push_back(transition == Transition::Expand ? "transition expand" : "transition none");
    }
    void showOffers() override { calls.push_back("wall"); }
    void requestPoints() override { calls.push_back("points"); }
    void requestBanner() override { calls.push_back("banner"); }
    void showFullScreenAd() override { calls.push_back("full screen"); }

    // Plays the service's side by sending a notice through the inherited tell. The defaults fit
    // the plain events: no amount, the wall's own view and no picture.
    void say(Event event, std::int64_t amount = 0, View view = View::Wall,
             std::shared_ptr<platform::BitmapData> banner = nullptr) {
        tell(Notice{event, amount, view, std::move(banner)});
    }
    // Compares whole strings, so "banner" does not match a recorded "banner size 640x100" and the
    // two requests stay apart.
    bool called(const std::string& call) const { return std::count(calls.begin(), calls.end(), call) > 0; }

    std::vector<std::string> calls;
};

// The two pairs differ in their key, the part connect records, so a mix-up between platforms shows
// in the calls.
const OfferWall::Keys kIos{"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d", "Dzz0iosWallSecret001"};
const OfferWall::Keys kAndroid{"1a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d", "Dzz0andWallSecret001"};

class OfferWallFacade : public Shell {
protected:
    // The facade, the installed wall, the device profile and the device details all outlive a
    // fixture object, so each is put back before the shell goes down; a later test would otherwise
    // start on this one's device.
    void TearDown() override {
        app::FTapjoy::resetForTesting();
        platform::OfferWall::provider().reset();
        platform::DeviceProfile::reload();
        framework::DeviceInfo::resetForTesting();
        Shell::TearDown();
    }
    // The facade on a device of that preset and screen width.
    std::shared_ptr<app::FTapjoy> facadeOn(const char* preset, int screenWidth) {
        // Works on a copy, so the changed width does not alter the preset itself. The name must be
        // a known one, since the result is dereferenced unchecked.
        platform::DeviceProfile device = *platform::DeviceProfile::preset(preset);
        device.screenWidth = screenWidth;
        platform::DeviceProfile::setCurrent(device);
        // Comes after the profile is set and before the facade is made, so that no detail kept
        // from an earlier device decides the platform or the banner size.
        framework::DeviceInfo::resetForTesting();
        // Each call makes a new wall with nothing recorded, which lets the tests that loop over
        // devices look at one facade at a time. It must be installed before create, since the
        // facade connects as it is made.
        wall = std::make_shared<ScriptedWall>();
        platform::OfferWall::provider().install(wall);
        // credits is only appended to here, so a test that compares it several times clears it
        // itself. The callback holds this fixture, which is why TearDown has to let the facade go.
        return app::FTapjoy::create(kIos, kAndroid, [this](std::int64_t amount) { credits.push_back(amount); });
    }
    void activate() {
        platform::Event activation(platform::Event::ACTIVATE);
        stage().dispatchEvent(activation);
    }
    static std::shared_ptr<platform::BitmapData> picture(int width, int height) {
        return std::make_shared<platform::BitmapData>(width, height, false, 0xFF336699);
    }

    std::shared_ptr<ScriptedWall> wall;
    std::vector<std::int64_t> credits;
};

// The width limit is inclusive on Android: 640 still gets the 640x100 banner and 639 falls to
// 320x50. On iOS the width plays no part, as 1536 gets 320x50 too.
TEST_F(OfferWallFacade, TheBannerSizeFollowsTheScreensWidthAndThePlatform) {
    const struct {
        const char* preset;
        int screenWidth;
        const char* size;
        bool ios;
    } cases[] = {
        {"android-phone", 1080, "banner size 640x100", false}, {"android-phone", 640, "banner size 640x100", false},
        {"android-phone", 639, "banner size 320x50", false},   {"amazon-tablet", 480, "banner size 320x50", false},
        {"iphone", 640, "banner size 320x50", true},           {"iphone", 1536, "banner size 320x50", true},
    };
    for (const auto& c : cases) {
        const auto facade = facadeOn(c.preset, c.screenWidth);
        EXPECT_TRUE(wall->called(c.size)) << c.preset << " " << c.screenWidth;
        EXPECT_TRUE(wall->called("connect " + (c.ios ? kIos : kAndroid).key)) << c.preset;
        EXPECT_EQ(facade->isAndroid(), !c.ios) << c.preset;
        // The wall expands onto an iOS screen; elsewhere its transition is left as it is.
        EXPECT_EQ(wall->called("transition expand"), c.ios) << c.preset;
        EXPECT_FALSE(wall->called("transition none")) << c.preset;
    }
}

TEST_F(OfferWallFacade, ABannerReplacesTheLastInTheFacadeCentredOnTheScreenAndTheWallTakesItOut) {
    const auto facade = facadeOn("android-phone", 1080);
    wall->say(Event::DisplayBanner, 0, View::Wall, picture(640, 100));
    ASSERT_TRUE(facade->displayAd());
    // Holding the first bitmap keeps it alive after its replacement, so its parent can still be
    // examined below.
    const auto first = facade->displayAd();
    wall->say(Event::DisplayBanner, 0, View::Wall, picture(320, 50));
    ASSERT_EQ(facade->numChildren(), 1);
    EXPECT_NE(facade->displayAd(), first);
    EXPECT_EQ(facade->getChildAt(0), facade->displayAd());
    // With a 1080 screen and a 320 picture the left edge lies at 760 / 2 = 380.
    EXPECT_DOUBLE_EQ(facade->displayAd()->x(), (1080 - 320) / 2.0);
    EXPECT_EQ(first->parent(), nullptr);

    facade->show();
    EXPECT_EQ(facade->numChildren(), 0) << "the wall opens without the banner";
    EXPECT_TRUE(wall->called("wall"));
    facade->show(); // nothing left to take out
    EXPECT_EQ(std::count(wall->calls.begin(), wall->calls.end(), "wall"), 2);
}

TEST_F(OfferWallFacade, AReadyFullScreenAdIsShownAndOnAndroidTakesTheBannerOutFirst) {
    const struct {
        const char* preset;
        int bannerLeft;
    } cases[] = {{"android-phone", 0}, {"iphone", 1}};
    for (const auto& c : cases) {
        const auto facade = facadeOn(c.preset, 640);
        wall->say(Event::DisplayBanner, 0, View::Wall, picture(320, 50));
        ASSERT_EQ(facade->numChildren(), 1);
        EXPECT_DOUBLE_EQ(facade->displayAd()->x(), 160);
        // The notice alone sets off the display: the test asks the facade for nothing between this
        // and the recorded call.
        wall->say(Event::FullScreenAdReady, 0, View::FullScreenAd);
        EXPECT_TRUE(wall->called("full screen")) << c.preset;
        EXPECT_EQ(facade->numChildren(), c.bannerLeft) << c.preset;
        EXPECT_TRUE(credits.empty()) << "being ready credits nothing";
    }
}

TEST_F(OfferWallFacade, EveryViewsClosingCallsBackZeroAndEarnedPointsTheirAmount) {
    // The returned pointer is not kept; the facade lives on without it, since the notices below
    // still reach the callback.
    facadeOn("android-phone", 1080);
    const struct {
        Event event;
        std::int64_t amount;
        View view;
        std::vector<std::int64_t> credited;
    } cases[] = {
        {Event::ViewClosed, 0, View::Wall, {0}},
        {Event::ViewClosed, 0, View::FullScreenAd, {0}},
        {Event::ViewClosed, 0, View::Video, {0}},
        {Event::PointsEarned, 40, View::Wall, {40}},
        // Told for the log only.
        {Event::ViewOpened, 0, View::Wall, {}},
        {Event::ViewClosing, 0, View::Video, {}},
        {Event::PointsBalance, 55, View::Wall, {}},
        {Event::PointsBalanceFailed, 0, View::Wall, {}},
        {Event::VideoStarted, 0, View::Video, {}},
        {Event::VideoCompleted, 0, View::Video, {}},
        {Event::FullScreenAdFailed, 0, View::FullScreenAd, {}},
        {Event::DisplayBannerFailed, 0, View::Wall, {}},
        {Event::WallFailed, 0, View::Wall, {}},
    };
    for (const auto& c : cases) {
        // Without this a row would also see the credits of the rows before it, and those that
        // expect an empty list would fail.
        credits.clear();
        wall->say(c.event, c.amount, c.view);
        EXPECT_EQ(credits, c.credited) << static_cast<int>(c.event) << " " << static_cast<int>(c.view);
    }
}

TEST_F(OfferWallFacade, TheFirstActivationAsksThePointsAndABannerLaterOnesOnlyThePoints) {
    facadeOn("android-phone", 1080);
    EXPECT_FALSE(wall->called("points"));
    EXPECT_FALSE(wall->called("banner"));
    activate();
    EXPECT_EQ(std::count(wall->calls.begin(), wall->calls.end(), "points"), 1);
    EXPECT_EQ(std::count(wall->calls.begin(), wall->calls.end(), "banner"), 1);
    activate();
    activate();
    // Three activations give three point requests, while the banner stays at the one asked by the
    // first.
    EXPECT_EQ(std::count(wall->calls.begin(), wall->calls.end(), "points"), 3);
    EXPECT_EQ(std::count(wall->calls.begin(), wall->calls.end(), "banner"), 1) << "one banner a run";

    // A facade made again asks its own banner at its first activation.
    facadeOn("android-phone", 1080);
    // facadeOn gave a new wall with nothing recorded, so a banner found here can only come from
    // this activation.
    activate();
    EXPECT_TRUE(wall->called("banner"));
}

} // namespace
} // namespace apptest
