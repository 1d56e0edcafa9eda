#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace framework {

// Reads one gzip member (RFC 1952), as the real-time server sends compressed messages. The trailer's
// CRC-32 and size are not checked. Every length and offset of the header is checked against the
// input, and the output is capped, so damaged input raises platform::Error and never reads out of
// bounds.
class GZIPInflater final {
public:
    GZIPInflater() = delete;

    static constexpr std::size_t kDefaultMaxInflatedBytes = 16 * 1024 * 1024;

    // The decompressed bytes. Throws "Invalid file format." for a bad signature or a header that the
    // input does not hold, "Unsupported compression method." when the method is not deflate, and
    // another error for damaged or truncated deflate data or an output above maxInflatedBytes.
    static std::string execute(std::span<const std::uint8_t> bytes,
                               std::size_t maxInflatedBytes = kDefaultMaxInflatedBytes);
    static std::string execute(std::string_view bytes, std::size_t maxInflatedBytes = kDefaultMaxInflatedBytes);
};

} // namespace framework
