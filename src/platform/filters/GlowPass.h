#pragma once

#include "platform/display/BitmapFilter.h"
#include "platform/geom/Rectangle.h"

#include <cstdint>

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

// What glows and drop shadows have in common: a blurred, coloured copy of the object's alpha,
// offset by (dx, dy) whole pixels, put under the object (outer), inside its shape (inner), or
// alone.
struct GlowPass {
    std::uint32_t color = 0;
    double alpha = 1;
    double blurX = 0;
    double blurY = 0;
    double strength = 1;
    int quality = 1;
    bool inner = false;
    bool knockout = false;
    bool hideObject = false;
    int dx = 0;
    int dy = 0;

    Rectangle coveredRect(const Rectangle& source) const;
    // The blur's spread and the offset: how far a pixel's change reaches.
    int influence() const;
    void apply(cairo_surface_t* surface) const;
};

// The settings that glows and drop shadows share, as the runtime names them.
class GlowingFilter : public BitmapFilter {
public:
    std::uint32_t color;
    double alpha;
    double blurX;
    double blurY;
    double strength;
    int quality;
    bool inner;
    bool knockout;

protected:
    GlowingFilter(std::uint32_t color, double alpha, double blurX, double blurY, double strength, int quality,
                  bool inner, bool knockout)
        : color(color), alpha(alpha), blurX(blurX), blurY(blurY), strength(strength), quality(quality), inner(inner),
          knockout(knockout) {}
    // The pass of these settings, not moved and showing the object.
    GlowPass pass() const {
        return {.color = color,
                .alpha = alpha,
                .blurX = blurX,
                .blurY = blurY,
                .strength = strength,
                .quality = quality,
                .inner = inner,
                .knockout = knockout};
    }
};

} // namespace platform
