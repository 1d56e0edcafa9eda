/*
 * Blurs a surface in place by splitting its 32-bit pixels into four byte planes, running BoxBlur
 * on each and packing them together again. The area and influence come from the same
 * BoxBlur::spread that limits the blur, so they match what apply draws.
 */
#include "platform/filters/BlurFilter.h"

#include "platform/filters/BoxBlur.h"
#include "platform/image/PixelFormat.h"

#include <algorithm>

#include <vector>

namespace platform {

Rectangle BlurFilter::generateFilterRect(const Rectangle& source) const {
    Rectangle r = source;
    // The default blur of 4 reaches 2 pixels a side per pass, so quality 3 grows each side by 6.
    r.inflate(BoxBlur::spread(blurX, quality), BoxBlur::spread(blurY, quality));
    return r;
}

int BlurFilter::influence() const {
    return std::max(BoxBlur::spread(blurX, quality), BoxBlur::spread(blurY, quality));
}

void BlurFilter::apply(cairo_surface_t* surface) const {
    SurfacePixels pixels(surface);
    if (!pixels.valid()) {
        return;
    }
    int w = pixels.width(), h = pixels.height();
    // Premultiplied channels blur independently and stay consistent with their alpha.
    std::vector<std::uint8_t> plane(static_cast<std::size_t>(w) * h);
    // Starts at zero because each channel is ORed into its own byte.
    std::vector<std::uint32_t> result(static_cast<std::size_t>(w) * h, 0);
    for (int shift = 0; shift < 32; shift += 8) {
        for (int y = 0; y < h; ++y) {
            const std::uint32_t* row = pixels.row(y);
            for (int x = 0; x < w; ++x) {
                plane[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(row[x] >> shift);
            }
        }
        // Works in place; the next channel overwrites the whole plane, so one buffer serves all
        // four.
        BoxBlur::blurPlane(plane.data(), w, h, blurX, blurY, quality);
        for (std::size_t i = 0; i < plane.size(); ++i) {
            result[i] |= static_cast<std::uint32_t>(plane[i]) << shift;
        }
    }
    for (int y = 0; y < h; ++y) {
        std::uint32_t* row = pixels.row(y);
        for (int x = 0; x < w; ++x) {
            // Premultiplied pixels need each colour to be at most alpha.
            std::uint32_t p = result[static_cast<std::size_t>(y) * w + x], a = p >> 24;
            // Rounding may leave a colour a step above its alpha.
            auto cap = [a](std::uint32_t c) { return std::min(c & 0xFF, a); };
            row[x] = (a << 24) | (cap(p >> 16) << 16) | (cap(p >> 8) << 8) | cap(p);
        }
    }
}

} // namespace platform
