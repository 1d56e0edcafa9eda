#pragma once

#include "platform/image/ImageDecoder.h"

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

// JPEG reading and writing on libjpeg-turbo. Reading gives an opaque buffer; grey, YCbCr, RGB and
// CMYK files are read. A file that ends early counts as corrupt.
class JpegCodec {
public:
    static PixelBuffer decode(std::span<const std::uint8_t> bytes, const ImageLimits& limits = {});
    // `quality` 1..100 (clamped). Alpha is dropped: each pixel keeps its straight colour.
    static std::vector<std::uint8_t> encode(const PixelBuffer& pixels, int quality = 80);
};

} // namespace platform
