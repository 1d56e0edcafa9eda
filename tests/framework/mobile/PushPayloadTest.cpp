/*
 * Calls static functions of the two push classes directly, so no device, loop or fixture is
 * involved. The payload parser is checked both for the record it builds and for the texts it
 * throws on, the query builder for the finished URL.
 */
#include "framework/mobile/push/APushRemoteNotifications.h"
#include "framework/mobile/push/AndPushRemoteNotifications.h"
#include "platform/core/Error.h"

#include <gtest/gtest.h>

namespace {

using framework::AndPushRemoteNotifications;
using nlohmann::json;

TEST(PushPayload, TheGoogleFormsTextBecomesARecordOfItsPieces) {
    struct Case {
        const char* text;
        json record;
    };
    const Case cases[] = {
        {"type:alert,message:Season starts", {{"type", "alert"}, {"message", "Season starts"}}},
        {"url:http://news.example.org:8080/12", {{"url", "http"}}}, // a second ":" ends the value
        {"id:11,nokey,:lonely,,idn:", {{"id", "11"}, {"idn", ""}}}, // pieces without a key are skipped
        {"type:a,type:b", {{"type", "b"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AndPushRemoteNotifications::parsePayload(c.text), c.record) << c.text;
    }
}

TEST(PushPayload, ATextWithoutAnyPairIsRefused) {
    // The last text has both a key and a value but holds the byte 0xFF, which valid UTF-8 never
    // contains, so having a pair is not enough.
    for (const char* text : {"", "false", ",,,", ":x", "key\xff:value"}) {
        EXPECT_THROW(AndPushRemoteNotifications::parsePayload(text), platform::Error) << text;
    }
}

TEST(PushRegistration, TheAppleQueryStartsWithAnAmpersandAndEscapesWhatAURLCannotCarry) {
    // An empty value keeps its name and "=", so deviceuid still reaches the URL.
    EXPECT_EQ(framework::APushRemoteNotifications::queryWithLeadingAmpersands(
                  "http://h/push/register_apns.php",
                  {{"task", "register"}, {"devicename", "iPhone OS 7"}, {"deviceuid", ""}}),
              "http://h/push/register_apns.php?&task=register&devicename=iPhone%20OS%207&deviceuid=");
}

} // namespace
