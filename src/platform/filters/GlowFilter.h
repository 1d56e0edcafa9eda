#pragma once

#include "platform/filters/BitmapFilterQuality.h"
#include "platform/filters/GlowPass.h"

#include <cstdint>

namespace platform {

// A halo of `color` around the object's shape (or inside it with `inner`); `knockout` leaves only
// the halo. `strength` multiplies the blurred alpha before it is cut to opaque.
class GlowFilter : public GlowingFilter {
public:
    explicit GlowFilter(std::uint32_t color = 0xFF0000, double alpha = 1, double blurX = 6, double blurY = 6,
                        double strength = 2, int quality = BitmapFilterQuality::LOW, bool inner = false,
                        bool knockout = false)
        : GlowingFilter(color, alpha, blurX, blurY, strength, quality, inner, knockout) {}

    std::unique_ptr<BitmapFilter> clone() const override { return std::make_unique<GlowFilter>(*this); }
    Rectangle generateFilterRect(const Rectangle& source) const override;
    int influence() const override { return pass().influence(); }
    void apply(cairo_surface_t* surface) const override;
};

} // namespace platform
