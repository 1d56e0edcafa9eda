/*
 * Declares the blur filter, whose public settings are read afresh on each call, so a change to
 * them affects the area, the influence and the drawing together.
 */
#pragma once

#include "platform/display/BitmapFilter.h"
#include "platform/filters/BitmapFilterQuality.h"

namespace platform {

// Blurs the object's pixels (colour and alpha) with `quality` box passes.
class BlurFilter : public BitmapFilter {
public:
    explicit BlurFilter(double blurX = 4, double blurY = 4, int quality = BitmapFilterQuality::LOW)
        : blurX(blurX), blurY(blurY), quality(quality) {}

    std::unique_ptr<BitmapFilter> clone() const override { return std::make_unique<BlurFilter>(*this); }
    Rectangle generateFilterRect(const Rectangle& source) const override;
    // The larger of the two axes' spreads, in pixels: one number has to cover both directions.
    int influence() const override;
    void apply(cairo_surface_t* surface) const override;

    double blurX;
    double blurY;
    int quality;
};

} // namespace platform
