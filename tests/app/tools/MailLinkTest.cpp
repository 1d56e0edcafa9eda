/*
 * Checks that a mail link is composed with subject and body percent-encoded, and that an
 * unsuitable address yields no link at all.
 */
#include "app/tools/MailLink.h"

#include <gtest/gtest.h>

namespace {

TEST(MailLink, EncodesTheTextsAndRefusesAnAddressThatCouldCarryMore) {
    // Encoding works on UTF-8 bytes, so "é" becomes %C3%A9, and a percent sign is itself escaped,
    // so "%20" comes out as %2520. An "&" in a subject therefore cannot begin a new mail field.
    const struct {
        const char* address;
        const char* subject;
        const char* body;
        // Empty means refused: the address needs text on both sides of its "@" and may not hold
        // separators, spaces, line breaks or a percent sign.
        std::optional<std::string> link;
    } cases[] = {
        {"help@game.test", "", "", "mailto:help@game.test?subject=&body="},
        {"help@game.test", "Avis & idées", "Ligne 1\nLigne 2?x=1",
         "mailto:help@game.test?subject=Avis%20%26%20id%C3%A9es&body=Ligne%201%0ALigne%202%3Fx%3D1"},
        {"help@game.test", "a&bcc=spy@evil.test", "%20",
         "mailto:help@game.test?subject=a%26bcc%3Dspy%40evil.test&body=%2520"},
        {"", "s", "b", std::nullopt},
        {"no-at-sign", "s", "b", std::nullopt},
        {"@game.test", "s", "b", std::nullopt},
        {"help@", "s", "b", std::nullopt},
        {"help@game.test?bcc=spy@evil.test", "s", "b", std::nullopt},
        {"help@game.test&cc=x", "s", "b", std::nullopt},
        {"help@game.test,spy@evil.test", "s", "b", std::nullopt},
        {"help @game.test", "s", "b", std::nullopt},
        {"help@game.test\r\nBcc: x", "s", "b", std::nullopt},
        {"help%40game.test@x", "s", "b", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(app::MailLink::compose(c.address, c.subject, c.body), c.link);
    }
}

} // namespace
