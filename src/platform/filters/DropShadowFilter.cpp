/*
 * Draws a shadow by turning distance and angle into a whole-pixel offset on a GlowPass. The area,
 * the influence and the drawing all go through shadowPass, so they agree on that offset.
 */
#include "platform/filters/DropShadowFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {
// The shadow moves by whole pixels, and its area says the same.
int offset(double v) {
    return std::isfinite(v) ? static_cast<int>(std::clamp(std::round(v), -4096.0, 4096.0)) : 0;
}
} // namespace

GlowPass DropShadowFilter::shadowPass() const {
    GlowPass p = pass();
    double radians = angle * std::numbers::pi / 180.0;
    // A distance of 4 at 45 degrees gives 2.83 on each axis, so the shadow moves by (3, 3).
    p.dx = offset(distance * std::cos(radians));
    p.dy = offset(distance * std::sin(radians));
    p.hideObject = hideObject;
    return p;
}

Rectangle DropShadowFilter::generateFilterRect(const Rectangle& source) const {
    return shadowPass().coveredRect(source);
}

void DropShadowFilter::apply(cairo_surface_t* surface) const {
    shadowPass().apply(surface);
}

} // namespace platform
