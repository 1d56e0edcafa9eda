#pragma once

#include <string>
#include <string_view>

namespace platform {

// Small ASCII text helpers shared by every layer. They never look at the locale: protocol fields,
// file formats and settings are ASCII whatever language the machine speaks.

// The blanks that trim() removes: the C locale's white space (space, tab, line feed, carriage
// return, form feed, vertical tab). Text that is meant for people (Unicode blanks) has its own rules
// in the framework's StringUtils.
inline constexpr std::string_view kBlanks = " \t\n\r\f\v";

// The text without blanks at either end; a view into the argument.
inline std::string_view trim(std::string_view text) {
    std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    std::size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

inline constexpr char lowerCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// A copy with the ASCII capitals in lower case; other bytes (UTF-8 included) stay as they are.
inline std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = lowerCase(c);
    }
    return out;
}

// The value of one hexadecimal digit (either case), or -1 for any other character.
inline constexpr int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace platform
