/*
 * Destroying a cache releases each surface it still holds and takes its bytes off the shared
 * total.
 */
#include "platform/render/RenderCache.h"

#include <cairo.h>

namespace platform {

std::size_t RenderCache::vectorBytes = 0;

RenderCache::~RenderCache() {
    // Zero for filtered layers and drawings that paint nothing.
    vectorBytes -= countedBytes;
    if (surface != nullptr) {
        cairo_surface_destroy(surface);
    }
    if (plain != nullptr) {
        cairo_surface_destroy(plain);
    }
    if (spare != nullptr) {
        cairo_surface_destroy(spare);
    }
    if (tinted != nullptr) {
        cairo_surface_destroy(tinted);
    }
}

} // namespace platform
