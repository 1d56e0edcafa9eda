/*
 * Recolours straight ARGB values with a multiplier and an offset per channel. Transforms can be
 * chained into one with operator* before apply runs, so nested ones cost a single step per colour.
 * The offsets also serve as a stored colour, which tint writes and color reads back.
 */
#include "platform/geom/ColorTransform.h"

#include <algorithm>
#include <cmath>

namespace platform {

ColorTransform ColorTransform::tint(std::uint32_t rgb) {
    ColorTransform t;
    // Zero multipliers discard the incoming colour, leaving just the offsets; alpha keeps its
    // default multiplier of 1 and offset of 0.
    t.redMultiplier = t.greenMultiplier = t.blueMultiplier = 0;
    t.redOffset = (rgb >> 16) & 0xFF;
    t.greenOffset = (rgb >> 8) & 0xFF;
    t.blueOffset = rgb & 0xFF;
    return t;
}

ColorTransform ColorTransform::operator*(const ColorTransform& in) const {
    ColorTransform r;
    r.redMultiplier = redMultiplier * in.redMultiplier;
    r.greenMultiplier = greenMultiplier * in.greenMultiplier;
    r.blueMultiplier = blueMultiplier * in.blueMultiplier;
    r.alphaMultiplier = alphaMultiplier * in.alphaMultiplier;
    // The inner offset passes through the outer multiplier. Inner (m 2, o 20) under outer (m 0.5,
    // o 10) gives m 1, o 20: 50 becomes 120, then 70, the same as 50 + 20. Order therefore
    // matters, and nothing is clamped between the two steps.
    r.redOffset = redOffset + redMultiplier * in.redOffset;
    r.greenOffset = greenOffset + greenMultiplier * in.greenOffset;
    r.blueOffset = blueOffset + blueMultiplier * in.blueOffset;
    r.alphaOffset = alphaOffset + alphaMultiplier * in.alphaOffset;
    return r;
}

namespace {
std::uint32_t channel(std::uint32_t v, double m, double o) {
    double c = std::round(v * m + o);
    // Clamping before the cast keeps negative or large results within one byte.
    return static_cast<std::uint32_t>(std::clamp(c, 0.0, 255.0));
}
} // namespace

std::uint32_t ColorTransform::apply(std::uint32_t argb) const {
    std::uint32_t a = channel((argb >> 24) & 0xFF, alphaMultiplier, alphaOffset);
    std::uint32_t r = channel((argb >> 16) & 0xFF, redMultiplier, redOffset);
    std::uint32_t g = channel((argb >> 8) & 0xFF, greenMultiplier, greenOffset);
    std::uint32_t b = channel(argb & 0xFF, blueMultiplier, blueOffset);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

std::uint32_t ColorTransform::color() const {
    auto c = [](double v) { return static_cast<std::uint32_t>(std::clamp(std::round(v), 0.0, 255.0)); };
    // Ignores the multipliers and alpha, so it returns the exact `rgb` given to tint.
    return (c(redOffset) << 16) | (c(greenOffset) << 8) | c(blueOffset);
}

} // namespace platform
