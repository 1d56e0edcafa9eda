#pragma once

#include "platform/image/ImageDecoder.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace platform {

// PNG reading and writing on libpng. Reading gives a transparent BitmapData when the file carries
// alpha (an alpha channel or a transparent colour), an opaque one otherwise.
class PngCodec {
public:
    static std::shared_ptr<BitmapData> decode(std::span<const std::uint8_t> bytes, const ImageLimits& limits = {});
    // An opaque BitmapData is written without an alpha channel.
    static std::vector<std::uint8_t> encode(const BitmapData& bitmap);
};

} // namespace platform
