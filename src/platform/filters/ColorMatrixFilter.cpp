/*
 * Recolours each pixel of a surface through a 4 x 5 matrix. The surface holds premultiplied pixels
 * while the matrix works on straight colours, so apply converts each pixel, calls transform and
 * converts back. No pixel depends on its neighbours, which is why the filter needs no extra area.
 */
#include "platform/filters/ColorMatrixFilter.h"

#include "platform/image/PixelFormat.h"

#include <algorithm>
#include <cmath>

namespace platform {

std::uint32_t ColorMatrixFilter::transform(std::uint32_t argb) const {
    // Matrix order is red, green, blue, alpha, whereas alpha is the top byte of the packed colour.
    double in[4] = {static_cast<double>((argb >> 16) & 0xFF), static_cast<double>((argb >> 8) & 0xFF),
                    static_cast<double>(argb & 0xFF), static_cast<double>(argb >> 24)};
    std::uint32_t out[4];
    for (int row = 0; row < 4; ++row) {
        const double* m = matrix.data() + row * 5;
        double v = m[0] * in[0] + m[1] * in[1] + m[2] * in[2] + m[3] * in[3] + m[4];
        // NaN or infinity becomes 0 before the integer cast, which could not represent it.
        out[row] = std::isfinite(v) ? static_cast<std::uint32_t>(std::clamp(std::round(v), 0.0, 255.0)) : 0;
    }
    return (out[3] << 24) | (out[0] << 16) | (out[1] << 8) | out[2];
}

void ColorMatrixFilter::apply(cairo_surface_t* surface) const {
    SurfacePixels pixels(surface);
    if (!pixels.valid()) {
        return;
    }
    // Runs of equal pixels are common (flat art); remember the last result.
    std::uint32_t lastIn = 0, lastOut = premultiply(transform(0));
    for (int y = 0; y < pixels.height(); ++y) {
        std::uint32_t* row = pixels.row(y);
        for (int x = 0; x < pixels.width(); ++x) {
            // Clear pixels are transformed too: an alpha offset of 255 makes them opaque.
            if (row[x] != lastIn) {
                lastIn = row[x];
                lastOut = premultiply(transform(unpremultiply(lastIn)));
            }
            row[x] = lastOut;
        }
    }
}

} // namespace platform
