/*
 * Checks the text formats around an HTTP request: form encoding and decoding, header lookup and
 * Set-Cookie parsing. The cases run on fixed strings, with no server or loop. They pin down order,
 * repeated names, letter case and what happens to malformed input.
 */
#include "platform/net/HttpCookie.h"
#include "platform/net/HttpHeaders.h"
#include "platform/net/URLVariables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace platform;

TEST(NetURLVariables, EncodesEveryReservedByteAndKeepsTheCallersOrder) {
    URLVariables form;
    form.add("params", "[5,{\"a\":1}]").add("action", "Load_get_datas").add("text", "a b+c&d=e/é~").add("params", "");
    // A blank is written as %20, not as a plus, and é becomes its two UTF-8 bytes. The empty
    // second params still gets its equals sign.
    EXPECT_EQ(form.encode(),
              "params=%5B5%2C%7B%22a%22%3A1%7D%5D&action=Load_get_datas&text=a%20b%2Bc%26d%3De%2F%C3%A9~&params=");
    // set replaces the value where it stands, so action stays at index 1.
    form.set("action", "Game_tick");
    EXPECT_EQ(form.entries()[1].second, "Game_tick");
    // Both params entries go, the first and the last.
    form.erase("params");
    EXPECT_EQ(form.encode(), "action=Game_tick&text=a%20b%2Bc%26d%3De%2F%C3%A9~");
}

TEST(NetURLVariables, DecodingReadsPlusAsBlankAndKeepsBrokenEscapes) {
    struct Case {
        std::string text;
        std::vector<std::pair<std::string, std::string>> pairs;
    };
    // The empty piece between two ampersands gives no entry, but "=v" gives one with an empty
    // name. An escape without two hexadecimal digits stays as written.
    const std::vector<Case> cases = {
        {"a=1&b=x%20y+z", {{"a", "1"}, {"b", "x y z"}}},
        {"flag&&=v&k=", {{"flag", ""}, {"", "v"}, {"k", ""}}},
        {"bad=%zz%4&end=%", {{"bad", "%zz%4"}, {"end", "%"}}},
        {"utf=%C3%A9&same=1&same=2", {{"utf", "é"}, {"same", "1"}, {"same", "2"}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(URLVariables(c.text).entries(), c.pairs);
    }
    // What encode writes, decode reads back.
    URLVariables round{{"k", "\x01 \xff=&%"}};
    EXPECT_EQ(URLVariables(round.encode()).entries(), round.entries());
}

TEST(NetHttpHeaders, NamesMatchWithoutCaseAndRepeatsKeepTheirOrder) {
    HttpHeaders headers{{"Set-Cookie", "a=1"}, {"Content-Length", "0"}, {"set-cookie", "b=2"}};
    EXPECT_EQ(headers.value("content-length"), "0");
    EXPECT_EQ(headers.getAll("SET-COOKIE"), (std::vector<std::string>{"a=1", "b=2"}));
    EXPECT_FALSE(headers.has("X-Filemtime"));
    EXPECT_EQ(headers.value("X-Filemtime", "none"), "none");
    // The names stay as the server wrote them, for code that compares them exactly.
    EXPECT_EQ(headers.entries()[2].name, "set-cookie");
}

TEST(NetHttpCookie, ParsesThePairAndTheAttributesOfEachSetCookie) {
    // The value runs from the first equals sign to the semicolon, so it may hold another equals
    // sign. Blanks around the parts are dropped.
    auto cookie = HttpCookie::parse(" PHPSESSID=abc=def ; path=/; HttpOnly;Max-Age=60 ");
    ASSERT_TRUE(cookie);
    EXPECT_EQ(cookie->name, "PHPSESSID");
    EXPECT_EQ(cookie->value, "abc=def");
    EXPECT_EQ(cookie->attribute("Path"), "/");
    // An attribute without a value gives empty text, while an absent one gives nothing at all.
    EXPECT_EQ(cookie->attribute("httponly"), "");
    EXPECT_EQ(cookie->attribute("max-age"), "60");
    EXPECT_FALSE(cookie->attribute("Secure"));
    EXPECT_EQ(HttpCookie::parse("q=\"quoted\"")->value, "quoted");

    for (const char* broken : {"", ";", "novalue", "=v; path=/"}) {
        SCOPED_TRACE(broken);
        EXPECT_FALSE(HttpCookie::parse(broken));
    }

    HttpHeaders headers{{"Set-Cookie", "lang=fr"},
                        {"X-Other", "PHPSESSID=no"},
                        {"set-cookie", "PHPSESSID=one"},
                        {"Set-Cookie", "garbage"},
                        {"Set-Cookie", "PHPSESSID=two; path=/"}};
    // Of five headers, X-Other is not a Set-Cookie and "garbage" has no pair, which leaves three.
    EXPECT_EQ(HttpCookie::fromHeaders(headers).size(), 3u);
    // The last cookie of a name wins, and cookie names, unlike attribute names, match by exact
    // case.
    EXPECT_EQ(HttpCookie::find(headers, "PHPSESSID"), "two");
    EXPECT_FALSE(HttpCookie::find(headers, "phpsessid"));
}

} // namespace
