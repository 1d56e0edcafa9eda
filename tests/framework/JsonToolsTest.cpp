/*
 * Checks JsonTools both ways: values encoded to exact text, and texts decoded or refused with
 * platform::Error. The cases are mostly tables of input and expected result, so a new rule usually
 * means a new row. Both directions share one nesting limit, kMaxDepth, and the tests probe it on
 * each side of the boundary.
 */
#include "framework/tools/JsonTools.h"
#include "platform/core/Error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using framework::JsonTools;
using nlohmann::json;

TEST(JsonTools, EncodesNumbersAsTheRuntimeWritesThem) {
    struct Case {
        json value;
        std::string text;
    };
    // A whole double loses its fraction (5.0 gives "5") and negative zero loses its sign. NaN and
    // infinity have no JSON form, so they become null. The pairs 1e20 with 1e21 and 0.000001 with
    // 1e-7 sit on either side of the switch to an exponent.
    const Case cases[] = {
        {5.0, "5"},
        {-3.0, "-3"},
        {-0.0, "0"},
        {2.5, "2.5"},
        {0.1, "0.1"},
        // Numbers are written as the runtime writes them, in every place of a record.
        {1e20, "100000000000000000000"},
        {1e21, "1e+21"},
        {1e-7, "1e-7"},
        {0.000001, "0.000001"},
        {json::array({1.5e-7, json::object({{"big", 2e21}})}), "[1.5e-7,{\"big\":2e+21}]"},
        {9007199254740991.0, "9007199254740991"},
        {42, "42"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
        {json::array({1.0, 2.5, json::object({{"a", 10.0}})}), "[1,2.5,{\"a\":10}]"},
        {json::array(), "[]"},
        {json::object(), "{}"},
        {json(nullptr), "null"},
        {true, "true"},
        {"x\"y\n", "\"x\\\"y\\n\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JsonTools::encode(c.value), c.text) << c.value.dump();
    }
}

TEST(JsonTools, EncodingNeverThrowsOnBytesThatAreNotUtf8) {
    std::string text = JsonTools::encode(json::array({std::string("a\xff") + "b"}));
    // The stray 0xFF byte becomes U+FFFD, the three bytes EF BF BD. The literal is split because a
    // "b" right after \xBD would be read as another hex digit.
    EXPECT_EQ(text, "[\"a\xEF\xBF\xBD"
                    "b\"]");
}

TEST(JsonTools, DecodesRecordsListsAndScalars) {
    json value = JsonTools::decode(R"({"a":[1,2.5,"t",true,null],"b":{"c":-7}})");
    EXPECT_EQ(value["a"][0], 1);
    EXPECT_DOUBLE_EQ(value["a"][1].get<double>(), 2.5);
    EXPECT_EQ(value["a"][2], "t");
    EXPECT_EQ(value["a"][3], true);
    EXPECT_TRUE(value["a"][4].is_null());
    EXPECT_EQ(value["b"]["c"], -7);
    EXPECT_EQ(JsonTools::decode(JsonTools::encode(value)), value);
}

TEST(JsonTools, RaisesOnTextThatIsNotJson) {
    for (std::string text : {"", " ", "<html>", "{\"a\":", "[1,]", "{'a':1}", "nul", "[1] x"}) {
        EXPECT_THROW(JsonTools::decode(text), platform::Error) << text;
    }
}

TEST(JsonTools, RaisesOnNestingTooDeep) {
    // The brackets balance, so depth is the one reason left for refusing this text.
    std::string deep(JsonTools::kMaxDepth + 10, '[');
    deep += std::string(JsonTools::kMaxDepth + 10, ']');
    EXPECT_THROW(JsonTools::decode(deep), platform::Error);
    std::string fine(100, '[');
    fine += std::string(100, ']');
    EXPECT_NO_THROW(JsonTools::decode(fine));
}

// The limit counts containers, whatever they hold: empty ones at the deepest level count too.
TEST(JsonTools, NestingLimitIsTheSameForEmptyAndFilledContainers) {
    const int limit = JsonTools::kMaxDepth;
    auto nested = [](int levels, const std::string& inside) {
        return std::string(levels, '[') + inside + std::string(levels, ']');
    };
    struct Case {
        std::string text;
        bool accepted;
    };
    // With "{}" inside, limit brackets already make limit + 1 containers, and the {"a":[]} row
    // makes limit + 2. A number inside adds no level, so "1" is accepted at exactly the limit.
    const Case cases[] = {
        {nested(limit, ""), true},
        {nested(limit, "1"), true},
        {nested(limit + 1, ""), false},
        {nested(limit + 1, "1"), false},
        {nested(limit, "{}"), false},
        {std::string(limit, '[') + "{\"a\":[]}" + std::string(limit, ']'), false},
        // Brackets inside texts are not nesting.
        {"[\"" + std::string(2000, '[') + "\"]", true},
    };
    for (const auto& c : cases) {
        if (c.accepted) {
            EXPECT_NO_THROW(JsonTools::decode(c.text)) << c.text.size();
        } else {
            EXPECT_THROW(JsonTools::decode(c.text), platform::Error) << c.text.size();
        }
    }
}

TEST(JsonTools, RaisesOnANulByteAnywhere) {
    using namespace std::string_literals;
    // The s suffix keeps the bytes after each NUL. As a plain C string the first text would end at
    // "[1]", which is valid JSON, and the test would prove nothing.
    for (std::string text : {"[1]\0garbage"s, "[1]\0"s, "\0[1]"s, "{\"a\":1\0}"s, "\"a\0b\""s}) {
        EXPECT_THROW(JsonTools::decode(text), platform::Error) << text.size();
    }
}

TEST(JsonTools, EncodeRefusesValuesNestedTooDeepInsteadOfOverflowingTheStack) {
    // Starts from one empty array and wraps it levels - 1 times, so nest(3) is [[[]]]. Moving the
    // value avoids copying the whole tree at each wrap.
    auto nest = [](int levels) {
        json value = json::array();
        for (int i = 1; i < levels; ++i) {
            json outer = json::array();
            outer.push_back(std::move(value));
            value = std::move(outer);
        }
        return value;
    };
    EXPECT_EQ(JsonTools::encode(nest(3)), "[[[]]]");
    EXPECT_NO_THROW(JsonTools::encode(nest(JsonTools::kMaxDepth)));
    EXPECT_THROW(JsonTools::encode(nest(JsonTools::kMaxDepth + 1)), platform::Error);
    json deep = nest(100000);
    EXPECT_THROW(JsonTools::encode(deep), platform::Error);
}

} // namespace
