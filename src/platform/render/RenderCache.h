#pragma once

#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"

#include <cstdint>

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

// Pixels of one subtree rendered off-screen (for filters or cacheAsBitmap), reusable while the
// subtree, its transform (up to a whole-pixel move) and its colour transform stay the same.
struct RenderCache {
    RenderCache() = default;
    RenderCache(const RenderCache&) = delete;
    RenderCache& operator=(const RenderCache&) = delete;
    ~RenderCache();

    cairo_surface_t* surface = nullptr;
    std::uint64_t subtreeVersion = 0;
    Matrix matrix;       // the full device transform it was drawn with
    ColorTransform colorTransform;
    double originX = 0;  // device position of the surface's top-left pixel
    double originY = 0;
};

} // namespace platform
