#pragma once

#include "platform/filters/BitmapFilterQuality.h"
#include "platform/filters/GlowPass.h"

#include <cstdint>

namespace platform {

// A blurred copy of the object's shape in `color`, `distance` pixels away at `angle` degrees (0
// points right, 90 down). `inner` casts it inside the shape, `knockout` leaves only the shadow
// outside the shape, `hideObject` leaves the whole shadow without the object.
class DropShadowFilter : public GlowingFilter {
public:
    explicit DropShadowFilter(double distance = 4, double angle = 45, std::uint32_t color = 0, double alpha = 1,
                              double blurX = 4, double blurY = 4, double strength = 1,
                              int quality = BitmapFilterQuality::LOW, bool inner = false, bool knockout = false,
                              bool hideObject = false)
        : GlowingFilter(color, alpha, blurX, blurY, strength, quality, inner, knockout), distance(distance),
          angle(angle), hideObject(hideObject) {}

    std::unique_ptr<BitmapFilter> clone() const override { return std::make_unique<DropShadowFilter>(*this); }
    Rectangle generateFilterRect(const Rectangle& source) const override;
    int influence() const override { return shadowPass().influence(); }
    void apply(cairo_surface_t* surface) const override;

    double distance;
    double angle;
    bool hideObject;

private:
    GlowPass shadowPass() const;
};

} // namespace platform
