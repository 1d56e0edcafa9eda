/*
 * Checks which embedded picture the app names as its splash for a given device, and how the splash
 * picture behaves from launch until it is gone. The name test changes the device profile and needs
 * no running app. The other tests launch the app, hold on to the splash object and follow its
 * place, opacity and hit area while the login page comes up beneath it.
 */
#include "app/mobile/VandroMobile.h"

#include "app/WholeAppFixture.h"
#include "platform/display/InteractiveObject.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using app::VandroMobile;

TEST(SplashName, TheDevicesScreenPicksTheEmbeddedPicture) {
    // Height and density both count, and so does the platform: 1136 at 326 dpi gives
    // "Default568h2X" on the iPhone preset but "DefaultPortrait" on the Android one.
    const struct {
        const char* preset;
        int height;
        int dpi;
        const char* name;
    } cases[] = {
        {"iphone", 1136, 326, "Default568h2X"},     {"iphone", 1024, 132, "DefaultPortrait"},
        {"iphone", 2048, 264, "DefaultPortrait2X"}, {"iphone", 480, 163, "Default"},
        {"iphone", 960, 326, "Default2X"},          {"android-phone", 1136, 326, "DefaultPortrait"},
    };
    for (const auto& c : cases) {
        auto profile = *platform::DeviceProfile::preset(c.preset);
        profile.screenHeight = c.height;
        profile.dpi = c.dpi;
        platform::DeviceProfile::setCurrent(profile);
        framework::DeviceInfo::resetForTesting();
        EXPECT_EQ(VandroMobile::splashName(), c.name) << c.preset << " " << c.height;
    }
    // The profile is shared by the whole process, so the last row's device must not stay behind
    // for later tests.
    framework::DeviceInfo::resetForTesting();
    platform::DeviceProfile::reload();
}

using SplashScreen = apptest::WholeApp;

TEST_F(SplashScreen, CoversTheScreenAboveTheAppUntilTheLoginPageThenFadesOut) {
    launch();
    auto splash = app->splashscreen();
    ASSERT_TRUE(splash);
    auto& stage = runtime->stage();
    EXPECT_EQ(stage.getChildIndex(splash.get()), stage.numChildren() - 1) << "above the app's layers";
    // An Android phone: the portrait picture scaled to cover the screen (the stage), centred.
    const double width = stage.stageWidth();
    const double height = stage.stageHeight();
    const platform::Rectangle r = splash->getBounds(&stage);
    // The bounds are in stage coordinates. Covering means the left and top edges lie at or before
    // 0 and the right and bottom edges at or past the stage size, with half a pixel allowed for
    // rounding.
    EXPECT_LE(r.x, 0.5);
    EXPECT_LE(r.y, 0.5);
    EXPECT_GE(r.x + r.width, width - 0.5);
    EXPECT_GE(r.y + r.height, height - 0.5);
    EXPECT_NEAR(r.x + r.width / 2, width / 2, 1);
    EXPECT_NEAR(r.y + r.height / 2, height / 2, 1);
    settle();
    ASSERT_EQ(screenKey(), app::ScreenMgr::KEY_LOGIN);
    // Half of the fade should leave an alpha near 0.5; the wide limits absorb the frames that
    // settle() has already used.
    advance(1000);
    EXPECT_GT(splash->alpha(), 0.1);
    EXPECT_LT(splash->alpha(), 0.9) << "half-way through its two-second fade";
    // 1000 + 1200 ms is past the two seconds. The local pointer keeps the picture alive, so its
    // missing parent can still be checked after the app has let go of it.
    advance(1200);
    EXPECT_FALSE(splash->parent());
    EXPECT_FALSE(app->splashscreen());
}

} // namespace

namespace {

TEST_F(SplashScreen, WhileItFadesTheLoginPageTakesThePointer) {
    launch();
    auto splash = app->splashscreen();
    ASSERT_TRUE(splash);
    auto& stage = runtime->stage();
    const platform::Rectangle r = splash->getBounds(&stage);
    auto* picture = dynamic_cast<platform::InteractiveObject*>(splash.get());
    EXPECT_EQ(stage.hitTarget(r.x + r.width / 2, r.y + r.height / 2), picture) << "the picture covers the app";
    settle();
    advance(100);
    ASSERT_TRUE(app->splashscreen()) << "still fading";
    // The same point as before the fade now hits something else although the splash still exists,
    // so a player can use the login page without waiting.
    EXPECT_NE(stage.hitTarget(r.x + r.width / 2, r.y + r.height / 2), picture);
}

} // namespace
