#pragma once

#include "platform/image/PixelBuffer.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace app {

// What becomes of a picked picture before it goes to the server: decoded within caps, reduced to fit 320 x 290,
// then JPEG (quality 50) when every pixel is opaque, else PNG, in standard Base64.
class AvatarUpload {
public:
    static constexpr int kMaxWidth = 320;
    static constexpr int kMaxHeight = 290;
    // A picked file larger than this is refused before it is read.
    static constexpr std::size_t kMaxFileBytes = 1048576;
    // Any picture, from the library too, is decoded only within these.
    static constexpr std::size_t kMaxDecodeBytes = 16u << 20;
    static constexpr std::int64_t kMaxDecodePixels = 12000000;
    static constexpr int kJpegQuality = 50;

    struct Size {
        int width = 0;
        int height = 0;
        bool operator==(const Size&) const = default;
    };
    struct Encoded {
        bool opaque = false; // JPEG data; PNG otherwise
        std::string base64;
    };

    // The size sent: within both limits, one factor for both sides, fractions dropped.
    static Size scaledSize(int width, int height);
    // The picture of PNG or JPEG bytes; platform::Error for anything else or beyond the caps.
    static platform::PixelBuffer decode(std::span<const std::uint8_t> bytes);
    // The picture reduced to scaledSize, nearest pixel from the top-left corner (no smoothing).
    static platform::PixelBuffer scaled(const platform::PixelBuffer& picture);
    static bool isOpaque(const platform::PixelBuffer& picture);
    static Encoded encode(const platform::PixelBuffer& picture);
};

} // namespace app
