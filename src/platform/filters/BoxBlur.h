#pragma once

#include <cstdint>

namespace platform {

// The blur of the runtime's filters: `quality` passes (0..15) of a box `blur` pixels wide on each
// axis (0..255, fractions allowed; 1 or less leaves the axis sharp). Three passes come close to a
// Gaussian.
struct BoxBlur {
    // How far the blur spreads a pixel on one side along one axis.
    static int spread(double blur, int quality);
    // Blurs one 8-bit plane in place; pixels beyond its edges count as `outside`.
    static void blurPlane(std::uint8_t* plane, int width, int height, double blurX, double blurY, int quality,
                          std::uint8_t outside = 0);
};

} // namespace platform
