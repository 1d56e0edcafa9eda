// Base64 text from outside: refused with an error, or bytes that encode back to the same text.
#include "platform/core/Base64.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto bytes = platform::Base64::tryDecode(text);
    if (bytes && platform::Base64::encode(*bytes) != text) {
        std::abort(); // decoding is strict, so only canonical text gets through
    }
    auto back = platform::Base64::tryDecode(platform::Base64::encode(text));
    if (!back || std::string_view(reinterpret_cast<const char*>(back->data()), back->size()) != text) {
        std::abort();
    }
    return 0;
}
