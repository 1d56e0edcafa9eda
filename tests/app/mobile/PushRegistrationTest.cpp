#include "app/WholeAppFixture.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/ScreenMgr.h"
#include "app/mobile/PushNotification.h"
#include "framework/mobile/push/AndPushRemoteNotifications.h"
#include "framework/net/InternalGateway.h"
#include "framework/tools/system/DeviceInfo.h"
#include "platform/device/DeviceProfile.h"
#include "platform/services/NetworkPushService.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using app::PushNotification;
using nlohmann::json;

// The whole app with our push layer against the stand-in's push service, on the device of the test.
class PushLayer : public apptest::WholeApp {
protected:
    // The app is not launched here, so that a test can still choose its device; the push layer is
    // already in place when the login comes.
    void SetUp() override {
        WholeApp::SetUp();
        // The due local notifications show as the app's alert, whatever desktop runs the tests.
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        layer = std::make_shared<platform::NetworkPushService>(standin().baseUrl() + "push/");
        layerScope = std::make_unique<platform::ServiceProvider<platform::PushService>::Scope>(
            platform::PushService::provider(), std::static_pointer_cast<platform::PushService>(layer));
    }
    void TearDown() override {
        WholeApp::TearDown();
        // Released only after the base fixture's tear-down, so the layer is still the provided
        // service while the app goes down.
        layerScope.reset();
    }
    // Call it before the login, because the device decides the registration: register_apns.php for
    // the iPhone, register_gpns.php for the Android phone, none for the Amazon tablet.
    static void useDevice(const char* preset) {
        framework::DeviceInfo::resetForTesting();
        auto profile = *platform::DeviceProfile::preset(preset);
        profile.language = "en";
        platform::DeviceProfile::setCurrent(profile);
    }
    // Waits in real time on the sockets (the fake clock does not move).
    bool waitReal(const std::function<bool()>& done) { return runtime->loop().runUntil(done, 10000); }
    // The query fields of each request of the path the stand-in got, by name.
    std::vector<std::map<std::string, std::string>> requests(const std::string& path) const {
        std::vector<std::map<std::string, std::string>> out;
        for (const auto& entry : standin().log(path)) {
            std::map<std::string, std::string> fields;
            for (const auto& pair : entry["queryFields"]) {
                // A repeated name keeps its last value, so the size of the map counts distinct
                // names.
                fields[pair[0]] = pair[1];
            }
            out.push_back(std::move(fields));
        }
        return out;
    }
    // Gives the query as it was sent, for checks on its exact form that the split fields would
    // hide; an index with no request throws.
    std::string rawQuery(const std::string& path, std::size_t index = 0) const {
        return standin().log(path).at(index).value("query", std::string());
    }
    // Gives null when no device is linked to the player, which the logout test relies on. Players
    // are texts in this list, so callers convert the number first.
    json device(const std::string& player) const {
        for (const auto& entry : standin().control("GET", "push")) {
            if (entry["player"] == player) {
                return entry;
            }
        }
        return nullptr;
    }
    // Sends to the player, not to a device: the answer's devices count is 0 once the player has
    // been unlinked.
    json send(std::int64_t player, const json& notification, bool launch = false) const {
        return standin().control("POST", "push",
                                 {{"player", player}, {"notification", notification}, {"launch", launch}});
    }
    // Logged in on the home screen, registered and connected to the push service.
    std::int64_t loginConnected() {
        const std::int64_t id = loginAs();
        // EXPECT, not ASSERT, because a fatal check cannot be used in a method that returns a
        // value.
        EXPECT_TRUE(waitForScreen(app::ScreenMgr::KEY_WELCOME)) << screenKey();
        EXPECT_TRUE(waitReal([this, id] {
            const json linked = device(std::to_string(id));
            return layer->connected() && linked.is_object() && linked["connected"] == 1;
        })) << "registered and connected";
        return id;
    }

    std::shared_ptr<platform::NetworkPushService> layer;
    std::unique_ptr<platform::ServiceProvider<platform::PushService>::Scope> layerScope;
};

