/*
 * Drives the app's push handling with a recording service in place of the device's own: the tests
 * deliver notifications by hand, then look at the popup shown, the content requests sent to the
 * gateway and the local notifications scheduled. A delivered notification is shown, held until the
 * home screen opens, completed by asking the server for its content, or dropped with a log line.
 * The push module is set up by logIn, so deliveries come after it.
 */
#include "app/mobile/PushNotification.h"

#include "app/WholeAppFixture.h"
#include "app/core/ScreenMgr.h"
#include "app/gui/common/BtnAction.h"
#include "framework/net/InternalGateway.h"
#include "framework/tools/system/DeviceInfo.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/services/RecordingOpener.h"
#include "platform/services/RecordingPushService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using app::PushNotification;
using nlohmann::json;

// The app at its login page on an iPhone with the device's notifications recorded; `logIn` sets the push module up
// as the reference data of a player does.
class Push : public apptest::WholeApp {
protected:
    void SetUp() override {
        WholeApp::SetUp();
        // The reset and the new profile both come before the launch, so the app sees an English
        // iPhone from its start.
        framework::DeviceInfo::resetForTesting();
        auto iphone = *platform::DeviceProfile::preset("iphone");
        iphone.language = "en";
        platform::DeviceProfile::setCurrent(iphone);
        launch();
        settle();
    }
    // Push state such as openerNotificationPayload is static and would otherwise carry over into
    // the next test.
    void TearDown() override {
        PushNotification::resetForTesting();
        WholeApp::TearDown();
    }
    void logIn() {
        app->setPlayerInfos(std::make_shared<apptest::LoggedInPlayer>());
        app->setUpPush({{"urls",
                         {{"registerAPNS", standin().baseUrl() + "push/register_apns.php"},
                          {"registerGPNS", standin().baseUrl() + "push/register_gpns.php"}}},
                        {"player", {{"id", 7}}}});
        settle();
    }
    // An entry of the gateway log counts when its form has an action field equal to
    // ACTION_PAYLOAD; its params text is then parsed into the result. Both fields are gathered
    // before the decision, so their order in the form does not matter.
    std::vector<json> payloadRequests() const {
        std::vector<json> params;
        for (const auto& entry : standin().log("/gateway.php")) {
            bool asked = false;
            json sent;
            for (const auto& pair : entry["form"]) {
                asked = asked || (pair[0] == "action" && pair[1] == PushNotification::ACTION_PAYLOAD);
                if (pair[0] == "params") {
                    sent = json::parse(pair[1].get<std::string>());
                }
            }
            if (asked) {
                params.push_back(sent);
            }
        }
        return params;
    }
    // Gives an empty text when no popup is open, which is how the tests check that nothing shows.
    std::string popupMessage() const {
        const auto& shown = app::PopMessageMgr::gI()->currentDescriptor();
        return shown ? shown->message() : std::string();
    }

    std::shared_ptr<platform::RecordingPushService> device = std::make_shared<platform::RecordingPushService>();
    // The scope is built from the device above, so it must be declared after it. Both exist before
    // SetUp launches the app, since the fixture's members are constructed first.
    platform::ServiceProvider<platform::PushService>::Scope deviceScope{
        platform::PushService::provider(), std::static_pointer_cast<platform::PushService>(device)};
    std::shared_ptr<platform::RecordingOpener> opener = std::make_shared<platform::RecordingOpener>();
    platform::ServiceProvider<platform::Opener>::Scope openerScope{platform::Opener::provider(),
                                                                   std::static_pointer_cast<platform::Opener>(opener)};
};

TEST_F(Push, TheNotificationThatOpenedTheAppShowsOnceThePlayerIsIn) {
    // With no player in yet, the notification is only kept in openerNotificationPayload. The
    // set-up in logIn shows it and leaves null behind, so it cannot show a second time.
    app->invokeHandler({json{{"aps", {{"alert", "Gift"}}}, {"type", "alert"}, {"message", "A gift waits"}}});
    EXPECT_TRUE(PushNotification::openerNotificationPayload.is_object());
    EXPECT_EQ(popupMessage(), "");
    logIn();
    // The trace fixes the order as well as the calls: the launch notification is taken before the
    // device registers, and the local notifications are cleared last.
    EXPECT_EQ(device->calls().trace(), "takeLaunchNotification() registerDevice(apple,) cancelAllLocal()")
        << "the Apple form on an iPhone";
    EXPECT_EQ(popupMessage(), "A gift waits");
    EXPECT_TRUE(PushNotification::openerNotificationPayload.is_null());
    EXPECT_TRUE(payloadRequests().empty()) << "a notification with its message needs no request";
}

