#pragma once

#include "platform/geom/Rectangle.h"

#include <memory>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

// A filter applied to the rendered pixels of a display object (blur, glow, shadow, colour matrix).
// Filter sizes are in device pixels, like the runtime's.
class BitmapFilter {
public:
    virtual ~BitmapFilter() = default;
    virtual std::unique_ptr<BitmapFilter> clone() const = 0;
    // The area that the filter's result covers for a source occupying `source`.
    virtual Rectangle generateFilterRect(const Rectangle& source) const = 0;
    // Filters the whole premultiplied ARGB32 image surface in place.
    virtual void apply(cairo_surface_t* surface) const = 0;
    // How many pixels away (on either axis) a changed pixel can change the result; negative when unknown. Within
    // it, a part of an image can be filtered again alone.
    virtual int influence() const { return -1; }
};

// How far a chain of filters together spreads a changed pixel: their influences summed, negative when one of them
// cannot say.
inline int influenceOf(const std::vector<std::shared_ptr<BitmapFilter>>& filters) {
    int total = 0;
    for (const auto& filter : filters) {
        const int reach = filter->influence();
        if (reach < 0) {
            return -1;
        }
        total += reach;
    }
    return total;
}

} // namespace platform
