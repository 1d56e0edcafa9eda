#pragma once

#include <string>
#include <string_view>

namespace platform {

// UTF-8 to code points and back. Malformed input becomes U+FFFD, one per bad byte, so outside text
// never breaks the conversion.
struct Utf8 {
    static std::u32string decode(std::string_view text);
    static std::string encode(std::u32string_view text);
    static void append(std::string& out, char32_t c);
};

} // namespace platform
