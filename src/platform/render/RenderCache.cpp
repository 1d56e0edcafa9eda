#include "platform/render/RenderCache.h"

#include <cairo.h>

namespace platform {

RenderCache::~RenderCache() {
    if (surface != nullptr) {
        cairo_surface_destroy(surface);
    }
    if (tinted != nullptr) {
        cairo_surface_destroy(tinted);
    }
}

} // namespace platform
