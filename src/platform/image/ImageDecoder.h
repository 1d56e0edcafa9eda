#pragma once

#include "platform/image/PixelBuffer.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace platform {

enum class ImageFormat { Unknown, PNG, JPEG };

// Bounds that decoding of outside data keeps to; an image beyond them is refused before its pixels
// are allocated.
struct ImageLimits {
    std::size_t maxBytes = 32u << 20;
    std::int64_t maxPixels = PixelBuffer::kMaxPixels;
};

// Turns PNG and JPEG files or bytes into pixels. Every failure (unknown format, corrupt or truncated
// data, an image beyond the limits, an unreadable file) is a platform::Error; nothing is half-made.
class ImageDecoder {
public:
    // The format that the bytes' signature names.
    static ImageFormat sniff(std::span<const std::uint8_t> bytes);
    static PixelBuffer decode(std::span<const std::uint8_t> bytes, const ImageLimits& limits = {});
    static PixelBuffer decodeFile(const std::filesystem::path& path, const ImageLimits& limits = {});
};

} // namespace platform
