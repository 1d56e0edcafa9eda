#pragma once

#include <cstdint>

namespace platform {

// Per-channel multipliers and offsets (offsets in 0..255 units), applied as c' = c * m + o.
struct ColorTransform {
    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

    bool operator==(const ColorTransform&) const = default;
    bool isIdentity() const { return *this == ColorTransform{}; }
    // Only the alpha multiplier differs from the identity.
    bool isAlphaOnly() const {
        ColorTransform t = *this;
        t.alphaMultiplier = 1;
        return t.isIdentity();
    }

    // A solid tint: every colour becomes `rgb`, alpha kept.
    static ColorTransform tint(std::uint32_t rgb);
    // `this` applied after `inner`.
    ColorTransform operator*(const ColorTransform& inner) const;
    // Transforms a straight (not premultiplied) ARGB colour.
    std::uint32_t apply(std::uint32_t argb) const;
    std::uint32_t color() const; // the RGB of the offsets
};

} // namespace platform
