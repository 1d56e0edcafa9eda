#include "StandinFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace standin {
namespace {

using BadInput = StandinFixture;

constexpr const char* formType = "application/x-www-form-urlencoded";

// One row of a table: the request to send, followed by the status and error code expected in the
// answer.
struct Refusal {
    std::string method;
    std::string target;
    std::string contentType;
    std::string body;
    int status;
    std::string code;
};

// Sends one raw request; the body goes out as given, without encoding.
httplib::Result send(httplib::Client& client, const Refusal& r) {
    // A GET is sent without body or content type, so its rows leave both empty. Any method other
    // than GET and PUT goes out as a POST.
    if (r.method == "GET") {
        return client.Get(r.target);
    }
    if (r.method == "PUT") {
        return client.Put(r.target, r.body, r.contentType);
    }
    return client.Post(r.target, r.body, r.contentType);
}

TEST_F(BadInput, MalformedRequestsGetAClearErrorAndStartNoSession) {
    // Decodes to params=[], which is valid, so a row that adds it must be refused for another
    // reason.
    const std::string okParams = "&params=%5B%5D";
    // Values are judged after decoding: %2F becomes a slash and %3B a semicolon, and both make a
    // bad action, while %zz is no hex pair and spoils the form itself. An action that is present
    // but empty counts as missing. The params must be a whole JSON array in UTF-8: %7B%7D is {},
    // valid JSON but an object; %5B1%2C is "[1,", cut short; %5B%22%FF%22%5D is an array whose
    // text holds the byte FF, which UTF-8 never uses.
    const std::vector<Refusal> cases = {
        {"GET", "/gateway.php?action=Load_get_defines", "", "", 405, "method_not_allowed"},
        {"POST", "/gateway.php", "application/json", R"({"action":"Load_get_defines"})", 415, "bad_content_type"},
        {"POST", "/gateway.php", "text/plain", "action=Load_get_defines" + okParams, 415, "bad_content_type"},
        {"POST", "/gateway.php", formType, "action=Load%zz" + okParams, 400, "bad_form"},
        {"POST", "/gateway.php", formType, "=Load_get_defines" + okParams, 400, "bad_form"},
        {"POST", "/gateway.php", formType, "params=%5B%5D", 400, "missing_action"},
        {"POST", "/gateway.php", formType, "action=" + okParams, 400, "missing_action"},
        {"POST", "/gateway.php", formType, "action=..%2Fetc" + okParams, 400, "bad_action"},
        {"POST", "/gateway.php", formType, "action=Load%3Bdrop" + okParams, 400, "bad_action"},
        {"POST", "/gateway.php", formType, "action=Load_get_defines", 400, "missing_params"},
        {"POST", "/gateway.php", formType, "action=Load_get_defines&params=%7B%7D", 400, "bad_params"},
        {"POST", "/gateway.php", formType, "action=Load_get_defines&params=%5B1%2C", 400, "bad_params"},
        {"POST", "/gateway.php", formType, "action=Load_get_defines&params=%5B%22%FF%22%5D", 400, "bad_params"},
        {"POST", "/gateway.php?lang=%", formType, "action=Load_get_defines" + okParams, 400, "bad_query"},
        {"POST", "/tick_amis.php", formType, "PHPSESSID=%", 400, "bad_form"},
        {"POST", "/tick_amis.php", "application/json", R"({"PHPSESSID":"x"})", 415, "bad_content_type"},
        {"GET", "/tick_amis.php?PHPSESSID=x", "", "", 405, "method_not_allowed"},
        {"GET", "/checksum.php?file=%zz", "", "", 400, "bad_query"},
        {"PUT", "/gateway.php", formType, "action=Load_get_defines" + okParams, 404, "not_found"},
        // NOTE: appended, not literal + string: GCC 12 at -O3 sees an overlapping copy there (GCC bug 105329).
        {"GET", std::string("/").append(9000, 'a'), "", "", 414, "uri_too_long"},
    };
    httplib::Client c = client();
    for (const auto& r : cases) {
        // The target is cut to 60 characters so that the row with 9000 letters does not flood the
        // output.
        SCOPED_TRACE(r.method + " " + r.target.substr(0, 60) + " " + r.body);
        auto res = send(c, r);
        // Without an answer there is nothing to dereference below, so the test stops and prints
        // the transport error.
        ASSERT_TRUE(res) << httplib::to_string(res.error());
        EXPECT_EQ(res->status, r.status);
        auto answer = json(res);
        EXPECT_EQ(answer["success"], false);
        EXPECT_EQ(answer["error"]["type"], "message");
        EXPECT_EQ(answer["error"]["code"], r.code);
        EXPECT_FALSE(answer["error"]["text"].get<std::string>().empty());
        EXPECT_FALSE(res->has_header("Set-Cookie"));
    }
    // The missing cookie shows only what the client was told; this asks the server itself whether
    // any row left a session behind.
    EXPECT_TRUE(standin_.control("GET", "sessions")["sessions"].empty());
    expectAlive();
}

TEST_F(BadInput, OversizedBodyIsRefusedAndTheNextRequestIsServed) {
    // The fields before the padding are valid, so the size alone, a little over 2 MiB, is the
    // reason for the refusal.
    std::string huge = "action=Load_get_defines&params=%5B%5D&pad=" + std::string(2 * 1024 * 1024, 'x');
    auto res = client().Post("/gateway.php", huge, formType);
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 413);
    EXPECT_EQ(json(res)["error"]["code"], "payload_too_large");
    expectAlive();
}