TEST_F(PushLayer, AnIPhoneRegistersAndANotificationSentOnAnotherScreenShowsOnReturningHome) {
    useDevice("iphone");
    const std::int64_t id = loginConnected();
    const auto registrations = requests("/push/register_apns.php");
    ASSERT_EQ(registrations.size(), 1u);
    const auto& pairs = registrations[0];
    // Nine fields are checked by name below, so the count is what notices a change among the other
    // three.
    EXPECT_EQ(pairs.size(), 12u);
    // A search from the end limited to position 0 can match only at the start, which makes this a
    // prefix test.
    EXPECT_EQ(rawQuery("/push/register_apns.php").rfind("&task=register&", 0), 0u) << "\"?\" followed by \"&\"";
    EXPECT_EQ(pairs.at("task"), "register");
    EXPECT_EQ(pairs.at("deviceuid"), "");
    EXPECT_EQ(pairs.at("clientid"), std::to_string(id));
    EXPECT_EQ(pairs.at("devicetoken"), device(std::to_string(id))["token"]);
    EXPECT_EQ(pairs.at("devicename"), platform::DeviceProfile::current().os) << "blanks and all, escaped";
    EXPECT_EQ(pairs.at("appname"), "DozuzeZO");
    for (const char* flag : {"pushbadge", "pushalert", "pushsound"}) {
        EXPECT_EQ(pairs.at(flag), "enabled") << flag;
    }
    EXPECT_TRUE(requests("/push/register_gpns.php").empty());

    app->screenMgr()->chargerHistory();
    ASSERT_TRUE(waitForScreen("history"));
    EXPECT_EQ(send(id, {{"type", "alert"}, {"message", "Season starts"}}), (json{{"delivered", 1}, {"devices", 1}}));
    // The held list is the sign of arrival, since nothing shows to wait for. Without this wait the
    // empty popup below would prove nothing.
    ASSERT_TRUE(waitReal([this] { return app->push() && !app->push()->delayedNotification().empty(); }));
    EXPECT_EQ(popupMessage(), "") << "held while the player is away from home";

    app->screenMgr()->chargerWelcome();
    ASSERT_TRUE(waitFor([this] { return popupMessage() == "Season starts"; })) << popupMessage();
}

TEST_F(PushLayer, AnAndroidPhoneGetsAPayloadByItsIdAndRunsItsServerActionOnceOpenedFromIt) {
    std::vector<std::string> ran;
    framework::InternalGateway::allow({"Welcome", "refresh"}, [&ran](std::string what) { ran.push_back(what); });
    standin().control("PUT", "notificationPayloads",
                      {{"11", {{"type", "server"}, {"url", "Load_getStoresUrl"}, {"idn", 5}}}});
    // The stand-in's store address record stands for the server action's answer.
    standin().control("PUT", "storesUrl",
                      {{"message", "_GIFT_RECEIVED"},
                       {"internalCalls", json::array({{{"call", {"Welcome", "refresh"}}, {"params", {"cards"}}}})}});
    // No useDevice call here: the fixture's default device registers as an Android phone.
    const std::int64_t id = loginConnected();
    const auto registrations = requests("/push/register_gpns.php");
    ASSERT_EQ(registrations.size(), 1u);
    EXPECT_EQ(registrations[0], (std::map<std::string, std::string>{{"device_id", device(std::to_string(id))["token"]},
                                                                    {"jid", std::to_string(id)}}));
    EXPECT_TRUE(standin().log("/push/launch").empty()) << "a first registration looks at no launch payload";

    EXPECT_EQ(send(id, {{"id", 11}, {"type", "season"}})["delivered"], 1);
    auto android = std::dynamic_pointer_cast<framework::AndPushRemoteNotifications>(
        framework::APushRemoteNotifications::existing());
    ASSERT_TRUE(android);
    // On Android the notification is parked until the app is opened from it. Seeing it parked
    // proves that it arrived, so the empty request log below means it was held back and not late.
    ASSERT_TRUE(waitReal([&android] { return android->waitingForInvoke(); }));
    settle();
    EXPECT_TRUE(requestsOf(PushNotification::ACTION_PAYLOAD).empty()) << "nothing before the app is opened from it";

    // The call carries no arguments: the payload comes from the parked notification.
    app->invokeHandler({});
    ASSERT_TRUE(waitFor([this] { return popupMessage() == "_GIFT_RECEIVED"; })) << popupMessage();
    const auto asked = requestsOf(PushNotification::ACTION_PAYLOAD);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], json::array({"11", "season", 0})) << "the ids as the payload text gave them; no idn: 0";
    // This 5 is the idn of the fetched content; the notification itself had none, hence the 0 in
    // the request above.
    EXPECT_EQ(requestsOf("Load_getStoresUrl").back(), json::array({5}));
    answerPopup(0);
    EXPECT_EQ(ran, (std::vector<std::string>{"cards"}));
    framework::InternalGateway::remove({"Welcome", "refresh"});
}