TEST_F(Push, NotificationsOnAnotherScreenWaitForTheHomeScreen) {
    standin().control(
        "PUT", "notificationPayloads",
        {{"11", {{"type", "alert"}, {"message", "Season starts"}}},
         {"12", {{"type", "url"}, {"message", "Read the news"}, {"url", "https://news.example.org/12"}}}});
    logIn();
    app->screenMgr()->chargerHistory();
    // Neither of these two carries a message, so their contents have to be fetched. Away from the
    // home screen even that request is put off, which is why the log stays empty while two are
    // held.
    ASSERT_TRUE(device->deliver({{"aps", json::object()}, {"id", 11}, {"type", "season"}, {"idn", 3}}));
    ASSERT_TRUE(device->deliver({{"aps", json::object()}, {"id", 12}, {"type", "news"}}));
    settle();
    EXPECT_TRUE(payloadRequests().empty());
    ASSERT_TRUE(app->push());
    EXPECT_EQ(app->push()->delayedNotification().size(), 2u);

    // Opening the home screen is what releases the held notifications: the list empties and one
    // request goes out for each.
    app->screenMgr()->chargerWelcome();
    settle();
    // Asked for by their ids (the two requests travel side by side); no "idn" sends 0.
    auto requests = payloadRequests();
    std::sort(requests.begin(), requests.end());
    EXPECT_EQ(requests, (std::vector<json>{json::array({11, "season", 3}), json::array({12, "news", 0})}));
    EXPECT_TRUE(app->push()->delayedNotification().empty());
    // Both are shown (their answers may come in either order); the address is opened from its button.
    std::vector<std::string> shownMessages;
    for (int i = 0; i < 2; ++i) {
        // A copy of the pointer, not a reference: closing the popup changes the current descriptor
        // while this one is still in use.
        const auto shown = app::PopMessageMgr::gI()->currentDescriptor();
        ASSERT_TRUE(shown);
        shownMessages.push_back(shown->message());
        if (shown->message() == "Read the news") {
            ASSERT_EQ(shown->boutons().size(), 2u);
            // This button also closes the popup, so in both branches the next pass of the loop
            // meets the other message.
            shown->boutons()[0].onClick();
        } else {
            app::PopMessageMgr::gI()->closeCurrentPopup();
        }
    }
    std::sort(shownMessages.begin(), shownMessages.end());
    EXPECT_EQ(shownMessages, (std::vector<std::string>{"Read the news", "Season starts"}));
    EXPECT_EQ(opener->opened(), (std::vector<std::string>{"https://news.example.org/12"}));
    EXPECT_EQ(popupMessage(), "");

    // On the home screen a notification is handled at once.
    ASSERT_TRUE(device->deliver({{"aps", json::object()}, {"type", "alert"}, {"message", "Now"}}));
    EXPECT_EQ(popupMessage(), "Now");
}

TEST_F(Push, TheLocalNotificationsMirrorTheServersList) {
    standin().control(
        "PUT", "localNotifications",
        {{"addNotifications", json::array({{{"id", 1}, {"title", "Energy"}, {"body", "Full"}, {"militimestamp", 1e12}},
                                           {{"id", 2}, {"title", "Chest"}, {"playSound", true}, {"vibrate", true}},
                                           {{"id", 3}, {"title", "Old"}}})},
         {"removeNotifications", json::array({{{"id", 3}}})}});
    logIn();
    // Additions are applied before removals: 1, 2 and 3 go in, then 3 goes out, leaving two. In
    // the opposite order the removal would find nothing and three would stay.
    ASSERT_EQ(device->scheduled.size(), 2u);
    // Flags the server leaves out reach the device as false, not as missing fields.
    EXPECT_EQ(device->scheduled["1"]["playSound"], false);
    EXPECT_EQ(device->scheduled["1"]["vibrate"], false);
    EXPECT_EQ(device->scheduled["2"]["playSound"], true);
    EXPECT_FALSE(device->scheduled.count("3")) << "added then removed in one list: cancelled";
    // A gateway answer's list goes the same way.
    app->push()->handleNotificationsList({{"removeNotifications", json::array({{{"id", 1}}})}});
    EXPECT_EQ(device->scheduled.size(), 1u);
}

} // namespace