TEST_F(BadInput, OddButWellFormedRequestsAreServed) {
    // Repeated fields: the last one counts, as the game's web server reads them; every field stays in the log.
    auto repeated =
        client().Post("/gateway.php", "action=Nothing&action=Load_get_defines&params=%5B%5D&params=%5B1%5D", formType);
    ASSERT_TRUE(repeated);
    // The defines are the answer to the second action, so their presence shows that "Nothing" was
    // not the one run.
    EXPECT_TRUE(json(repeated).contains("defines"));
    // Two action and two params fields make four entries; a log that kept one value for each name
    // would hold two.
    EXPECT_EQ(standin_.log("/gateway.php").back()["form"].size(), 4u);

    // Bytes that are not UTF-8 in a field the stand-in only logs.
    auto bytes = client().Post("/gateway.php", "action=Load_get_defines&params=%5B%5D&device=%FF%FE", formType);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->status, 200);
    auto log = standin_.log("/gateway.php");
    // The log keeps the form as pairs in the order sent: entry 2 is the third field, and its
    // element 0 is the name. The undecodable value is not compared.
    EXPECT_EQ(log.back()["form"][2][0], "device");

    // A well-formed session id that was never issued, and an empty one, start a new session.
    for (const std::string& id : {std::string("abc123"), std::string()}) {
        SCOPED_TRACE(id);
        // A session id in the answer's cookie shows that the server issued one instead of refusing
        // the request.
        EXPECT_FALSE(cookieSession(gateway("Game_checkMaintenance", "[]", id)).empty());
    }
    expectAlive();
}

TEST_F(BadInput, ControlApiRefusesWhatItCannotRead) {
    // The bodies fail at different depths: "[1, 2]" is valid JSON but not an object, and "no" is a
    // text where online needs a boolean. A script needs both an action and an answer, and times
    // may not be 0. The 513 brackets sit inside an object, which makes 514 levels. The last body
    // is given its length of 15 because a string built from the bare literal would end at the NUL
    // and send only {}, hiding the bytes after it.
    const std::vector<Refusal> cases = {
        {"POST", "/_control/defines", "application/json", "[1, 2]", 400, "bad_json"},
        {"POST", "/_control/analytics", "application/json", "{", 400, "bad_json"},
        {"POST", "/_control/connectivity", "application/json", R"({"online": "no"})", 400, "bad_json"},
        {"POST", "/_control/script", "application/json", R"({"answer": {}})", 400, "bad_script"},
        {"POST", "/_control/script", "application/json", R"({"action": "A", "answer": {}, "times": 0})", 400,
         "bad_script"},
        {"POST", "/_control/script", "application/json", R"({"action": "A"})", 400, "bad_script"},
        {"GET", "/_control/nothing", "", "", 404, "unknown_control"},
        // Nested far deeper than any record: refused as it is read, never copied.
        {"POST", "/_control/defines", "application/json",
         "{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}", 400, "bad_json"},
        {"PUT", "/_control/analytics", "application/json",
         "{\"a\": " + std::string(513, '[') + std::string(513, ']') + "}", 400, "bad_json"},
        {"POST", "/_control/maintenance", "application/json", std::string("{}\0{\"type\": 1}", 15), 400, "bad_json"},
    };
    httplib::Client c = client();
    for (const auto& r : cases) {
        SCOPED_TRACE(r.method + " " + r.target + " " + r.body);
        auto res = send(c, r);
        // Stops the test when no answer came, since the lines below read through res.
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, r.status);
        EXPECT_EQ(json(res)["error"]["code"], r.code);
    }
    // A parser that overran its stack on the deep nesting would take the process down, and this
    // call would notice.
    expectAlive();
}

} // namespace
} // namespace standin
