#pragma once

#include "platform/core/JsonText.h"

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
    // U+FFFD. Throws platform::Error only for a value nested deeper than kMaxDepth.
    static std::string encode(const nlohmann::json& value);

    // The value the text describes (platform::JsonText::decode). Throws platform::Error for text that is
    // not valid JSON (an empty text or a NUL byte included) or that nests deeper than kMaxDepth.
    static nlohmann::json decode(std::string_view text);

    static constexpr int kMaxDepth = static_cast<int>(platform::JsonText::kMaxDepth);
};

} // namespace framework
