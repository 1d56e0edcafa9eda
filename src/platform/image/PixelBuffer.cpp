/*
 * Allocates pixel storage up to a fixed pixel count and gives it up on request.
 */
#include "platform/image/PixelBuffer.h"

#include "platform/core/Error.h"

#include <utility>

namespace platform {

PixelBuffer::PixelBuffer(int width, int height, bool transparent, std::uint32_t fill)
    : width_(width), height_(height), transparent_(transparent) {
    // The product is taken in 64 bits, so 65536 x 65536 is refused instead of wrapping to 0.
    if (width <= 0 || height <= 0 || static_cast<std::int64_t>(width) * height > kMaxPixels) {
        throw Error("Invalid pixel buffer size.");
    }
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
}

std::vector<std::uint32_t> PixelBuffer::release() {
    width_ = height_ = 0;
    return std::exchange(pixels_, {});
}

} // namespace platform
