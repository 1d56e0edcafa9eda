#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

// Bytes as lower-case hexadecimal text, and back (either case; anything else, or an odd length, is refused).
class HexText {
public:
    static std::string encode(const unsigned char* bytes, std::size_t size);
    static std::optional<std::vector<unsigned char>> decode(std::string_view text);
};

} // namespace standin
