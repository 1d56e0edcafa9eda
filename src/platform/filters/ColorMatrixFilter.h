#pragma once

#include "platform/display/BitmapFilter.h"

#include <array>

namespace platform {

// A 4 x 5 matrix over straight colours: each of red, green, blue and alpha becomes the sum of the
// four channels times its row's first four values, plus the fifth value (0..255 units).
class ColorMatrixFilter : public BitmapFilter {
public:
    using Values = std::array<double, 20>;
    static constexpr Values kIdentity = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};

    explicit ColorMatrixFilter(const Values& matrix = kIdentity) : matrix(matrix) {}

    std::unique_ptr<BitmapFilter> clone() const override { return std::make_unique<ColorMatrixFilter>(*this); }
    Rectangle generateFilterRect(const Rectangle& source) const override { return source; }
    int influence() const override { return 0; }
    void apply(cairo_surface_t* surface) const override;
    // The straight 0xAARRGGBB colour that the matrix makes of `argb`.
    std::uint32_t transform(std::uint32_t argb) const;

    Values matrix;
};

} // namespace platform
