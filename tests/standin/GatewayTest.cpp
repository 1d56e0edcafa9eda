/*
 * Drives the gateway as the app does and checks what surrounds an action as well as its answer:
 * session cookies, the request log, the maintenance window, the defines and scripted answers. A
 * session id is handed out in a cookie and comes back as a form field or cookie, and an answer
 * without Set-Cookie is how the tests see that the id was accepted. State set through the control
 * API lasts until it is cleared, replaced or reset, so several tests undo a change and look again.
 */
#include "StandinFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace standin {
namespace {

using Gateway = StandinFixture;

TEST_F(Gateway, NewSessionGetsItsCookieOnceAndIsKept) {
    auto first = gateway("Game_checkMaintenance");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    EXPECT_EQ(first->get_header_value_count("Set-Cookie"), 1u);
    std::string id = cookieSession(first);
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(first->get_header_value("Set-Cookie"), "PHPSESSID=" + id + "; path=/");

    // The app sends the id back as a form field; a client with a cookie engine sends the cookie.
    auto byField = gateway("Load_get_defines", "[]", id);
    ASSERT_TRUE(byField);
    EXPECT_FALSE(byField->has_header("Set-Cookie"));

    // Another cookie stands in front, so the id has to be found by its name within the header.
    httplib::Headers cookie = {{"Cookie", "other=1; PHPSESSID=" + id}};
    auto byCookie = client().Post("/gateway.php", cookie, formBody({{"action", "Load_getAnalytics"}, {"params", "[]"}}),
                                  "application/x-www-form-urlencoded");
    ASSERT_TRUE(byCookie);
    EXPECT_FALSE(byCookie->has_header("Set-Cookie"));

    auto sessions = standin_.control("GET", "sessions")["sessions"];
    // Three requests, by field and by cookie, still make one session.
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0]["id"], id);
}

// Clients that never send their id back (20,000 requests once made 20,000 rows) leave nothing; the id still holds
// when it comes back, and a login keeps its player in a session that had no row yet.
TEST_F(Gateway, ASessionIsKeptOnlyOnceItsIdComesBackOrHoldsAValue) {
    std::vector<std::string> issued;
    for (int i = 0; i < 20; ++i) {
        issued.push_back(cookieSession(gateway("Game_checkMaintenance")));
        ASSERT_FALSE(issued.back().empty());
    }
    // None of the 20 ids has been sent back yet, so no session is listed.
    EXPECT_TRUE(standin_.control("GET", "sessions")["sessions"].empty());

    auto back = gateway("Load_get_defines", "[]", issued[3]);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->has_header("Set-Cookie"));
    auto sessions = standin_.control("GET", "sessions")["sessions"];
    ASSERT_EQ(sessions.size(), 1u);
    // The one id that came back is the only one that gets a row; the other 19 still have none.
    EXPECT_EQ(sessions[0]["id"], issued[3]);

    // An issued id with its last digit changed is not one of ours.
    std::string forged = issued[4];
    // Picks a digit that is sure to differ: a final "0" becomes "1", and anything else becomes
    // "0".
    forged.back() = forged.back() == '0' ? '1' : '0';
    std::string fresh = cookieSession(gateway("Game_checkMaintenance", "[]", forged));
    EXPECT_FALSE(fresh.empty());
    EXPECT_NE(fresh, forged);
    // The altered id got a new cookie but no row, and the new id has not come back yet, so the
    // count stays at one.
    EXPECT_EQ(standin_.control("GET", "sessions")["sessions"].size(), 1u);
}

TEST_F(Gateway, UnknownOrForgottenSessionStartsANewOne) {
    std::string id = cookieSession(gateway("Game_checkMaintenance"));
    // An id that was never issued, one with the ";" that ends a cookie value, and one far too long
    // each get a fresh id and are not taken over.
    for (std::string sent : {std::string("never-issued"), std::string("bad;id"), std::string(200, 'a')}) {
        SCOPED_TRACE(sent);
        auto res = gateway("Game_checkMaintenance", "[]", sent);
        std::string fresh = cookieSession(res);
        EXPECT_FALSE(fresh.empty());
        EXPECT_NE(fresh, sent);
        EXPECT_NE(fresh, id);
    }
    standin_.control("DELETE", "sessions");
    // This id had never been sent back, so it had no row to delete. It must be refused all the
    // same: deleting the sessions also ends ids that were only handed out.
    EXPECT_FALSE(cookieSession(gateway("Game_checkMaintenance", "[]", id)).empty());
}

