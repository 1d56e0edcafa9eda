#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace framework {

// The JSON codec of every server exchange. Decoded records are nlohmann::json values; integers stay
// integers, other numbers are 64-bit floating point.
class JsonTools final {
public:
    JsonTools() = delete;

    // Prepares the codec; calling it again changes nothing.
    static void init();

    // RFC 8259 text of the value. Numbers with no fraction are written without one ("5", not "5.0");
    // values JSON cannot hold (NaN, infinities) are written as null, and bytes that are not UTF-8 as
    // U+FFFD, so encoding never throws.
    static std::string encode(const nlohmann::json& value);

    // The value the text describes. Throws platform::Error for text that is not valid JSON (an empty
    // text included) or that nests deeper than kMaxDepth.
    static nlohmann::json decode(std::string_view text);

    static constexpr int kMaxDepth = 512;
};

} // namespace framework
