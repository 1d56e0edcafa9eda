#include "platform/core/Base64.h"
#include "platform/core/Error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::Base64;

std::string text(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xff\xfe\xfd", "//79"},
        {std::string("\0\0", 2), "AAA="},
    };
    for (const auto& [bytes, encoded] : cases) {
        EXPECT_EQ(Base64::encode(bytes), encoded);
        EXPECT_EQ(text(Base64::decode(encoded)), bytes) << encoded;
    }
    std::vector<std::uint8_t> all;
    for (int i = 0; i < 256 * 3; ++i) {
        all.push_back(static_cast<std::uint8_t>(i * 7));
    }
    for (std::size_t n = 0; n < 10; ++n) {
        std::vector<std::uint8_t> part(all.begin(), all.end() - static_cast<std::ptrdiff_t>(n));
        std::string encoded = Base64::encode(part);
        EXPECT_EQ(encoded.find('\n'), std::string::npos);
        EXPECT_EQ(Base64::decode(encoded), part);
    }
}

TEST(Base64, RefusesWhatIsNotCanonicalBase64) {
    const char* cases[] = {
        "Zg",           // no padding
        "Zg=",          // short padding
        "Z===",         // too much padding
        "====",         //
        "Zg==Zg==",     // padding in the middle
        "Zm9v\n",       // line break
        "Zm 9v",        // blank
        "Zm9v-_==",     // URL-safe alphabet
        "Zh==",         // stray bits before "=="
        "Zm9=",         // stray bits before "="
        "Zm9v\xC3\xA9", // not ASCII
    };
    for (const char* c : cases) {
        std::string error;
        EXPECT_FALSE(Base64::tryDecode(c, &error)) << c;
        EXPECT_EQ(error.rfind("Base64: ", 0), 0u) << error;
        EXPECT_THROW(Base64::decode(c), platform::Error) << c;
    }
    EXPECT_THROW(Base64::decode(std::string("Zm9v\0AAA", 8)), platform::Error);
}

} // namespace