TEST_F(PushLayer, ARegisteredAndroidPhoneSendsItsIdAtOnceAndAgainWhenItChangesAndUnlinksAtLogout) {
    const std::int64_t id = loginConnected();
    const std::string first = device(std::to_string(id))["token"];

    relaunch();
    ASSERT_TRUE(waitForScreen(app::ScreenMgr::KEY_WELCOME));
    ASSERT_TRUE(waitReal([this] { return layer->connected(); }));
    auto registrations = requests("/push/register_gpns.php");
    // The log is not cleared in this test, so the counts run on: one registration at the first
    // login, two after the relaunch, three with the new address, four at logout.
    ASSERT_EQ(registrations.size(), 2u);
    EXPECT_EQ(registrations[1].at("device_id"), first) << "registered before: the same id, sent at once";
    EXPECT_EQ(standin().log("/push/launch").size(), 1u) << "then the launch payload is looked at";

    // A push service that forgot the device gives it a new address once it registers again; the game server gets it.
    standin().control("DELETE", "push");
    ASSERT_TRUE(waitReal([this] { return !layer->connected(); }));
    // The retry follows the fake clock, which waitReal does not move, so it is advanced by hand,
    // and only once the lost connection has been noticed.
    advance(platform::NetworkPushService::kRetryMs);
    ASSERT_TRUE(waitReal([this, id] { return layer->connected() && device(std::to_string(id)).is_object(); }));
    registrations = requests("/push/register_gpns.php");
    ASSERT_EQ(registrations.size(), 3u);
    EXPECT_NE(registrations[2].at("device_id"), first);
    EXPECT_EQ(registrations[2].at("jid"), std::to_string(id));

    app->logout();
    ASSERT_TRUE(waitFor([this] { return requests("/push/register_gpns.php").size() == 4u; }));
    EXPECT_EQ(requests("/push/register_gpns.php")[3].at("jid"), "") << "unlinked from the player";
    EXPECT_TRUE(device(std::to_string(id)).is_null());
    // Still addressed to the old player: with no device linked, the notification cannot reach
    // whoever uses the phone next.
    EXPECT_EQ(send(id, {{"type", "alert"}, {"message", "For the previous player"}})["devices"], 0);
}

TEST_F(PushLayer, AnAmazonTabletRegistersNothing) {
    useDevice("amazon-tablet");
    loginAs();
    ASSERT_TRUE(waitForScreen(app::ScreenMgr::KEY_WELCOME)) << screenKey();
    // The checks below prove an absence, so requests still under way must get their chance to
    // reach the log first.
    settle();
    for (const char* path : {"/push/devices", "/push/register_apns.php", "/push/register_gpns.php"}) {
        EXPECT_TRUE(standin().log(path).empty()) << path;
    }
    EXPECT_TRUE(standin().control("GET", "push").empty());
}

TEST_F(PushLayer, AnIPhoneStartedFromANotificationShowsItOnceThePlayerIsIn) {
    useDevice("iphone");
    const std::int64_t id = loginConnected();
    // The last argument marks the notification as the one the app is started from, so it waits for
    // the relaunch. The login before it is needed, as the player must have a device to send to.
    send(id, {{"type", "alert"}, {"message", "Your chest is ready"}}, true);

    relaunch();
    ASSERT_TRUE(waitForScreen(app::ScreenMgr::KEY_WELCOME));
    ASSERT_TRUE(waitFor([this] { return popupMessage() == "Your chest is ready"; })) << popupMessage();
    EXPECT_TRUE(requestsOf(PushNotification::ACTION_PAYLOAD).empty()) << "it carried its message";
}

TEST_F(PushLayer, TheServersLocalNotificationsAreScheduledAndCancelledAndADueOneShowsAsTheAppsAlert) {
    // Due times are absolute, so they are taken from the loop's own clock, the one the test moves,
    // and not from the system's.
    const double now = static_cast<double>(runtime->loop().clock().unixMillis());
    standin().control("PUT", "localNotifications",
                      {{"addNotifications",
                        json::array({{{"id", 1}, {"title", "Energy"}, {"body", "Full"}, {"militimestamp", now + 60000}},
                                     {{"id", 2}, {"title", "Chest"}, {"militimestamp", now + 120000}},
                                     {{"id", 3}, {"title", "Old"}, {"militimestamp", now + 90000}}})},
                       {"removeNotifications", json::array({{{"id", 3}}})}});
    loginConnected();
    auto scheduled = layer->scheduled();
    ASSERT_EQ(scheduled.size(), 2u) << "added then removed in one list: cancelled";
    EXPECT_EQ(scheduled["1"]["playSound"], false);
    EXPECT_EQ(scheduled["1"]["vibrate"], false);

    // A later answer's list cancels one; the other shows when due.
    app->push()->handleNotificationsList({{"removeNotifications", json::array({{{"id", 2}}})}});
    EXPECT_EQ(layer->scheduled().size(), 1u);
    ASSERT_TRUE(waitFor([this] { return popupMessage() == "Energy\nFull"; }, 70000, 1000)) << popupMessage();
    // An Energy popup left open would hide a later one from popupMessage, and the last check would
    // pass for the wrong reason.
    app::PopMessageMgr::gI()->closeCurrentPopup();
    EXPECT_TRUE(layer->scheduled().empty());
    // The first wait ends near now + 60000, and 70000 more goes past Chest's due time of now +
    // 120000, so its absence comes from the cancelling and not from too short a wait.
    EXPECT_FALSE(waitFor([this] { return popupMessage() == "Chest"; }, 70000, 1000)) << "cancelled: never shown";
}

} // namespace
