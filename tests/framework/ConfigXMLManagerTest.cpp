/*
 * Looks options up by name in an XML configuration document, in an application descriptor and in
 * the settings that override the document. The fixture owns the one live manager, but lookups go
 * through static calls, so a test builds the manager first and then picks the device preset that
 * decides between simulator and device values. Settings, device facts and the log sink outlive a
 * test, so the tear-down puts them back.
 */
#include "framework/mobile/ConfigXMLManager.h"
#include "framework/tools/system/DeviceInfo.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/device/DeviceProfile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using framework::ConfigXMLManager;
using framework::DeviceInfo;
using platform::DeviceProfile;

const std::vector<std::string> kOptions = {
    "gatewayURLRoot", "appstore-app-id", "googleplaystore-app-id", "raterEmailAddress", "acceptedLanguages", "fbAppid",
    "gameCenterKey",  "defaultLanguage", "zumrak-app-id",          "idBanque",          "defaultSKU"};

class ConfigXMLManagerTest : public testing::Test {
protected:
    void SetUp() override {
        platform::Log::setSink([](platform::Log::Level, std::string_view) {});
    }
    void TearDown() override {
        config.reset();
        platform::Settings::instance().clear();
        // Comes after the settings are cleared, so that the reloaded profile takes up none of this
        // test's overrides.
        DeviceProfile::reload();
        DeviceInfo::resetForTesting();
        platform::Log::setSink({});
    }
    void builtIn() { config = std::make_unique<ConfigXMLManager>(ConfigXMLManager::builtInDocument()); }
    // Drops the device facts derived from the previous preset before the new one becomes current.
    // The name must be a known preset, since the optional is dereferenced unchecked.
    static void runOn(const char* preset) {
        DeviceInfo::resetForTesting();
        DeviceProfile::setCurrent(*DeviceProfile::preset(preset));
    }

    std::unique_ptr<ConfigXMLManager> config;
};

TEST_F(ConfigXMLManagerTest, TheBuiltInFileHoldsEveryOptionForBothKindsOfRun) {
    builtIn();
    for (const char* preset : {"simulator", "iphone", "android-phone"}) {
        runOn(preset);
        for (const auto& option : kOptions) {
            EXPECT_FALSE(ConfigXMLManager::getOption(option).empty()) << option << " on " << preset;
        }
        std::string root = ConfigXMLManager::getOption("gatewayURLRoot");
        // A search that may only start at position 0 is a prefix test: it gives 0 on a match and
        // npos otherwise.
        EXPECT_EQ(root.rfind("http", 0), 0u) << root;
        EXPECT_EQ(root.back(), '/');
        EXPECT_EQ(ConfigXMLManager::getOption("acceptedLanguages"), "fr,us,de,it,es");
    }
}

TEST_F(ConfigXMLManagerTest, TheSimulatorReadsSimulatorValuesAndDevicesDeviceValues) {
    builtIn();
    struct Case {
        const char* preset;
        bool simulator;
        const char* language;
    };
    for (const Case& c : {Case{"simulator", true, "fr"}, Case{"iphone", false, "us"},
                          Case{"amazon-tablet", false, "us"}, Case{"machine", false, "us"}}) {
        runOn(c.preset);
        // Checked with ASSERT because this answer selects the branch that the language below is
        // read from.
        ASSERT_EQ(DeviceInfo::isAirSimulator(), c.simulator) << c.preset;
        EXPECT_EQ(ConfigXMLManager::getOption("defaultLanguage"), c.language) << c.preset;
        EXPECT_EQ(ConfigXMLManager::getOption(ConfigXMLManager::VERSION_NUMBER), DOZ_PROJECT_VERSION) << c.preset;
    }
    runOn("simulator");
    // Kept as a copy while the preset changes; only the difference is checked, not either address.
    std::string testAddress = ConfigXMLManager::getOption("raterEmailAddress");
    runOn("iphone");
    EXPECT_NE(ConfigXMLManager::getOption("raterEmailAddress"), testAddress);
}

TEST_F(ConfigXMLManagerTest, MissingNamesGiveTheEmptyText) {
    builtIn();
    EXPECT_EQ(ConfigXMLManager::getOption("noSuchOption"), "");
    EXPECT_EQ(ConfigXMLManager::getOption(""), "");
    // Two underscores and a dot send the lookup to the descriptor; an unknown field, an empty
    // field and a single underscore all end in the empty text.
    EXPECT_EQ(ConfigXMLManager::getOption("__.noSuchField"), "");
    EXPECT_EQ(ConfigXMLManager::getOption("__."), "");
    EXPECT_EQ(ConfigXMLManager::getOption("_.versionNumber"), "");
}