TEST_F(Gateway, TheControlClockMovesSessionsPastTheirIdleTimeUntilAReset) {
    const std::int64_t start = standin_.control("GET", "clock")["now"];
    const std::string id = cookieSession(gateway("Game_checkMaintenance"));
    // 1430 seconds is 10 short of the idle time of 1440. The request that follows is accepted and
    // also starts the idle time again.
    standin_.control("POST", "clock", {{"advance", 24 * 60 - 10}});
    EXPECT_TRUE(cookieSession(gateway("Game_checkMaintenance", "[]", id)).empty());
    // 1441 seconds after that last use the session is over, and a new cookie comes.
    standin_.control("POST", "clock", {{"advance", 24 * 60 + 1}});
    EXPECT_FALSE(cookieSession(gateway("Game_checkMaintenance", "[]", id)).empty());
    // 1430 and 1441 make 2871, which is 2 * 1440 - 9. The real clock runs on as well, so the time
    // may be later but not earlier.
    EXPECT_GE(standin_.control("GET", "clock")["now"].get<std::int64_t>(), start + 2 * 24 * 60 - 9);

    // The step must be a whole number, not negative, and within a limit that 400 days exceeds.
    for (const nlohmann::json& body :
         {nlohmann::json::object(), nlohmann::json{{"advance", -1}}, nlohmann::json{{"advance", 1.5}},
          nlohmann::json{{"advance", "60"}}, nlohmann::json{{"advance", 400LL * 86400}}}) {
        SCOPED_TRACE(body.dump());
        auto res = client().Post("/_control/clock", body.dump(), "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400);
    }
    standin_.reset();
    // With the 2871 seconds still added this would fail; a bound of 1440 tells the two apart and
    // leaves plenty of room for the test's own running time.
    EXPECT_LT(standin_.control("GET", "clock")["now"].get<std::int64_t>(), start + 24 * 60);
}

TEST_F(Gateway, LogKeepsTheFormFieldsInTheirOrder) {
    // Empties the log first, so the single entry expected below is this request.
    standin_.clearLog();
    auto res = client().Post("/gateway.php?lang=us",
                             formBody({{"action", "Load_get_defines"},
                                       {"device", "IOS_DEVICE"},
                                       {"version", "2.1"},
                                       {"params", R"([5,{"a":1}])"},
                                       {"PHPSESSID", ""}}),
                             "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    auto log = standin_.log("/gateway.php");
    ASSERT_EQ(log.size(), 1u);
    const auto& entry = log[0];
    EXPECT_EQ(entry["method"], "POST");
    EXPECT_EQ(entry["query"], "lang=us");
    // Fields are logged as pairs in a list, since a JSON object would lose their order and any
    // repeated name. An empty value, as PHPSESSID has here, is kept too.
    EXPECT_EQ(entry["queryFields"], nlohmann::json::parse(R"([["lang","us"]])"));
    EXPECT_EQ(entry["form"], nlohmann::json::parse(R"([["action","Load_get_defines"],["device","IOS_DEVICE"],
        ["version","2.1"],["params","[5,{\"a\":1}]"],["PHPSESSID",""]])"));
    bool sawType = false;
    // The client adds headers of its own, so the expected one is searched for instead of comparing
    // the whole list.
    for (const auto& header : entry["headers"]) {
        sawType = sawType || (header[0] == "Content-Type" && header[1] == "application/x-www-form-urlencoded");
    }
    EXPECT_TRUE(sawType);

    standin_.clearLog();
    EXPECT_TRUE(standin_.log().empty());
}

TEST_F(Gateway, UnknownActionAnswersTheAppsErrorRecord) {
    auto res = gateway("Nobody_knowsThis");
    ASSERT_TRUE(res);
    // The failure is told in the body: the HTTP status stays 200 and the text names the action
    // that was asked for.
    EXPECT_EQ(res->status, 200);
    auto answer = json(res);
    EXPECT_EQ(answer["success"], false);
    EXPECT_EQ(answer["error"]["type"], "message");
    EXPECT_EQ(answer["error"]["code"], "unknown_action");
    EXPECT_NE(answer["error"]["text"].get<std::string>().find("Nobody_knowsThis"), std::string::npos);
}

TEST_F(Gateway, MaintenanceWindowTravelsWithEveryAnswerUntilSwitchedOff) {
    EXPECT_FALSE(json(gateway("Game_checkMaintenance")).contains("maintenance"));

    // There is no "fin", so the window has no end and stays open although its start is long past.
    nlohmann::json window = {{"type", "game"},
                             {"debutAnnonce", 1000},
                             {"debut", 2000},
                             {"textes", {{"_MAINTENANCE", "Maintenance en cours"}}}};
    standin_.setMaintenance(window);
    // The window is added outside the actions, so even an action nobody handles carries it.
    for (std::string action : {"Game_checkMaintenance", "Load_get_defines", "Unknown_action"}) {
        SCOPED_TRACE(action);
        EXPECT_EQ(json(gateway(action))["maintenance"], window);
    }

    // A window that has ended is no longer sent, so the app leaves its maintenance screen.
    standin_.setMaintenance({{"type", "combat"}, {"debut", 1000}, {"fin", 2000}});
    EXPECT_FALSE(json(gateway("Game_checkMaintenance")).contains("maintenance"));

    standin_.setMaintenance(window);
    standin_.clearMaintenance();
    EXPECT_FALSE(json(gateway("Game_checkMaintenance")).contains("maintenance"));
}

TEST_F(Gateway, RefusesMaintenanceRecordsTheAppCannotRead) {
    httplib::Client c = client();
    // In turn: no type, an unknown type, an end that is not a number, texts as a list instead of
    // an object, and a record that is not an object.
    for (std::string body : {R"({"debut": 1})", R"({"type": "other"})", R"({"type": "game", "fin": "soon"})",
                             R"({"type": "game", "textes": ["a"]})", R"([1])"}) {
        SCOPED_TRACE(body);
        auto res = c.Post("/_control/maintenance", body, "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400);
    }
}

TEST_F(Gateway, DefinesAndAnalyticsHaveTheFieldsTheAppReads) {
    auto defines = json(gateway("Load_get_defines"))["defines"];
    ASSERT_TRUE(defines.is_object());
    EXPECT_TRUE(defines["TICK_AMIS_PERIODE"].is_number_integer());
    ASSERT_TRUE(defines["LANGUES"].is_array());
    for (const auto& lang : defines["LANGUES"]) {
        EXPECT_TRUE(lang["code"].is_string());
        EXPECT_TRUE(lang["langToLoad"].is_string());
    }
    for (const auto& pack : defines["_PLIX_PALLIER"]) {
        EXPECT_TRUE(pack["inAppProductId"].is_string());
        EXPECT_TRUE(pack["nb_plix"].is_number());
    }
    EXPECT_TRUE(defines["_CASH_PLIX_PALLIER"].is_array());

    auto analytics = json(gateway("Load_getAnalytics"));
    for (const char* field : {"flurry_IOSAPIKey", "flurry_AndroidAPIKey", "flurry_appVersion", "adx_IOSURLScheme",
                              "chartBoost_AndroidappID", "mobileAppTrackingIOS_key", "analytics_account"}) {
        SCOPED_TRACE(field);
        EXPECT_TRUE(analytics[field].is_string());
    }
}

TEST_F(Gateway, DefinesCanBeChangedAndRestored) {
    // POST merges into the current defines: it changes one, adds one, and a null removes its key,
    // while fields not named, such as _PLIX_PALLIER, stay.
    standin_.control("POST", "defines", {{"TICK_AMIS_PERIODE", 500}, {"NEW_ONE", "x"}, {"LANGUES", nullptr}});
    auto changed = json(gateway("Load_get_defines"))["defines"];
    EXPECT_EQ(changed["TICK_AMIS_PERIODE"], 500);
    EXPECT_EQ(changed["NEW_ONE"], "x");
    EXPECT_FALSE(changed.contains("LANGUES"));
    EXPECT_TRUE(changed.contains("_PLIX_PALLIER"));

    // PUT replaces the whole set, so only the given key is left.
    standin_.control("PUT", "defines", {{"ONLY", 1}});
    EXPECT_EQ(json(gateway("Load_get_defines"))["defines"], nlohmann::json({{"ONLY", 1}}));

    // DELETE brings the built-in set back, with its period of 3000.
    standin_.control("DELETE", "defines");
    EXPECT_EQ(json(gateway("Load_get_defines"))["defines"]["TICK_AMIS_PERIODE"], 3000);
}

TEST_F(Gateway, ScriptedAnswersComeFirstForTheirCount) {
    nlohmann::json lost = {{"fatal", 1}, {"session_lost", 1}};
    // Scripts for one action queue up in the order they were set: the first answers twice, the
    // second once, and the fourth request reaches the real action again. A count of -1 does not
    // run out.
    standin_.script("Load_get_defines", lost, 2);
    standin_.script("Load_get_defines", {{"second", true}}, 1);
    standin_.script("Player_notYetWritten", {{"success", true}}, -1);

    EXPECT_EQ(json(gateway("Load_get_defines")), lost);
    EXPECT_EQ(json(gateway("Load_get_defines")), lost);
    EXPECT_EQ(json(gateway("Load_get_defines")), nlohmann::json({{"second", true}}));
    EXPECT_TRUE(json(gateway("Load_get_defines")).contains("defines"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(json(gateway("Player_notYetWritten")), nlohmann::json({{"success", true}}));
    }
    standin_.clearScripts();
    // With its script gone, the action is as unknown as any other nobody handles.
    EXPECT_EQ(json(gateway("Player_notYetWritten"))["error"]["code"], "unknown_action");
}

TEST_F(Gateway, ScriptedAnswerOfANewSessionStillSetsTheCookie) {
    standin_.script("Game_checkMaintenance", {{"fatal", 1}});
    auto res = gateway("Game_checkMaintenance");
    EXPECT_EQ(json(res), nlohmann::json({{"fatal", 1}}));
    // A script replaces the answer's body but not the session handling around it, so a new client
    // still learns its id.
    EXPECT_FALSE(cookieSession(res).empty());
}

} // namespace
} // namespace standin
