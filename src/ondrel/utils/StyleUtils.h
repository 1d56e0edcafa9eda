#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ondrel {

// Turns a colour written as text into a colour number: one of the 147 CSS colour keywords, or
// hexadecimal digits ("ff8800", "0xff8800", "#ff8800").
class StyleUtils final {
public:
    StyleUtils() = delete;

    // Null gives 0. A keyword (in any letter case) gives its colour, 0x00RRGGBB, or 0xFFRRGGBB with
    // keepAlphaComponent. Any other text is read as a hexadecimal number: leading white space, an
    // optional sign, an optional "0x" or "#", then the longest run of hexadecimal digits; no digit
    // gives 0, and the number wraps modulo 2^32.
    static std::uint32_t getColorFromName(std::optional<std::string_view> value, bool keepAlphaComponent = false);
};

} // namespace ondrel
