#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Base64 with the standard alphabet and "=" padding, on one line (RFC 4648 section 4), as the real-time
// client and picture uploads carry bytes in text. Decoding is strict: only the alphabet, a length that is
// a multiple of four, padding only at the end and no stray bits in the last character.
class Base64 final {
public:
    Base64() = delete;

    static std::string encode(std::span<const std::uint8_t> bytes);
    static std::string encode(std::string_view bytes);

    // The bytes, or Error naming the first offending character.
    static std::vector<std::uint8_t> decode(std::string_view text);
    // The same without throwing.
    static std::optional<std::vector<std::uint8_t>> tryDecode(std::string_view text, std::string* error = nullptr);
};

} // namespace platform
