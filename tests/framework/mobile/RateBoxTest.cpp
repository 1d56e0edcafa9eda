/*
 * Runs RateBox through counted starts and checks when it asks for the prompt and which page it
 * opens. The fixture gives it a temporary storage folder, a fake clock, a device preset and an
 * opener that records addresses. Settings, the shared store, the device profile and RateBox keep
 * state beyond a single test, so SetUp and TearDown put them back.
 */
#include "framework/mobile/RateBox.h"

#include "framework/mobile/ConfigXMLManager.h"
#include "framework/tools/system/DeviceInfo.h"
#include "platform/core/Settings.h"
#include "platform/device/DeviceProfile.h"
#include "platform/services/RecordingOpener.h"
#include "platform/storage/SharedObject.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using framework::RateBox;

class RateBoxTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/doz-ratebox-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        storage = pattern;
        platform::Settings::instance().set("folders.storage", storage.string());
        config = std::make_unique<framework::ConfigXMLManager>(framework::ConfigXMLManager::builtInDocument());
        loop.makeCurrent();
        use("android-phone");
        // The store is shared within the run: each test starts from none.
        platform::SharedObject::getLocal(kStore)->clear();
    }
    void TearDown() override {
        platform::SharedObject::getLocal(kStore)->clear();
        RateBox::resetForTesting();
        framework::DeviceInfo::resetForTesting();
        platform::DeviceProfile::reload();
        config.reset();
        platform::Settings::instance().erase("folders.storage");
        std::error_code ec;
        std::filesystem::remove_all(storage, ec);
    }
    static void use(const char* preset) {
        platform::DeviceProfile::setCurrent(*platform::DeviceProfile::preset(preset));
        // Reset after the switch, so that nothing read under the previous preset is kept.
        framework::DeviceInfo::resetForTesting();
    }
    // One counted start; whether it asked for the prompt.
    bool start(int step = 3) {
        // The flag is read as soon as init returns, so a prompt counts only if the callback runs
        // inside init.
        bool asked = false;
        RateBox::init("000000000", "com.dozuzezo.app", step, [&asked] { asked = true; });
        return asked;
    }

    static constexpr double kHour = 3600 * 1000;
    // The two ids that start() passes to init, joined without a separator; change them together,
    // or the clears miss the store.
    static constexpr const char* kStore = "000000000com.dozuzezo.app";
    std::filesystem::path storage;
    std::unique_ptr<framework::ConfigXMLManager> config;
    // clock stands before loop, and opener before openerScope, because members are initialised in
    // the order of declaration and the later ones use the earlier.
    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>(1'700'000'000'000);
    platform::Loop loop{clock};
    std::shared_ptr<platform::RecordingOpener> opener = std::make_shared<platform::RecordingOpener>();
    platform::ServiceProvider<platform::Opener>::Scope openerScope{platform::Opener::provider(),
                                                                   std::static_pointer_cast<platform::Opener>(opener)};
};

// Start 3 comes 31 hours after the first and asks; start 6 asks at hour 34, so no second day has
// to pass between two prompts.
TEST_F(RateBoxTest, EveryThirdStartOnceADayHasPassedSinceTheFirst) {
    // Hours since the first start, and whether that start asks.
    const struct {
        double at;
        bool asks;
    } starts[] = {{0, false}, {30, false}, {31, true}, {32, false}, {33, false}, {34, true}};
    for (const auto& s : starts) {
        clock->setNow(s.at * kHour);
        EXPECT_EQ(start(), s.asks) << "start at " << s.at << " h";
    }
}

// A prompt missed at count 3 is not made up at 4 or 5; the next multiple of the step is 6.
TEST_F(RateBoxTest, AThirdStartWithinTheFirstDayWaitsForTheSixth) {
    EXPECT_FALSE(start());
    EXPECT_FALSE(start());
    EXPECT_FALSE(start()) << "within 24 hours";
    clock->setNow(25 * kHour);
    EXPECT_FALSE(start());
    EXPECT_FALSE(start());
    EXPECT_TRUE(start());
}

TEST_F(RateBoxTest, NoStepOrNoIdsNeverAsks) {
    clock->setNow(48 * kHour);
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(start(0));
    }
    bool asked = false;
    for (int i = 0; i < 6; ++i) {
        RateBox::init("", "com.dozuzezo.app", 3, [&asked] { asked = true; });
    }
    EXPECT_FALSE(asked);
}

TEST_F(RateBoxTest, RatingSilencesThisVersionAndNeverSilencesForGood) {
    start();
    clock->setNow(48 * kHour);
    start();
    RateBox::openRatePage();
    EXPECT_EQ(opener->opened(), (std::vector<std::string>{"market://details?id=com.dozuzezo.app&reviewId=0"}));
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(start()) << "rated from this version";
    }
    // Another version may ask again.
    auto store = platform::SharedObject::getLocal(RateBox::storeName());
    ASSERT_TRUE(store);
    const std::string version = framework::ConfigXMLManager::getOption(framework::ConfigXMLManager::VERSION_NUMBER);
    // Rating left a mark under NEVER_REMIND plus the version number; without it this version looks
    // like one that was not rated yet.
    store->data().erase(std::string(RateBox::NEVER_REMIND) + version);
    bool again = false;
    // Any three starts in a row include a multiple of 3, so it does not matter whether the
    // silenced starts were counted.
    for (int i = 0; i < 3; ++i) {
        again = again || start();
    }
    EXPECT_TRUE(again);
    RateBox::neverRemind();
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(start());
    }
}

TEST_F(RateBoxTest, TheRatingPageOfEachStoreAndNoneElsewhere) {
    start();
    // start() above has handed over the ids; which page opens then depends on the preset, and the
    // simulator adds no address to the list.
    use("iphone");
    RateBox::openRatePage();
    use("simulator");
    RateBox::openRatePage();
    EXPECT_EQ(opener->opened(),
              (std::vector<std::string>{
                  "https://itunes.apple.com/WebObjects/MZStore.woa/wa/"
                  "viewContentsUserReviews?onlyLatestVersion=false&type=Purple+Software&id=000000000"}));
}

} // namespace
