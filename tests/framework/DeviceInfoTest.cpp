/*
 * Turns device profiles into the answers that the rest of the program asks for: kind of device,
 * phone or not, HD screen, simulator, Amazon build, language and version parts. A profile holds
 * raw facts and is current for the whole process; DeviceInfo derives its answers from it and keeps
 * several of them after the first read. A test that switches profiles therefore resets DeviceInfo
 * as well, unless it means to show what is kept. Build properties come from a reader that finishes
 * on a later loop turn, or at once when there is no loop. Warnings are checked through a log sink
 * that records each text.
 */
#include "framework/tools/system/DeviceInfo.h"
#include "framework/events/ListenerMgr.h"
#include "framework/tools/system/SWFTools.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/device/DeviceProfile.h"
#include "platform/device/DevicePropertyReader.h"
#include "platform/display/Stage.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using framework::DeviceInfo;
using framework::SWFTools;
using platform::DeviceProfile;

class DeviceInfoTest : public testing::Test {
protected:
    void SetUp() override {
        DeviceInfo::resetForTesting();
        // The sink captures the fixture itself, so it may not outlive the test.
        platform::Log::setSink([this](platform::Log::Level, std::string_view text) { traces.emplace_back(text); });
    }
    void TearDown() override {
        DeviceInfo::resetForTesting();
        DeviceProfile::reload();
        platform::Settings::instance().clear();
        // Releases the sink that still points at this fixture before the fixture is destroyed.
        platform::Log::setSink({});
    }
    static DeviceProfile profile(std::string version, std::string os, int w, int h, double dpi) {
        DeviceProfile p = DeviceProfile::machine();
        p.version = std::move(version);
        p.os = std::move(os);
        p.screenWidth = w;
        p.screenHeight = h;
        p.dpi = dpi;
        return p;
    }
    // Makes a profile current with no derived facts left over. Without the reset, answers fixed at
    // an earlier read, such as the language, would still describe the previous profile.
    static void use(DeviceProfile p) {
        DeviceInfo::resetForTesting();
        DeviceProfile::setCurrent(std::move(p));
    }
    // Looks for a part of a text in what was logged since the set-up or the last clearing of the
    // traces.
    bool traced(const std::string& part) const {
        for (const auto& t : traces) {
            if (t.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::vector<std::string> traces;
};

// One row of the table below. The five flags are given by position there, so their order here
// matters: computer, portable, phone, HD, simulator.
struct KindCase {
    const char* label;
    DeviceProfile profile;
    std::string device;
    bool computer;
    bool portable;
    bool phone;
    bool hd;
    bool simulator;
};

// Starts from the machine's own profile and replaces five facts; the others, such as the locale,
// still depend on the host.
DeviceProfile make(const char* version, const char* os, int w, int h, double dpi) {
    DeviceProfile p = DeviceProfile::machine();
    p.version = version;
    p.os = os;
    p.screenWidth = w;
    p.screenHeight = h;
    p.dpi = dpi;
    return p;
}

// The name must be a known preset, since the optional is dereferenced unchecked.
DeviceProfile presetNamed(const char* name) {
    return *DeviceProfile::preset(name);
}

// The three-letter code of the version string picks the platform, and for WIN and MAC the OS text
// decides further. "Windows SmartPhone 7" and "Windows Mobile 6.5" give a mobile device while
// "Windows 7" gives a computer, and a MAC code with "iPhone" in the OS text counts as iOS.
TEST_F(DeviceInfoTest, EveryProfileGivesItsKindScreenClassAndSimulatorAnswer) {
    // The last rows sit on the limits. HD needs a density above 260, so 260 fails and 261 passes.
    // A portable device is a phone up to a diagonal of 5 inches: 300 by 400 pixels at density 100
    // is 500 / 100 = 5.0 and passes, while 301 by 401 gives about 5.01 and fails. The rules are
    // separate: 1536 by 2048 at 264 measures about 9.7 inches, so it is HD but no phone.
    const std::vector<KindCase> cases = {
        {"this machine", DeviceProfile::machine(), DeviceInfo::COMPUTER_LINUX_DEVICE, true, false, false, false, false},
        {"android phone", presetNamed("android-phone"), DeviceInfo::ANDROID_DEVICE, false, true, true, true, false},
        {"amazon tablet", presetNamed("amazon-tablet"), DeviceInfo::ANDROID_DEVICE, false, true, false, false, false},
        {"iphone", presetNamed("iphone"), DeviceInfo::IOS_DEVICE, false, true, true, true, false},
        {"desktop simulator", presetNamed("simulator"), DeviceInfo::COMPUTER_MAC_DEVICE, true, false, false, false,
         true},
        {"windows phone", make("WIN 20,0,0,0", "Windows SmartPhone 7", 480, 800, 250), DeviceInfo::WIN_MOBILE_DEVICE,
         false, true, true, false, false},
        {"windows mobile", make("WIN 20,0,0,0", "Windows Mobile 6.5", 480, 800, 250), DeviceInfo::WIN_MOBILE_DEVICE,
         false, true, true, false, false},
        {"windows desktop", make("WIN 20,0,0,0", "Windows 7", 1920, 1080, 96), DeviceInfo::COMPUTER_WIN_DEVICE, true,
         false, false, false, true},
        {"iOS on a MAC code", make("MAC 20,0,0,0", "iPhone iPad OS", 1536, 2048, 264), DeviceInfo::IOS_DEVICE, false,
         true, false, true, false},
        {"linux", make("LNX 20,0,0,0", "Linux 6.1", 1920, 1080, 96), DeviceInfo::COMPUTER_LINUX_DEVICE, true, false,
         false, false, false},
        {"iPhone 4 screen", make("IOS 20,0,0,0", "iPhone OS 6.0", 640, 960, 326), DeviceInfo::IOS_DEVICE, false, true,
         true, true, false},
        {"iPad 2 screen", make("IOS 20,0,0,0", "iPhone OS 6.0", 768, 1024, 132), DeviceInfo::IOS_DEVICE, false, true,
         false, false, false},
        {"iOS simulator", make("IOS 20,0,0,0", "iPhone OS 6.0 x86_64", 768, 1024, 132), DeviceInfo::IOS_DEVICE, false,
         true, false, false, true},
        {"density 260", make("AND 20,0,0,0", "Linux", 768, 1024, 260), DeviceInfo::ANDROID_DEVICE, false, true, true,
         false, false},
        {"density 259", make("AND 20,0,0,0", "Linux", 768, 1024, 259), DeviceInfo::ANDROID_DEVICE, false, true, true,
         false, false},
        {"density 261", make("AND 20,0,0,0", "Linux", 768, 1024, 261), DeviceInfo::ANDROID_DEVICE, false, true, true,
         true, false},
        {"diagonal 5.0", make("AND 20,0,0,0", "Linux", 300, 400, 100), DeviceInfo::ANDROID_DEVICE, false, true, true,
         false, false},
        {"diagonal 5.01", make("AND 20,0,0,0", "Linux", 301, 401, 100), DeviceInfo::ANDROID_DEVICE, false, true, false,
         false, false},
    };
    for (const KindCase& c : cases) {
        // Names the row in a failure message, as all rows share the same six checks.
        SCOPED_TRACE(c.label);
        use(c.profile);
        EXPECT_EQ(DeviceInfo::device(), c.device);
        EXPECT_EQ(DeviceInfo::isComputer(), c.computer);
        EXPECT_EQ(DeviceInfo::isPortableDevice(), c.portable);
        EXPECT_EQ(DeviceInfo::isPhone(), c.phone);
        EXPECT_EQ(DeviceInfo::isHDScreen(), c.hd);
        EXPECT_EQ(DeviceInfo::isAirSimulator(), c.simulator);
    }
}

TEST_F(DeviceInfoTest, AnUnknownPlatformLeavesTheKindUnsetAndWarnsAtEveryRead) {
    // An unknown platform code, a MAC code whose OS text fits neither a Mac nor an iOS device, and
    // a profile with no texts at all.
    const std::vector<std::pair<DeviceProfile, std::string>> cases = {
        {make("XYZ 1,0,0,0", "Plan 9", 800, 600, 96), "Unknown device version type XYZ"},
        {make("MAC 20,0,0,0", "Darwin", 800, 600, 96), "Unknown device OS on MAC player type Darwin"},
        {make("", "", 0, 0, 0), "Unknown device version type "},
    };
    for (const auto& [p, warning] : cases) {
        SCOPED_TRACE(warning);
        use(p);
        // The warning expected in the last case is a prefix of the one in the first, so a leftover
        // trace could satisfy the check below.
        traces.clear();
        EXPECT_EQ(DeviceInfo::device(), "");
        EXPECT_FALSE(DeviceInfo::isComputer());
        EXPECT_FALSE(DeviceInfo::isPortableDevice());
        EXPECT_TRUE(traced("WARNING : DeviceInfo::get device : " + warning));
        // An unset kind is not kept as an answer, so a second read must detect, and warn, once
        // more.
        std::size_t before = traces.size();
        DeviceInfo::device();
        EXPECT_GT(traces.size(), before); // the detection ran again
    }
}

TEST_F(DeviceInfoTest, TheAmazonFlagComesWithTheBuildPropertiesOnALaterTurn) {
    // With a current loop the property reader delivers its result on a later turn; the fake clock
    // lets the test decide when that turn comes.
    platform::Loop loop(std::make_shared<platform::FakeClock>());
    loop.makeCurrent();
    use(presetNamed("amazon-tablet"));
    // This read starts the detection, and with it the reading of the build properties.
    EXPECT_EQ(DeviceInfo::device(), DeviceInfo::ANDROID_DEVICE);
    // Until the properties arrive the flag is false even on an Amazon device, so an early caller
    // gets the same answer as on any other Android device.
    EXPECT_FALSE(DeviceInfo::isAmazon());
    EXPECT_TRUE(DeviceInfo::deviceProperties().empty());

    // Runs the waiting delivery, which fills the map and sets the flag.
    loop.advance(1);
    EXPECT_TRUE(DeviceInfo::isAmazon());
    // Bound as a reference, because the write further down has to reach the shared map and not a
    // copy.
    auto& props = DeviceInfo::deviceProperties();
    EXPECT_EQ(props.size(), 15u);
    EXPECT_EQ(props["PRODUCT_MANUFACTURER"], "Amazon");
    EXPECT_EQ(props["OS_NAME"], "Android");
    EXPECT_EQ(props["OS_VERSION"], "4.0.3");
    EXPECT_EQ(props["PRODUCT_MODEL"], "Tablet 7");
    EXPECT_EQ(props["LCD_DENSITY"], "213");
    EXPECT_TRUE(traced("PRODUCT_MANUFACTURER - Amazon"));
    // The listener is gone and callers may write into the map itself.
    EXPECT_EQ(framework::ListenerMgr::gI().toString(), "ListenerMgr_nogroup has 0 listeners left.");
    props["OS_NAME"] = "Amazon";
    EXPECT_EQ(DeviceInfo::deviceProperties()["OS_NAME"], "Amazon");
}

TEST_F(DeviceInfoTest, OnlyTheExactManufacturerAmazonCounts) {
    // The comparison is exact and depends on case, so "amazon" and "Amazon Inc" both fail.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"Amazon", true}, {"amazon", false}, {"AMAZON", false}, {"Amazon Inc", false}, {"Generic", false}, {"", false}};
    for (const auto& [maker, amazon] : cases) {
        SCOPED_TRACE(maker);
        DeviceProfile p = presetNamed("android-phone");
        // The properties are lines of key=value; the model line shows that the text was parsed
        // even when the maker does not match.
        p.buildProp = "ro.product.manufacturer=" + maker + "\nro.product.model=M\n";
        use(p);
        // Without a loop the reader completes at once, inside the detection.
        EXPECT_EQ(DeviceInfo::device(), DeviceInfo::ANDROID_DEVICE);
        EXPECT_EQ(DeviceInfo::isAmazon(), amazon);
        EXPECT_EQ(DeviceInfo::deviceProperties()["PRODUCT_MODEL"], "M");
    }
}

TEST_F(DeviceInfoTest, BuildPropertiesFromAFileOrNone) {
    auto path = std::filesystem::temp_directory_path() / ("fw6-build-" + std::to_string(::getpid()) + ".prop");
    {
        std::ofstream out(path);
        // Blanks around key and value and the carriage return are trimmed. The comment line, the
        // line without an equals sign and the line without a key are passed over, and the entries
        // after them are still read.
        out << "# comment\n  ro.product.manufacturer = Amazon \r\nbroken "
               "line\n=novalue\nro.build.version.release=5.1\n";
    }
    DeviceProfile p = presetNamed("android-phone");
    // Empties the inline text so that the file is the only source of properties.
    p.buildProp.clear();
    p.buildPropFile = path.string();
    use(p);
    EXPECT_EQ(DeviceInfo::device(), DeviceInfo::ANDROID_DEVICE);
    EXPECT_TRUE(DeviceInfo::isAmazon());
    EXPECT_EQ(DeviceInfo::deviceProperties()["OS_VERSION"], "5.1");
    // The file names no model, so this reads as the empty text.
    EXPECT_EQ(DeviceInfo::deviceProperties()["PRODUCT_MODEL"], "");
    // Deleted at this point because the second half uses the same path as a file that cannot be
    // read.
    std::filesystem::remove(path);

    // A file that cannot be read never completes the parse: no Amazon flag, an empty map.
    p.buildPropFile = path.string();
    use(p);
    EXPECT_EQ(DeviceInfo::device(), DeviceInfo::ANDROID_DEVICE);
    EXPECT_FALSE(DeviceInfo::isAmazon());
    EXPECT_TRUE(DeviceInfo::deviceProperties().empty());
}

TEST_F(DeviceInfoTest, ThePhoneFlagOnlyTurnsTrue) {
    use(presetNamed("amazon-tablet")); // 7 inches
    EXPECT_FALSE(DeviceInfo::isPhone());
    // A small stage at this density measures under 5 inches.
    auto small = std::make_shared<platform::Stage>(480, 800);
    // Measures the phone rule again with the size of the stage in place of the profile's screen.
    DeviceInfo::init(small);
    EXPECT_TRUE(DeviceInfo::isPhone());
    auto large = std::make_shared<platform::Stage>(1200, 1920);
    // This stage has more than twice the diagonal of the small one, yet init can only raise the
    // flag and never lowers it.
    DeviceInfo::init(large);
    EXPECT_TRUE(DeviceInfo::isPhone());
}

TEST_F(DeviceInfoTest, AnHDValueWrittenBeforeTheDetectionIsOverwrittenAndOneWrittenAfterStays) {
    use(presetNamed("iphone"));
    // No detection has run yet. The read on the next line triggers it, and the value found for
    // this preset replaces the one written here.
    DeviceInfo::setHDScreen(false);
    EXPECT_TRUE(DeviceInfo::isHDScreen());
    // The same write now comes after the detection, so nothing overwrites it.
    DeviceInfo::setHDScreen(false);
    EXPECT_FALSE(DeviceInfo::isHDScreen());
}

TEST_F(DeviceInfoTest, TheSimulatorAnswerIsComputedAtEveryRead) {
    use(DeviceProfile::machine());
    // Has no lasting effect, because the read works the answer out again from the profile.
    DeviceInfo::setAirSimulator(true);
    EXPECT_FALSE(DeviceInfo::isAirSimulator());
    // The OS text alone decides here: "Windows 7", a Mac OS of version 10, or "x86_64" in the text
    // means a simulator, while "Mac OS 11.2" and "Windows 8" do not.
    const std::vector<std::pair<std::string, bool>> texts = {{"Windows 7", true},
                                                             {"Mac OS 10.6.8", true},
                                                             {"Mac OS 10", true},
                                                             {"Mac OS 11.2", false},
                                                             {"iPhone OS 6.0 x86_64", true},
                                                             {"iPhone OS 6.0", false},
                                                             {"Windows 8", false},
                                                             {"", false}};
    for (const auto& [os, simulator] : texts) {
        DeviceProfile p = DeviceProfile::machine();
        p.os = os;
        // DeviceInfo is deliberately not reset between the texts: a kept answer would fail at the
        // first change from true to false.
        DeviceProfile::setCurrent(p);
        EXPECT_EQ(DeviceInfo::isAirSimulator(), simulator) << os;
    }
    // The profile may force the answer.
    DeviceProfile forced = DeviceProfile::machine();
    // Wins over the OS text, which gave false for this same machine profile at the start of the
    // test.
    forced.simulator = true;
    DeviceProfile::setCurrent(forced);
    EXPECT_TRUE(DeviceInfo::isAirSimulator());
}

TEST_F(DeviceInfoTest, TheDeviceLanguageIsMappedOnceFromThePlatformLocale) {
    // Most codes pass through, while "en" becomes "us" and "ko" becomes "kr", and Chinese is split
    // by region. A locale without a mapping, such as "ja", and an empty one fall back to "us".
    const std::vector<std::pair<std::string, std::string>> cases = {{"fr", "fr"},    {"de", "de"},    {"en", "us"},
                                                                    {"zh-CN", "cn"}, {"zh-TW", "tw"}, {"ko", "kr"},
                                                                    {"pt", "pt"},    {"ja", "us"},    {"", "us"}};
    for (const auto& [locale, language] : cases) {
        DeviceProfile p = DeviceProfile::machine();
        p.language = locale;
        use(p);
        EXPECT_EQ(DeviceInfo::deviceLanguage(), language) << locale;
    }
    DeviceProfile p = DeviceProfile::machine();
    p.language = "it";
    // Sets the profile without resetting DeviceInfo, so the "us" from the last case, the empty
    // locale, has to stay.
    DeviceProfile::setCurrent(p);
    EXPECT_EQ(DeviceInfo::deviceLanguage(), "us"); // fixed at the first read
}

TEST_F(DeviceInfoTest, LanguageMapsBothWays) {
    // Each row holds the locale, the fallback and the expected language. The match depends on
    // case, so "FR" is unknown and gives "us".
    const std::vector<std::tuple<std::string, std::string, std::string>> toApp = {
        {"fr", "", "fr"}, {"de", "", "de"},    {"it", "", "it"},    {"pt", "", "pt"}, {"tr", "", "tr"},
        {"es", "", "es"}, {"zh-CN", "", "cn"}, {"zh-TW", "", "tw"}, {"ko", "", "kr"}, {"en", "", "us"},
        {"ja", "", "us"}, {"ja", "fr", "fr"},  {"FR", "", "us"}};
    for (const auto& [locale, fallback, language] : toApp) {
        // An empty fallback in the table selects the one-argument call, which tests the default;
        // it is not passed on as a fallback.
        std::string got = fallback.empty() ? SWFTools::mapFlashLocaleToZumrakLanguage(locale)
                                           : SWFTools::mapFlashLocaleToZumrakLanguage(locale, fallback);
        EXPECT_EQ(got, language) << locale;
    }
    // Not an exact inverse of the first map: both "pt" and "br" lead to "pt", and an unknown or
    // empty language gives "en".
    const std::vector<std::pair<std::string, std::string>> toLocale = {
        {"fr", "fr"},    {"de", "de"}, {"it", "it"}, {"pt", "pt"}, {"tr", "tr"}, {"es", "es"}, {"cn", "zh-CN"},
        {"tw", "zh-TW"}, {"br", "pt"}, {"kr", "ko"}, {"us", "en"}, {"xx", "en"}, {"", "en"}};
    for (const auto& [language, locale] : toLocale) {
        EXPECT_EQ(SWFTools::mapZumrakLanguageToFlashLocale(language), locale) << language;
    }
}

TEST_F(DeviceInfoTest, VersionStringParts) {
    struct Case {
        std::string version;
        std::string platform;
        int major, minor, build, internal;
    };
    // Missing or unreadable parts count as 0, and leading digits are enough. "WIN x,12b,,4" gives
    // 0 for "x", 12 for "12b", 0 for the empty part and then 4. A number that is too large stops
    // at 2147483647 instead of wrapping, and a fifth part is ignored.
    const std::vector<Case> cases = {{"IOS 3,7,0,179", "IOS", 3, 7, 0, 179},
                                     {"IOS 3,7,0", "IOS", 3, 7, 0, 0},
                                     {"AND 11,2,202,235", "AND", 11, 2, 202, 235},
                                     {"WIN x,12b,,4", "WIN", 0, 12, 0, 4},
                                     {"LNX", "LNX", 0, 0, 0, 0},
                                     {"", "", 0, 0, 0, 0},
                                     {"MAC 99999999999,1,2,3,4", "MAC", 2147483647, 1, 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        DeviceProfile p = DeviceProfile::machine();
        p.version = c.version;
        use(p);
        EXPECT_EQ(SWFTools::playerPlatform(), c.platform);
        EXPECT_EQ(SWFTools::playerMajorVersion(), c.major);
        EXPECT_EQ(SWFTools::playerMinorVersion(), c.minor);
        EXPECT_EQ(SWFTools::playerBuildNumber(), c.build);
        EXPECT_EQ(SWFTools::playerInternalBuildNumber(), c.internal);
    }
}

// The class is used through its static members only, so its constructor throws.
TEST_F(DeviceInfoTest, ConstructingOneRaises) {
    try {
        DeviceInfo info;
        FAIL() << "constructed";
    } catch (const platform::Error& e) {
        EXPECT_STREQ(e.what(), "Don't instantiate!");
    }
}

TEST_F(DeviceInfoTest, SettingsChooseAPresetAndReplaceSingleFacts) {
    auto& settings = platform::Settings::instance();
    ASSERT_TRUE(settings.applyOverride("device.profile=amazon-tablet"));
    ASSERT_TRUE(settings.applyOverride("device.language=de"));
    ASSERT_TRUE(settings.applyOverride("device.dpi=300"));
    // A negative width is rejected by itself; the preset's 800 stays and the other overrides still
    // apply.
    ASSERT_TRUE(settings.applyOverride("device.screenWidth=-5"));
    // Starts from the preset that the settings name and then replaces single facts. Untouched
    // ones, such as the touch flag, come from the preset.
    DeviceProfile p = DeviceProfile::fromSettings(settings);
    EXPECT_EQ(p.name, "amazon-tablet");
    EXPECT_EQ(p.language, "de");
    EXPECT_EQ(p.dpi, 300);
    EXPECT_EQ(p.screenWidth, 800); // a bad size is not taken
    EXPECT_TRUE(p.touch);

    // The call above only returned a profile. Reloading makes the one from the settings current,
    // and the reset lets DeviceInfo derive its answers from it.
    DeviceProfile::reload();
    DeviceInfo::resetForTesting();
    EXPECT_EQ(DeviceInfo::device(), DeviceInfo::ANDROID_DEVICE);
    // The overridden density of 300 lies above the limit of 260; the plain preset is not HD.
    EXPECT_TRUE(DeviceInfo::isHDScreen());
    EXPECT_EQ(DeviceInfo::deviceLanguage(), "de");

    // Removes the earlier overrides so that the unknown preset name stands alone. It falls back to
    // the machine's profile and leaves the name in the log.
    settings.clear();
    ASSERT_TRUE(settings.applyOverride("device.profile=tamagotchi"));
    EXPECT_EQ(DeviceProfile::fromSettings(settings).name, "machine");
    EXPECT_TRUE(traced("tamagotchi"));
    // Every name that is offered must also resolve, since callers may dereference the result.
    for (const auto& name : DeviceProfile::presetNames()) {
        EXPECT_TRUE(DeviceProfile::preset(name).has_value()) << name;
    }
}

TEST_F(DeviceInfoTest, TheMachineProfileReadsTheLocaleOfTheEnvironment) {
    const char* saved = std::getenv("LC_ALL");
    // Copied into a string, because the pointer from getenv may no longer be valid once setenv
    // changes the variable. An unset variable is kept apart from an empty one.
    std::optional<std::string> keep = saved ? std::optional<std::string>(saved) : std::nullopt;
    // The encoding after the dot and the modifier after the at sign are dropped. The region
    // survives only for Chinese, so "pt_BR@x" gives "pt" while "zh_TW.UTF-8" gives "zh-TW". The
    // "C" locale counts as English.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"fr_FR.UTF-8", "fr"}, {"zh_TW.UTF-8", "zh-TW"}, {"zh_CN", "zh-CN"}, {"C", "en"}, {"pt_BR@x", "pt"}};
    for (const auto& [locale, language] : cases) {
        ::setenv("LC_ALL", locale.c_str(), 1);
        // The environment is read anew at each call, so no reload is needed between the cases.
        EXPECT_EQ(DeviceProfile::machine().language, language) << locale;
    }
    // Puts the variable back as it was, or removes it if it was not set, so that later tests in
    // this process see the host's own locale.
    if (keep) {
        ::setenv("LC_ALL", keep->c_str(), 1);
    } else {
        ::unsetenv("LC_ALL");
    }
    DeviceProfile m = DeviceProfile::machine();
    EXPECT_EQ(m.version.substr(0, 4), "LNX ");
    EXPECT_EQ(m.os.substr(0, 5), "Linux");
    EXPECT_FALSE(m.touch);
}

} // namespace
