/*
 * Turns the bytes of a picked picture into the text that is uploaded, in two separate calls:
 * decode yields pixels under fixed caps, and encode later reduces them, chooses the format and
 * applies Base64. The class holds no state, so a caller keeps the decoded buffer between the two.
 * Both calls report failure by throwing platform::Error.
 */
#include "app/gui/options/AvatarUpload.h"

#include "platform/core/Base64.h"
#include "platform/core/Error.h"
#include "platform/image/ImageDecoder.h"
#include "platform/image/JpegCodec.h"
#include "platform/image/PngCodec.h"

#include <algorithm>
#include <cmath>

namespace app {

AvatarUpload::Size AvatarUpload::scaledSize(int width, int height) {
    if (width <= kMaxWidth && height <= kMaxHeight) {
        return {width, height};
    }
    // NOTE: the smaller of the two factors, so that neither side passes its limit (a 1000 x 950 picture gives
    // 305 x 290, where the wider side's factor alone would give 320 x 304).
    const double factor = std::min(static_cast<double>(kMaxWidth) / width, static_cast<double>(kMaxHeight) / height);
    // The floor of 1 keeps a very flat picture from losing a side: 3200 x 5 has factor 0.1, and
    // its height of 0.5 would drop to 0.
    return {std::max(1, static_cast<int>(std::floor(width * factor))),
            std::max(1, static_cast<int>(std::floor(height * factor)))};
}

platform::PixelBuffer AvatarUpload::decode(std::span<const std::uint8_t> bytes) {
    platform::ImageLimits limits;
    limits.maxBytes = kMaxDecodeBytes;
    limits.maxPixels = kMaxDecodePixels;
    return platform::ImageDecoder::decode(bytes, limits);
}

platform::PixelBuffer AvatarUpload::scaled(const platform::PixelBuffer& picture) {
    const Size size = scaledSize(picture.width(), picture.height());
    if (size.width == picture.width() && size.height == picture.height()) {
        platform::PixelBuffer copy(size.width, size.height, picture.transparent());
        for (int y = 0; y < size.height; ++y) {
            std::copy_n(picture.row(y), size.width, copy.row(y));
        }
        return copy;
    }
    platform::PixelBuffer out(size.width, size.height, picture.transparent());
    for (int y = 0; y < size.height; ++y) {
        // The product is taken in 64 bits because the caps allow one very long side: 319 x
        // 12000000 exceeds a 32-bit int. Reducing 640 x 580 to 320 x 290, row 5 reads source row
        // 10.
        const int sourceY = std::min(picture.height() - 1,
                                     static_cast<int>(static_cast<std::int64_t>(y) * picture.height() / size.height));
        const std::uint32_t* from = picture.row(sourceY);
        std::uint32_t* to = out.row(y);
        for (int x = 0; x < size.width; ++x) {
            to[x] = from[std::min(picture.width() - 1,
                                  static_cast<int>(static_cast<std::int64_t>(x) * picture.width() / size.width))];
        }
    }
    return out;
}

bool AvatarUpload::isOpaque(const platform::PixelBuffer& picture) {
    for (int y = 0; y < picture.height(); ++y) {
        const std::uint32_t* row = picture.row(y);
        // Alpha is the top byte of a pixel. The scan stops at the first row with a pixel below
        // 0xFF.
        if (!std::all_of(row, row + picture.width(), [](std::uint32_t pixel) { return (pixel >> 24) == 0xFF; })) {
            return false;
        }
    }
    return true;
}

AvatarUpload::Encoded AvatarUpload::encode(const platform::PixelBuffer& picture) {
    if (picture.empty()) {
        throw platform::Error("No picture to send.");
    }
    // Reduced before the opacity test, so the format depends on the pixels really sent:
    // transparent pixels that the reduction skips do not force PNG.
    platform::PixelBuffer small = scaled(picture);
    Encoded out;
    out.opaque = isOpaque(small);
    if (out.opaque) {
        // An opaque buffer: the encoder writes no alpha.
        platform::PixelBuffer solid(small.width(), small.height(), false);
        for (int y = 0; y < small.height(); ++y) {
            std::copy_n(small.row(y), small.width(), solid.row(y));
        }
        out.base64 = platform::Base64::encode(platform::JpegCodec::encode(solid, kJpegQuality));
    } else {
        out.base64 = platform::Base64::encode(platform::PngCodec::encode(small));
    }
    return out;
}

} // namespace app
