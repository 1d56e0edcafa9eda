// JSON from outside: the bounded decode refuses or gives a value that encodes and decodes back to itself.
#include "platform/core/JsonText.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto value = platform::JsonText::tryDecode(text);
    if (!value) {
        return 0;
    }
    std::string encoded = platform::JsonText::encode(*value);
    auto again = platform::JsonText::tryDecode(encoded);
    // Texts with bytes that are not UTF-8 come back with U+FFFD, so only valid ones must round-trip.
    if (!again) {
        std::abort();
    }
    if (platform::JsonText::encode(*again) != encoded) {
        std::abort();
    }
    return 0;
}
