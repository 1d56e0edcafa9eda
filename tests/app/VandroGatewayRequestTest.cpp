#include "VandroGatewayFixture.h"

#include "platform/core/Error.h"

#include <gtest/gtest.h>

namespace gwtest {
namespace {

using VandroGatewayRequest = GatewayFixture;

TEST_F(VandroGatewayRequest, TheLanguageRidesOnTheScriptAddress) {
    struct Case {
        std::string suffix; // after the stand-in root's "gateway.php"
        std::optional<std::string> lang;
        std::string query;
    };
    const std::vector<Case> cases = {
        {"", "fr", "lang=fr"},
        {"?x=1", "fr", "x=1&lang=fr"},
        {"", std::nullopt, "lang=null"},
        {"", "pt br&", "lang=pt%20br%26"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suffix + " " + c.lang.value_or("(none)"));
        standin_->clearLog();
        application->language = c.lang;
        auto own = makeGateway(url() + c.suffix);
        own->executeWithCallback("Game_checkMaintenance", callback());
        settle();
        json sent = requests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]["query"], c.query);
    }

    // The first request after a change of language goes to the new address.
    standin_->clearLog();
    application->language = "fr";
    gateway->executeWithCallback("Game_checkMaintenance", callback());
    settle();
    application->language = "de";
    gateway->executeWithCallback("Game_checkMaintenance", callback());
    settle();
    json sent = requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["query"], "lang=fr");
    EXPECT_EQ(sent[1]["query"], "lang=de");
}

TEST_F(VandroGatewayRequest, DeviceAndVersionStandBetweenActionAndParams) {
    const std::vector<std::pair<std::string, std::string>> profiles = {
        {"android-phone", "ANDROID_DEVICE"},
        {"amazon-tablet", "AMAZON_DEVICE"},
        {"iphone", "IOS_DEVICE"},
    };
    for (const auto& [profile, device] : profiles) {
        SCOPED_TRACE(profile);
        standin_->clearLog();
        framework::DeviceInfo::resetForTesting();
        platform::DeviceProfile::setCurrent(*platform::DeviceProfile::preset(profile));
        // The Amazon flag comes with the build properties, a turn after the detection.
        framework::DeviceInfo::device();
        loop.advance(1);
        auto own = makeGateway(url());
        own->executeWithCallback("Game_checkMaintenance", callback());
        settle();
        own->executeWithCallback("Load_get_defines", callback(), {5});
        settle();

        json sent = requests();
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(fieldNames(sent[0]), (std::vector<std::string>{"action", "device", "version", "params"}));
        EXPECT_EQ(fieldNames(sent[1]),
                  (std::vector<std::string>{"action", "device", "version", "params", "PHPSESSID"}));
        for (const auto& entry : sent) {
            EXPECT_EQ(field(entry, "device"), device);
            EXPECT_EQ(field(entry, "version"), kAppVersion);
        }
        EXPECT_EQ(field(sent[1], "params"), "[5]");
        EXPECT_EQ(field(sent[1], "PHPSESSID"), own->phpSessionId());
    }
}

TEST_F(VandroGatewayRequest, TheFirstOverlayRecordIsTakenOutOfTheArguments) {
    struct Case {
        app::VandroGateway::Args args;
        std::string params;
        std::vector<json> overlays; // the calls of the screen manager, the hiding at the answer included
    };
    const std::vector<Case> cases = {
        {{5, {{"useLoadingScreen", "Patientez"}}, 7}, "[5,7]", {"Patientez", false}},
        {{{{"useLoadingScreen", ""}}}, "[]", {"", false}},
        {{{{"useLoadingScreen", false}}, {{"useLoadingScreen", "b"}}}, R"([{"useLoadingScreen":"b"}])", {false, false}},
        {{nullptr, {{"other", 1}}, json::array({json{{"useLoadingScreen", "x"}}})},
         R"([null,{"other":1},[{"useLoadingScreen":"x"}]])",
         {false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params);
        standin_->clearLog();
        screens->overlays.clear();
        gateway->executeWithCallback("Game_checkMaintenance", callback(), c.args);
        settle();
        json sent = requests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(field(sent[0], "params"), c.params);
        EXPECT_EQ(screens->overlays, c.overlays);
        EXPECT_FALSE(screens->overlayUp());
    }
}

TEST_F(VandroGatewayRequest, ExecuteIsRefused) {
    try {
        gateway->execute("Load_get_defines", {1});
        FAIL() << "execute sent a request";
    } catch (const platform::Error& e) {
        EXPECT_STREQ(e.what(), "Fonction dépréciée - Utilisez executeWithCallback à la place");
    }
    settle();
    EXPECT_TRUE(requests().empty());
}

} // namespace
} // namespace gwtest
