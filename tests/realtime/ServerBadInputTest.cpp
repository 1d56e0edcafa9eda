/*
 * Sends a live server malformed frames, requests with bad arguments, an oversized frame and a
 * stored corpus over raw connections, and checks the error code of the answers it reads. After the
 * bad input a later request or ping must still be answered, which shows that the damage stayed
 * with one message or one connection. Replies are read strictly in order with next(), so each
 * expected message has to be consumed before the following one can be checked.
 */
#include "realtime/protocol/Wire.h"
#include "support/RawRealtimeClient.h"
#include "support/RealtimeSuite.h"

#include <asio.hpp>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using RawClient = testsupport::RawRealtimeClient;

class ServerBadInput : public testsupport::RealtimeSuite {};

TEST_F(ServerBadInput, MalformedFramesAreRefusedWithAnErrorRecordAndTheConnectionGoesOn) {
    struct Case {
        const char* what;
        std::string payload;
        const char* code;
    };
    // The brackets balance, so this is well-formed JSON and only its 40 nested lists can get it
    // refused.
    const std::string deep = R"({"v":1,"k":"ping","a":)" + std::string(40, '[') + std::string(40, ']') + "}";
    // Nobody logs in here, so "join" gets notLogged before its kind is looked at, while a bad ping
    // gets badArguments because ping needs no login. The NUL is appended as a char since a literal
    // converted to std::string would end at it.
    const std::vector<Case> cases = {
        {"not JSON", R"({"v":1,)", "badFrame"},
        {"a list", "[1,2,3]", "badFrame"},
        {"another version", R"({"v":2,"k":"ping"})", "badFrame"},
        {"no kind", R"({"v":1})", "badFrame"},
        {"a NUL byte", std::string(R"({"v":1,"k":"ping"})") + '\0', "badFrame"},
        {"nested too deep", deep, "badFrame"},
        {"an unknown kind before login", R"({"v":1,"k":"join","room":1})", "notLogged"},
        {"a login without a zone", R"({"v":1,"k":"login","name":""})", "badArguments"},
        {"an empty payload", "", "badFrame"},
        {"a ping whose t is no number", R"({"v":1,"k":"ping","t":"1"})", "badArguments"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new connection for each case keeps one refusal from influencing the next.
        RawClient client(server().port());
        client.send(c.payload);
        nlohmann::json error = client.next();
        // Stops on a null, because indexing a null json would quietly turn it into an object and
        // hide that no record came.
        ASSERT_FALSE(error.is_null());
        EXPECT_EQ(error["k"], "error");
        EXPECT_EQ(error["code"], c.code);
        client.send(R"({"v":1,"k":"ping","t":1})");
        EXPECT_EQ(client.next()["k"], "pong");
    }
}

TEST_F(ServerBadInput, ExtensionRequestsWithBadArgumentsAreRefused) {
    RawClient client(server().port());
    client.send(R"({"v":1,"k":"login","zone":"DozuzeZOLobby","name":"","password":""})");
    // A login is answered by two messages; leaving either unread would shift every reply checked
    // below by one.
    EXPECT_EQ(client.next()["d"]["_cmd"], "logOK");
    EXPECT_EQ(client.next()["k"], "roomList");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"v":1,"k":"xt","module":"Probe","cmd":"echo","room":-1,"format":"str","params":[[1]]})", "badArguments"},
        {R"({"v":1,"k":"xt","module":"Probe","cmd":"echo","room":-1,"format":"json","params":[]})", "badArguments"},
        {R"({"v":1,"k":"xt","module":"Probe","cmd":"echo","room":-1,"format":"xml","params":{}})", "badArguments"},
        {R"({"v":1,"k":"xt","module":"Probe","cmd":"echo","room":1,"format":"str","params":[]})", "notInRoom"},
        {R"({"v":1,"k":"xt","module":"Probe","cmd":"big","room":-1,"format":"json","params":{"bytes":"x"}})",
         "badArguments"},
        {R"({"v":1,"k":"xt","module":"Probe","cmd":"nothing","room":-1,"format":"str","params":[]})", "unknownCommand"},
        {R"({"v":1,"k":"xt","module":"Nope","cmd":"echo","room":-1,"format":"str","params":[]})", "unknownModule"},
        {R"({"v":1,"k":"setUserVars","vars":{"a":{"b":1}}})", "badArguments"},
        {R"({"v":1,"k":"pubMsg","room":1,"text":"hello"})", "notInRoom"},
        {R"({"v":1,"k":"pubMsg","room":1,"text":"a\u0000b"})", "badArguments"},
        {R"({"v":1,"k":"setUserVars","vars":{"a":"b\u0000"}})", "badArguments"},
        {R"({"v":1,"k":"teleport"})", "unknownKind"},
    };
    for (const auto& [payload, code] : cases) {
        SCOPED_TRACE(payload);
        client.send(payload);
        nlohmann::json error = client.next();
        EXPECT_EQ(error["k"], "error");
        EXPECT_EQ(error["code"], code);
    }
}

TEST_F(ServerBadInput, AnOversizedFrameEndsOnlyItsOwnConnection) {
    RawClient client(server().port());
    // The explicit length 4 keeps the three NUL bytes. No payload follows, so the refusal must
    // come from these four bytes alone.
    client.sendBytes(std::string("\x7f\x00\x00\x00", 4));
    EXPECT_EQ(client.next()["code"], "frameTooLarge");
    // Unlike a badFrame, this error is the last message: the null marks the end of the connection.
    EXPECT_TRUE(client.next().is_null());
    RawClient other(server().port());
    other.send(R"({"v":1,"k":"ping","t":2})");
    EXPECT_EQ(other.next()["t"], 2);
    EXPECT_TRUE(server().running());
}

TEST_F(ServerBadInput, TheCommittedFuzzCorpusDoesNotBreakTheServer) {
    for (const auto& entry : std::filesystem::directory_iterator(DOZ_TEST_SOURCE_DIR "/fuzz/corpus/realtime_frame")) {
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        RawClient client(server().port());
        // The first byte of each corpus file is not sent. A file must hold at least one byte,
        // since substr(1) throws on an empty string.
        client.sendBytes(bytes.substr(1));
    }
    RawClient client(server().port());
    client.send(R"({"v":1,"k":"ping","t":3})");
    EXPECT_EQ(client.next()["t"], 3);
    EXPECT_TRUE(server().running());
}

} // namespace
