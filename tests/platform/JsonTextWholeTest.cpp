/*
 * Checks how JSON numbers become whole C++ integers: the fraction is cut off towards zero and
 * whatever lies outside the type's range is held at its nearest end. The second test covers values
 * that are not numbers and keys that are missing, where the result is either a fallback or an
 * exception of the JSON library.
 */
#include "platform/core/JsonText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

using platform::JsonText;

// Numbers as a server or a file writes them, read into the types the code keeps them in. A cast of a
// double beyond the type's range is undefined, which the fuzzing build stops on; these are held instead.
TEST(JsonTextWhole, HoldsEveryNumberToTheTypesRange) {
    constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
    constexpr int kMaxInt = std::numeric_limits<int>::max();
    constexpr int kMinInt = std::numeric_limits<int>::min();
    struct Case {
        const char* text;
        std::int64_t as64;
        int asInt;
        std::size_t asSize;
    };
    // Every text is read into three types at once. 18446744073709551615 is the largest 64-bit
    // unsigned value: it fits std::size_t exactly but is held at the maximum for the signed types.
    // 9.2233720368547758e18 is 2^63, one more than std::int64_t can hold. Negative numbers become
    // 0 as a size. The size column expects a 64-bit std::size_t.
    const Case cases[] = {
        {"12", 12, 12, 12},
        {"-7", -7, -7, 0},
        {"2.9", 2, 2, 2},
        {"-2.9", -2, -2, 0},
        {"75555555555555555555555555555555", kMax64, kMaxInt, std::numeric_limits<std::size_t>::max()},
        {"-1e300", kMin64, kMinInt, 0},
        {"18446744073709551615", kMax64, kMaxInt, std::numeric_limits<std::size_t>::max()},
        {"9223372036854775807", kMax64, kMaxInt, 9223372036854775807ULL},
        {"-9223372036854775808", kMin64, kMinInt, 0},
        {"9.2233720368547758e18", kMax64, kMaxInt, 9223372036854775808ULL},
        {"2147483648", 2147483648LL, kMaxInt, 2147483648ULL},
        {"-2147483648.7", -2147483648LL, kMinInt, 0},
    };
    for (const Case& c : cases) {
        const nlohmann::json value = JsonText::decode(c.text);
        EXPECT_EQ(JsonText::whole<std::int64_t>(value), c.as64) << c.text;
        EXPECT_EQ(JsonText::whole<int>(value), c.asInt) << c.text;
        EXPECT_EQ(JsonText::whole<std::size_t>(value), c.asSize) << c.text;
    }
}

TEST(JsonTextWhole, AnythingButANumberGivesTheFallbackOrTheLibrarysErrors) {
    for (const char* text : {"\"12\"", "null", "true", "[1]", "{}"}) {
        EXPECT_EQ(JsonText::whole<int>(JsonText::decode(text), -3), -3) << text;
    }
    // JSON text has no way to write NaN, so the value is built directly. It counts as no number
    // and gives the fallback.
    EXPECT_EQ(JsonText::whole<int>(nlohmann::json(std::numeric_limits<double>::quiet_NaN()), 5), 5);

    const nlohmann::json record = JsonText::decode(R"({"id": 1e40, "name": "x"})");
    EXPECT_EQ(JsonText::wholeAt<int>(record, "id"), std::numeric_limits<int>::max());
    // The fallback serves a missing key only. A key that is present with the wrong type throws
    // even when a fallback is given, unlike whole, which returns it.
    EXPECT_EQ(JsonText::wholeAt(record, "count", 4), 4);
    EXPECT_THROW(JsonText::wholeAt<int>(record, "count"), nlohmann::json::out_of_range);
    EXPECT_THROW(JsonText::wholeAt<int>(record, "name"), nlohmann::json::type_error);
    EXPECT_THROW(JsonText::wholeAt(record, "name", 4), nlohmann::json::type_error);
}

} // namespace
