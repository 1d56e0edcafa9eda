#include "StandinFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace standin {
namespace {

using Faults = StandinFixture;

TEST_F(Faults, StatusFaultSpoilsItsCountThenTheAnswersComeBack) {
    // The loop spends both counts, so the list read at the end is empty: a spent fault is removed,
    // not kept with a count of zero.
    standin_.setFault({{"path", "/gateway.php"}, {"kind", "status"}, {"status", 500}, {"times", 2}});
    for (int i = 0; i < 2; ++i) {
        auto res = gateway("Game_checkMaintenance");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 500);
        EXPECT_EQ(res->body, "Internal Server Error");
        EXPECT_EQ(res->get_header_value("X-Standin-Fault"), "status");
    }
    expectAlive();
    EXPECT_TRUE(standin_.control("GET", "faults")["faults"].empty());
}

TEST_F(Faults, NotJsonBodyKeepsAStatusOf200) {
    // The path has no leading slash here, and the fault still has to catch the gateway request.
    standin_.setFault({{"path", "gateway.php"}, {"kind", "notJson"}});
    auto res = gateway("Load_get_defines");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_FALSE(res->body.empty());
    // The false argument turns parse exceptions off, so a body that is not JSON gives a discarded
    // value to test for.
    EXPECT_TRUE(nlohmann::json::parse(res->body, nullptr, false).is_discarded()) << res->body;

    // The first fault has no count and would go on matching, so it is cleared before the one with
    // its own body is set.
    standin_.clearFaults();
    standin_.setFault({{"kind", "notJson"}, {"body", "{\"cut"}, {"times", 1}});
    EXPECT_EQ(gateway("Load_get_defines")->body, "{\"cut");
}

TEST_F(Faults, ActionFaultLeavesOtherActionsAndPathsAlone) {
    // Path and action must both match: another action on the same path gets its 200, and so does
    // another path.
    standin_.setFault({{"path", "/gateway.php"}, {"action", "Load_get_defines"}, {"kind", "status"}, {"status", 503}});
    EXPECT_EQ(gateway("Load_get_defines")->status, 503);
    EXPECT_EQ(gateway("Load_getAnalytics")->status, 200);
    EXPECT_EQ(client().Head("/check_connect.php")->status, 200);
}

TEST_F(Faults, EveryPathFaultSparesTheControlApi) {
    // A fault without a path is listed with "*" and hits pages and gateway alike. The control API
    // has to stay out of its reach, or clearFaults() could not lift it.
    standin_.setFault({{"kind", "status"}, {"status", 502}});
    EXPECT_EQ(gateway("Game_checkMaintenance")->status, 502);
    EXPECT_EQ(client().Get("/i18n/toXML.php?lang=fr")->status, 502);
    EXPECT_EQ(client().Get("/standin.txt")->status, 502);
    auto faults = standin_.control("GET", "faults")["faults"];
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0]["path"], "*");
    EXPECT_EQ(faults[0]["status"], 502);
    standin_.clearFaults();
    expectAlive();
}

TEST_F(Faults, DelayedAnswerMissesAShortTimeoutAndReachesALongOne) {
    // Two counts, one for the request that gives up and one for the request that waits the 300 ms
    // out.
    standin_.setFault({{"path", "/gateway.php"}, {"kind", "delay"}, {"delayMs", 300}, {"times", 2}});
    httplib::Client impatient = client(30);
    auto missed = impatient.Post("/gateway.php", formBody({{"action", "Load_get_defines"}, {"params", "[]"}}),
                                 "application/x-www-form-urlencoded");
    EXPECT_FALSE(missed);
    EXPECT_EQ(missed.error(), httplib::Error::Read);

    auto late = gateway("Load_get_defines");
    ASSERT_TRUE(late);
    EXPECT_EQ(late->status, 200);
    EXPECT_EQ(late->get_header_value("X-Standin-Fault"), "delay");
    EXPECT_TRUE(json(late).contains("defines"));
}

TEST_F(Faults, HangingRequestGetsNoAnswerAndDoesNotHoldUpTheRestOrTheStop) {
    standin_.setFault({{"path", "/tick_amis.php"}, {"kind", "hang"}});
    httplib::Client impatient = client(50);
    auto res = impatient.Post("/tick_amis.php", "PHPSESSID=x", "application/x-www-form-urlencoded");
    EXPECT_FALSE(res);
    expectAlive();

    // A second request hangs on its own thread while the first still waits.
    auto again = client(50).Post("/tick_amis.php", "PHPSESSID=x", "application/x-www-form-urlencoded");
    EXPECT_FALSE(again);
    expectAlive();

    // The waits end with the stop, long before the hang's own limit and the helper's grace time.
    EXPECT_EQ(standin_.stop(), 0);
}

TEST_F(Faults, ConnectivityOffMakesTheCheckFailUntilItIsOnAgain) {
    standin_.setConnectivity(false);
    for (int i = 0; i < 2; ++i) {
        auto head = client().Head("/check_connect.php");
        ASSERT_TRUE(head);
        EXPECT_EQ(head->status, 503);
        EXPECT_TRUE(head->body.empty());
    }
    // Only the check is cut: the rest of the stand-in still answers.
    expectAlive();
    // Off is set twice and on once: the single switch back must leave no fault behind.
    standin_.setConnectivity(false);
    standin_.setConnectivity(true);
    EXPECT_EQ(client().Head("/check_connect.php")->status, 200);
    EXPECT_TRUE(standin_.control("GET", "faults")["faults"].empty());
}

TEST_F(Faults, RefusesFaultsItCannotApply) {
    // The bodies are posted as raw text because the last one is not even JSON. Both ends of the
    // delay are tried, 0 and 600000, as are a number sent as a string and a fault wrapped in a
    // list.
    const char* refused[] = {
        R"({})",
        R"({"kind": "explode"})",
        R"({"kind": "delay"})",
        R"({"kind": "delay", "delayMs": 0})",
        R"({"kind": "delay", "delayMs": 600000})",
        R"({"kind": "status", "status": 200})",
        R"({"kind": "status", "status": "500"})",
        R"({"kind": "hang", "maxMs": -1})",
        R"({"kind": "status", "times": 0})",
        R"({"kind": "status", "path": ""})",
        R"({"kind": "status", "action": 5})",
        R"([{"kind": "status"}])",
        R"({"kind": )",
    };
    for (const char* body : refused) {
        SCOPED_TRACE(body);
        auto res = client().Post("/_control/faults", body, "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400);
        EXPECT_EQ(json(res)["success"], false);
    }
    EXPECT_TRUE(standin_.control("GET", "faults")["faults"].empty());
    expectAlive();
}

} // namespace
} // namespace standin
