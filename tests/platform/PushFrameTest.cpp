/*
 * Checks the line-based push protocol from both ends: the hello line sent out, incoming text cut
 * into lines, a line parsed into its notification record, and that record flattened into one
 * comma-separated string.
 */
#include "platform/services/PushFrame.h"
#include "platform/core/Error.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using nlohmann::json;
using platform::PushFrame;

TEST(PushFrame, ALineBringsItsNotificationRecord) {
    EXPECT_EQ(PushFrame::parse(R"({"notification":{"aps":{},"type":"alert","message":"Hi"}})"),
              (json{{"aps", json::object()}, {"type", "alert"}, {"message", "Hi"}}));
    EXPECT_EQ(PushFrame::hello("t1"), "{\"token\":\"t1\"}\n");
}

TEST(PushFrame, LinesThatBringNoNotificationAreRefusedSayingWhy) {
    struct Case {
        std::string line;
        const char* why;
    };
    const Case cases[] = {
        {"{cut", "not JSON"},
        {"[1,2]", "not a record"},
        {R"({"error":"unknown device"})", "refused the device (unknown device)"},
        {R"({"notification":"text"})", "no notification record"},
        {R"({"other":{}})", "no notification record"},
        {std::string(PushFrame::kMaxLine + 1, ' '), "longer than"},
    };
    // parse must throw for each row; if it returns, ADD_FAILURE records the row and the loop
    // continues.
    for (const Case& c : cases) {
        try {
            PushFrame::parse(c.line);
            ADD_FAILURE() << "taken: " << c.line.substr(0, 40);
        } catch (const platform::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
        }
    }
}

TEST(PushFrame, TheReaderCutsLinesAcrossReadsAndRefusesAnEndlessOne) {
    PushFrame::Reader reader;
    EXPECT_TRUE(reader.feed("{\"a\"").empty());
    // The reader keeps an unfinished tail between calls: this read completes the first line,
    // yields the second and holds back the start of the third.
    EXPECT_EQ(reader.feed(":1}\n{\"b\":2}\n{\"c"), (std::vector<std::string>{"{\"a\":1}", "{\"b\":2}"}));
    EXPECT_EQ(reader.feed("\":3}\n"), (std::vector<std::string>{"{\"c\":3}"}));
    // No newline ever arrives here, so only the length limit stops the buffer from growing.
    EXPECT_THROW(reader.feed(std::string(PushFrame::kMaxLine + 1, 'x')), platform::Error);
}

// Members come out in key order, and a value that is not an object gives an empty string.
TEST(PushFrame, TheGoogleFormJoinsTheMembersButAps) {
    EXPECT_EQ(PushFrame::googlePayload({{"aps", {{"alert", "x"}}}, {"id", 11}, {"type", "season"}}),
              "id:11,type:season");
    EXPECT_EQ(PushFrame::googlePayload(json::array()), "");
}

} // namespace
