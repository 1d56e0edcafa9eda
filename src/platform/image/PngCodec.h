#pragma once

#include "platform/image/ImageDecoder.h"

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

// PNG reading and writing on libpng. Reading gives a transparent buffer when the file carries
// alpha (an alpha channel or a transparent colour), an opaque one otherwise.
class PngCodec {
public:
    static PixelBuffer decode(std::span<const std::uint8_t> bytes, const ImageLimits& limits = {});
    // An opaque buffer is written without an alpha channel.
    static std::vector<std::uint8_t> encode(const PixelBuffer& pixels);
};

} // namespace platform
