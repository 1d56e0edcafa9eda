/*
 * Draws glows and shadows in place on a premultiplied surface. It copies the object's alpha into a
 * byte plane, moved by the offset, blurs it, and maps the result through a strength table. Each
 * pixel is then composed from the glow and the object according to `inner`, `knockout` and
 * `hideObject`. Since the plane is complete before the first pixel is written, overwriting the
 * surface cannot disturb the glow.
 */
#include "platform/filters/GlowPass.h"

#include "platform/filters/BoxBlur.h"
#include "platform/image/PixelFormat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace platform {

Rectangle GlowPass::coveredRect(const Rectangle& source) const {
    // An inner glow never leaves the shape, whatever its offset.
    if (inner) {
        return source;
    }
    Rectangle glow = source;
    glow.x += dx;
    glow.y += dy;
    glow.inflate(BoxBlur::spread(blurX, quality), BoxBlur::spread(blurY, quality));
    // The object itself is not drawn in these modes, so its own area need not be included.
    if (knockout || hideObject) {
        return glow;
    }
    return glow.united(source);
}

int GlowPass::influence() const {
    // The offset counts in either direction, hence the absolute values. This holds for inner glows
    // too: their area does not grow, but a changed pixel still affects others this far away.
    return std::max(BoxBlur::spread(blurX, quality) + std::abs(dx), BoxBlur::spread(blurY, quality) + std::abs(dy));
}

void GlowPass::apply(cairo_surface_t* surface) const {
    SurfacePixels pixels(surface);
    if (!pixels.valid()) {
        return;
    }
    int w = pixels.width(), h = pixels.height();
    auto pixel = [&pixels](int x, int y) -> std::uint32_t& { return pixels.row(y)[x]; };

    // The (inverted, for inner) alpha, moved by the offset, then blurred.
    std::uint8_t outside = inner ? 255 : 0;
    // Places whose source falls off the surface keep `outside`. Beyond the edge counts as clear,
    // which the inverted plane of an inner glow stores as 255.
    std::vector<std::uint8_t> plane(static_cast<std::size_t>(w) * h, outside);
    for (int y = 0; y < h; ++y) {
        // Looks back from target to source: with dy = 3, row 5 takes its alpha from row 2, and
        // rows 0 to 2 have no source.
        int sy = y - dy;
        if (sy < 0 || sy >= h) {
            continue;
        }
        for (int x = 0; x < w; ++x) {
            int sx = x - dx;
            if (sx < 0 || sx >= w) {
                continue;
            }
            std::uint32_t a = pixel(sx, sy) >> 24;
            plane[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(inner ? 255 - a : a);
        }
    }
    BoxBlur::blurPlane(plane.data(), w, h, blurX, blurY, quality, outside);

    // Strength and opacity merge into one factor; a value that is not finite counts as 0 and gives
    // no glow.
    double gain = std::clamp(std::isfinite(strength) ? strength : 0.0, 0.0, 255.0) *
                  std::clamp(std::isfinite(alpha) ? alpha : 0.0, 0.0, 1.0);
    std::uint32_t cr = (color >> 16) & 0xFF, cg = (color >> 8) & 0xFF, cb = color & 0xFF;
    // The strength of the glow for each blurred alpha, worked out once rather than at every pixel.
    std::array<std::uint8_t, 256> spreadOf{};
    for (std::size_t v = 0; v < spreadOf.size(); ++v) {
        // The 0.5 rounds to nearest. With a gain of 2, a blurred alpha of 100 becomes 200, and 128
        // or more becomes 255.
        spreadOf[v] = static_cast<std::uint8_t>(std::min(255.0, static_cast<double>(v) * gain + 0.5));
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t& p = pixel(x, y);
            const std::uint32_t spread = spreadOf[plane[static_cast<std::size_t>(y) * w + x]];
            if (p == 0 && (inner || spread == 0)) {
                continue; // nothing there and no glow reaches it: it stays clear
            }
            std::uint32_t sa = p >> 24;
            // Inner glows stay inside the shape.
            std::uint32_t g = inner ? (spread * sa + 127) / 255 : spread;
            // The glow, premultiplied.
            std::uint32_t ga = g, gr = (cr * g + 127) / 255, gg = (cg * g + 127) / 255, gb = (cb * g + 127) / 255;
            std::uint32_t out;
            // Caps each channel at 255, as separately rounded parts may add up to slightly more
            // and would spill into the next byte.
            auto pack = [](std::uint32_t a, std::uint32_t r, std::uint32_t gr2, std::uint32_t b) {
                return (std::min(a, 255u) << 24) | (std::min(r, 255u) << 16) | (std::min(gr2, 255u) << 8) |
                       std::min(b, 255u);
            };
            // c * f / 255, rounded to nearest.
            auto scale = [](std::uint32_t c, std::uint32_t f) { return (c * f + 127) / 255; };
            std::uint32_t pr = (p >> 16) & 0xFF, pg = (p >> 8) & 0xFF, pb = p & 0xFF;
            if (inner) {
                if (knockout || hideObject) {
                    out = pack(ga, gr, gg, gb);
                } else {
                    // The glow over the object, within it: the object's alpha stays.
                    std::uint32_t keep = 255 - spread;
                    // The glow was already scaled by the object's alpha and the object's colour is
                    // premultiplied by it, so the object fades by `spread`, not by g. With sa =
                    // 128 and spread = 255, the pixel becomes pure glow colour at alpha 128.
                    out = pack(sa, gr + scale(pr, keep), gg + scale(pg, keep), gb + scale(pb, keep));
                }
            } else if (knockout) {
                // The glow shows only as far as the object is transparent: an opaque pixel becomes
                // clear. Tested before `hideObject`, so knockout wins when both are set.
                std::uint32_t keep = 255 - sa;
                out = pack(scale(ga, keep), scale(gr, keep), scale(gg, keep), scale(gb, keep));
            } else if (hideObject) {
                out = pack(ga, gr, gg, gb);
            } else {
                // The object over its glow.
                std::uint32_t keep = 255 - sa;
                out = pack(sa + scale(ga, keep), pr + scale(gr, keep), pg + scale(gg, keep), pb + scale(gb, keep));
            }
            p = out;
        }
    }
}

} // namespace platform
