#pragma once

#include <string>
#include <string_view>

namespace realtime {

// Packing of large "json" answers: the record's JSON text as one gzip member, in Base64.
class Deflate final {
public:
    Deflate() = delete;

    // One gzip member (RFC 1952) of the bytes.
    static std::string gzip(std::string_view bytes);
    // Standard Base64 with padding, on one line.
    static std::string base64(std::string_view bytes);
};

} // namespace realtime
