// PNG and JPEG bytes from outside (server pictures, the cache): a bitmap or platform::Error.
#include "platform/core/Error.h"
#include "platform/display/BitmapData.h"
#include "platform/image/ImageDecoder.h"

#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::ImageLimits limits;
    limits.maxPixels = 1 << 20; // keeps each run fast; the check itself is what is fuzzed
    try {
        platform::ImageDecoder::decode(std::span(data, size), limits);
    } catch (const platform::Error&) {
    }
    return 0;
}