TEST_F(ConfigXMLManagerTest, SettingsOverrideAnOptionFromAFileOrTheCommandLine) {
    builtIn();
    auto file = std::filesystem::temp_directory_path() / ("fw6-settings-" + std::to_string(::getpid()) + ".json");
    {
        // The inner scope closes the stream, so the JSON is on disk before it is loaded.
        std::ofstream out(file);
        out << R"({"config": {"gatewayURLRoot": "http://127.0.0.1:5555/", "idBanque": 42}})";
    }
    auto& settings = platform::Settings::instance();
    ASSERT_TRUE(settings.loadFile(file));
    // The lookups below still see the values, so loading has copied them out of the file.
    std::filesystem::remove(file);
    // The dotted path reaches the same place as the "config" object in the JSON: option names sit
    // under "config".
    ASSERT_TRUE(settings.applyOverride("config.defaultSKU=pack_test"));
    // An override replaces both the simulator and the device value. The number 42 comes back as
    // the text "42", and an option without an override still comes from the document.
    for (const char* preset : {"simulator", "android-phone"}) {
        runOn(preset);
        EXPECT_EQ(ConfigXMLManager::getOption("gatewayURLRoot"), "http://127.0.0.1:5555/");
        EXPECT_EQ(ConfigXMLManager::getOption("idBanque"), "42");
        EXPECT_EQ(ConfigXMLManager::getOption("defaultSKU"), "pack_test");
        EXPECT_EQ(ConfigXMLManager::getOption("acceptedLanguages"), "fr,us,de,it,es");
    }
}

TEST_F(ConfigXMLManagerTest, ASecondInstanceIsRefusedAndTheFirstStays) {
    builtIn();
    ConfigXMLManager* first = ConfigXMLManager::getInstance();
    ASSERT_EQ(first, config.get());
    try {
        // The constructor throws, so no destructor runs for this object, and the refusal must
        // leave the registered first instance untouched.
        ConfigXMLManager second("<customConfigVars/>");
        FAIL() << "second instance made";
    } catch (const platform::Error& e) {
        EXPECT_STREQ(e.what(), "ConfigXMLManager déjà instancié.");
    }
    EXPECT_EQ(ConfigXMLManager::getInstance(), first);
    EXPECT_EQ(ConfigXMLManager::getOption("acceptedLanguages"), "fr,us,de,it,es");
}

TEST_F(ConfigXMLManagerTest, ValuesAreTheTextsOfTheirElementsWithCommentsIgnored) {
    runOn("iphone");
    // On a device, "a" joins its text around the inner comment and trims the ends, giving "d1d2".
    // "b" has no device element and does not fall back to its simulator text. In the descriptor
    // only elements of the default namespace count, so 2.3.4 wins although the prefixed 9.9.9
    // stands before it.
    config = std::make_unique<ConfigXMLManager>(R"(<?xml version="1.0"?>
<customConfigVars>
  <!-- a comment -->
  <a><simulator>s</simulator><device><!-- note -->  d1<!-- x -->d2 </device></a>
  <b><simulator>only simulator</simulator></b>
  <c><device><![CDATA[<raw>]]></device></c>
</customConfigVars>)",
                                                R"(<application xmlns="urn:a" xmlns:o="urn:o">
  <o:versionNumber>9.9.9</o:versionNumber><versionNumber>2.3.4</versionNumber><o:other>1</o:other>
</application>)");
    EXPECT_EQ(ConfigXMLManager::getOption("a"), "d1d2");
    EXPECT_EQ(ConfigXMLManager::getOption("b"), "");
    EXPECT_EQ(ConfigXMLManager::getOption("c"), "<raw>");
    EXPECT_EQ(ConfigXMLManager::getOption("__.versionNumber"), "2.3.4");
    EXPECT_EQ(ConfigXMLManager::getOption("__.other"), "");
    EXPECT_EQ(ConfigXMLManager::getOption("__.o:other"), "");
}

TEST_F(ConfigXMLManagerTest, ADocumentThatDoesNotParseAnswersEmptyTexts) {
    // An empty text, an unclosed root, plain words, and well-formed XML whose root has another
    // name.
    for (const char* bad :
         {"", "<customConfigVars><a><device>x</device>", "not xml", "<other><a><device>x</device></a></other>"}) {
        config = std::make_unique<ConfigXMLManager>(bad, "<application");
        EXPECT_EQ(ConfigXMLManager::getOption("a"), "") << bad;
        EXPECT_EQ(ConfigXMLManager::getOption(ConfigXMLManager::VERSION_NUMBER), "") << bad;
        // Needed in each pass: the assignment above builds the new manager before it releases the
        // old one, and a second live instance is refused.
        config.reset();
    }
    EXPECT_EQ(ConfigXMLManager::getOption("gatewayURLRoot"), ""); // no instance
}

} // namespace
