/*
 * Checks the form parser and encoder against each other and against fixed texts: order and
 * duplicates are kept in entries(), get() picks the last field of a name, and malformed text
 * throws an HttpError.
 */
#include "standin/FormFields.h"
#include "standin/HttpError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace standin {
namespace {

struct ParseCase {
    std::string text;
    std::vector<FormFields::Entry> expected;
};

TEST(FormFields, ParsesFieldsInTheirOrder) {
    // Empty pieces between "&" are skipped, a name without "=" gets an empty value, and only the
    // first "=" splits: "eq=a=b" gives "eq" and "a=b".
    const std::vector<ParseCase> cases = {
        {"", {}},
        {"action=Load_get_datas&params=%5B%5D", {{"action", "Load_get_datas"}, {"params", "[]"}}},
        {"b=2&a=1&b=3", {{"b", "2"}, {"a", "1"}, {"b", "3"}}},
        {"text=a+b%20c%2Bd", {{"text", "a b c+d"}}},
        {"flag&empty=", {{"flag", ""}, {"empty", ""}}},
        {"a=1&&b=2&", {{"a", "1"}, {"b", "2"}}},
        {"eq=a=b", {{"eq", "a=b"}}},
        {"utf8=%C3%A9t%C3%A9", {{"utf8", "\xC3\xA9t\xC3\xA9"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormFields::parse(c.text).entries(), c.expected);
    }
}

TEST(FormFields, RefusesMalformedText) {
    for (std::string text : {"a=%", "a=%4", "a=%zz", "a=%4g&b=1", "%=1", "=value", "a=1&=2"}) {
        SCOPED_TRACE(text);
        try {
            // The second argument is the code the thrown error has to carry, next to status 400.
            FormFields::parse(text, "bad_query");
            ADD_FAILURE() << "accepted";
        } catch (const HttpError& e) {
            EXPECT_EQ(e.status(), 400);
            EXPECT_EQ(e.code(), "bad_query");
        }
    }
}

TEST(FormFields, LastFieldOfANameWins) {
    FormFields form = FormFields::parse("lang=fr&x=1&lang=us");
    EXPECT_EQ(form.get("lang"), "us");
    EXPECT_EQ(form.get("x"), "1");
    EXPECT_EQ(form.get("missing"), std::nullopt);
}

TEST(FormFields, EncodeRoundTripsEveryByte) {
    FormFields form;
    std::string bytes;
    // Bytes 1 to 255 go into one value, and the name holds "&", "=", "+" and spaces, so names need
    // escaping as much as values.
    for (int c = 1; c < 256; ++c) {
        bytes.push_back(static_cast<char>(c));
    }
    form.add("all & = +", bytes);
    form.add("params", R"([5,{"a":1}])");
    EXPECT_EQ(FormFields::parse(form.encode()).entries(), form.entries());
}

} // namespace
} // namespace standin
