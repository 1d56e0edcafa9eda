#include "support/StandinProcess.h"

#include "platform/events/IOErrorEvent.h"
#include "platform/net/HTTPStatusEvent.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpCookie.h"
#include "platform/net/URLLoader.h"
#include "platform/time/Loop.h"
#include "platform/time/RealClock.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace {

using namespace platform;
using nlohmann::json;

// The app's HTTP client against the real stand-in process.
struct HttpClientStandin : testing::Test {
    testsupport::StandinProcess standin;
    Loop loop{std::make_shared<RealClock>()};

    // The loop is made current before any request is made. HttpClient is a shared instance, so
    // cookies left by an earlier test would otherwise join the first request, and clearing the log
    // lets log[0] be the test's own first request.
    void SetUp() override {
        loop.makeCurrent();
        HttpClient::instance().clearCookies();
        standin.start();
        standin.clearLog();
    }

    struct Answer {
        HttpHeaders headers;
        json body;
    };

    // Both COMPLETE and IO_ERROR set the flag, so a failed request stops the wait at once instead
    // of running to the limit; its body then stays null.
    Answer post(const URLVariables& form, bool manageCookies = true) {
        URLRequest request(standin.baseUrl() + "gateway.php?lang=fr", URLRequestMethod::POST);
        request.data = form;
        request.manageCookies = manageCookies;
        URLLoader loader;
        Answer answer;
        bool ended = false;
        loader.addEventListener(HTTPStatusEvent::HTTP_RESPONSE_STATUS,
                                [&](Event& e) { answer.headers = static_cast<HTTPStatusEvent&>(e).responseHeaders; });
        loader.addEventListener(Event::COMPLETE, [&](Event&) {
            ended = true;
            // Parsing without exceptions turns bad JSON into a discarded value, which fails the
            // callers' is_object checks.
            answer.body = json::parse(loader.data(), nullptr, false);
        });
        loader.addEventListener(IOErrorEvent::IO_ERROR, [&](Event& e) {
            ended = true;
            ADD_FAILURE() << static_cast<IOErrorEvent&>(e).text;
        });
        loader.load(request);
        EXPECT_TRUE(loop.runUntil([&] { return ended; }, 10000));
        return answer;
    }

    // The order of the add calls matters, as the test compares the logged form as an ordered list.
    static URLVariables gatewayForm(const std::string& action, const std::string& params) {
        URLVariables form;
        form.add("action", action).add("device", "ANDROID_DEVICE").add("version", "1.0.0").add("params", params);
        return form;
    }

    static bool hasHeader(const json& entry, const std::string& name, const std::string& value) {
        for (const auto& h : entry["headers"]) {
            if (h[0] == name && h[1] == value) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(HttpClientStandin, AFormPostArrivesInOrderAndTheSessionCookieComesBackOnTheNextRequest) {
    // The accent, space, ampersand and equals sign would break the form apart if they were not
    // encoded.
    Answer first = post(gatewayForm("Game_checkMaintenance", R"([5,{"a":"é & ="}])"));
    EXPECT_TRUE(first.body.is_object());
    auto session = HttpCookie::find(first.headers, "PHPSESSID");
    ASSERT_TRUE(session);
    ASSERT_FALSE(session->empty());

    // The client's cookie engine sends the session back by itself.
    Answer second = post(gatewayForm("Load_get_defines", "[]"));
    EXPECT_TRUE(second.body.is_object());
    EXPECT_FALSE(second.headers.has("Set-Cookie"));

    // As the app's gateway does it: the id read from the first answer, sent back as a form field.
    URLVariables byField = gatewayForm("Load_getAnalytics", "[]");
    byField.add("PHPSESSID", *session);
    Answer third = post(byField, false);
    EXPECT_FALSE(third.headers.has("Set-Cookie"));

    json log = standin.log("/gateway.php");
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0]["method"], "POST");
    EXPECT_EQ(log[0]["query"], "lang=fr");
    EXPECT_EQ(log[0]["form"],
              json::array({json::array({"action", "Game_checkMaintenance"}), json::array({"device", "ANDROID_DEVICE"}),
                           json::array({"version", "1.0.0"}), json::array({"params", R"([5,{"a":"é & ="}])"})}));
    EXPECT_TRUE(hasHeader(log[0], "Content-Type", "application/x-www-form-urlencoded"));
    EXPECT_TRUE(hasHeader(log[1], "Cookie", "PHPSESSID=" + *session));
    EXPECT_EQ(log[1]["form"][0], json::array({"action", "Load_get_defines"}));
    EXPECT_EQ(log[2]["form"].back(), json::array({"PHPSESSID", *session}));
    // The cookie engine still holds the session here, so this shows that manageCookies = false
    // keeps it out of the request.
    for (const auto& h : log[2]["headers"]) {
        EXPECT_NE(h[0], "Cookie");
    }
    // One session for three requests proves that the cookie and the form field named the same one.
    EXPECT_EQ(standin.control("GET", "sessions")["sessions"].size(), 1u);
}

} // namespace