namespace {

// A "server" notification runs the action it names; the answer's message shows, and when it is closed the allowed
// client operations run and the others are ignored.
TEST_F(Push, AServerNotificationRunsItsActionThenTheAllowedOperationsOfTheAnswer) {
    std::vector<std::string> ran;
    // The operations are registered through static calls and this one refers to the local list, so
    // the removals at the end of the test are needed: an operation left behind could write to a
    // list that is gone.
    framework::InternalGateway::allow({"Welcome", "refresh"}, [&ran](std::string what) { ran.push_back(what); });
    framework::InternalGateway::allow({"Welcome", "fail"}, [] { throw platform::Error("no such list"); });
    std::vector<std::string> logLines;
    platform::Log::setSink([&logLines](platform::Log::Level, std::string_view text) { logLines.emplace_back(text); });
    // The stand-in's store address record stands for the server action's answer: an operation not allowed is
    // passed over, one that fails stops the rest.
    standin().control("PUT", "storesUrl",
                      {{"message", "_GIFT_RECEIVED"},
                       {"internalCalls", json::array({{{"call", {"Shell", "format"}}, {"params", {"disk"}}},
                                                      {{"call", {"Welcome", "refresh"}}, {"params", {"cards"}}},
                                                      {{"call", {"Welcome", "fail"}}},
                                                      {{"call", {"Welcome", "refresh"}}, {"params", {"after"}}}})}});
    logIn();
    app->screenMgr()->chargerWelcome();
    settle();
    // For the type "server" the url field names a gateway action, not an address. The message that
    // shows is the one in the action's answer, not the notification's own "Gift".
    ASSERT_TRUE(device->deliver(
        {{"aps", json::object()}, {"type", "server"}, {"url", "Load_getStoresUrl"}, {"idn", 5}, {"message", "Gift"}}));
    settle();
    EXPECT_EQ(popupMessage(), "_GIFT_RECEIVED") << "a key without a translation shows itself";
    EXPECT_TRUE(ran.empty()) << "nothing runs before the message is closed";
    // Fatal on purpose, because the front button is used below and an empty list has none.
    ASSERT_FALSE(app::PopMessageMgr::gI()->buttons().empty());
    runtime->loop().advanceFrames(5);
    tapOn(*app::PopMessageMgr::gI()->buttons().front());
    advance(1000);
    // The sink refers to the local logLines, so it is replaced before that list goes away.
    platform::Log::setSink({});
    // Of the four operations one leaves a trace: Shell format is not allowed and is skipped,
    // refresh runs with "cards", fail throws, and the refresh with "after" is not reached.
    EXPECT_EQ(ran, (std::vector<std::string>{"cards"}));
    EXPECT_TRUE(std::any_of(logLines.begin(), logLines.end(), [](const std::string& line) {
        return line.find("SERVER NOTIF ERROR =>") != std::string::npos &&
               line.find("no such list") != std::string::npos;
    }));
    framework::InternalGateway::remove({"Welcome", "refresh"});
    framework::InternalGateway::remove({"Welcome", "fail"});
}

} // namespace

namespace {

// Notifications that make no sense, and contents the server gives for them, are logged and dropped: nothing shows,
// nothing is raised, and the next good one is handled as usual.
TEST_F(Push, ANotificationOrContentThatMakesNoSenseIsLoggedAndDropped) {
    std::vector<std::string> logLines;
    platform::Log::setSink([&logLines](platform::Log::Level, std::string_view text) { logLines.emplace_back(text); });
    standin().control("PUT", "notificationPayloads",
                      {{"21", {{"type", "sms"}, {"message", "?"}}}, {"22", {{"type", "server"}}}});
    logIn();
    app->screenMgr()->chargerWelcome();
    settle();
    const json bad[] = {
        "a text, not a record",
        json::array({1, 2}),
        {{"aps", json::object()}},                                     // neither its message nor its id
        {{"aps", json::object()}, {"message", "Hi"}, {"type", "sms"}}, // an unknown type
        {{"aps", json::object()}, {"id", 21}, {"type", "x"}},          // its content has an unknown type
        {{"aps", json::object()}, {"id", 22}, {"type", "x"}},          // a server content that names no action
    };
    for (const json& notification : bad) {
        ASSERT_NO_THROW(device->deliver(notification)) << notification.dump();
        // For ids 21 and 22 the fault lies in the content, so the drop comes only after the server
        // has answered, when deliver has already returned. Without settling here it would be
        // missed or charged to the next record.
        settle();
        EXPECT_EQ(popupMessage(), "") << notification.dump();
    }
    platform::Log::setSink({});
    std::size_t dropped = 0;
    for (const auto& line : logLines) {
        dropped += line.find(PushNotification::DROPPED_PREFIX) != std::string::npos ? 1 : 0;
    }
    // Six records must give six lines: fewer means one was dropped in silence, more means one was
    // logged twice.
    EXPECT_EQ(dropped, std::size(bad));
    ASSERT_TRUE(device->deliver({{"aps", json::object()}, {"type", "alert"}, {"message", "Still here"}}));
    EXPECT_EQ(popupMessage(), "Still here");
}

} // namespace
