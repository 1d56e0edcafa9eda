#include "platform/render/RenderCache.h"

#include <cairo.h>

namespace platform {

RenderCache::~RenderCache() {
    if (surface != nullptr) {
        cairo_surface_destroy(surface);
    }
}

} // namespace platform
