/*
 * Draws a glow by handing the area and the pixels to an unmoved GlowPass built from the current
 * settings.
 */
#include "platform/filters/GlowFilter.h"

namespace platform {

Rectangle GlowFilter::generateFilterRect(const Rectangle& source) const {
    return pass().coveredRect(source);
}

void GlowFilter::apply(cairo_surface_t* surface) const {
    pass().apply(surface);
}

} // namespace platform
