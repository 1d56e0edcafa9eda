#pragma once

#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

class BitmapFilter;

// Pixels of one subtree rendered off-screen (for filters or cacheAsBitmap), without the colour
// transform that reaches it, reusable while the subtree and its scale and rotation stay the same.
struct RenderCache {
    RenderCache() = default;
    RenderCache(const RenderCache&) = delete;
    RenderCache& operator=(const RenderCache&) = delete;
    ~RenderCache();

    cairo_surface_t* surface = nullptr;
    std::uint64_t subtreeVersion = 0;
    Matrix matrix;                    // the full device transform it was drawn with
    std::optional<Matrix> maskMatrix; // where the node's mask was drawn, when it has one
    bool whole = true;                // false: only the part that the clip showed
    double originX = 0;               // device position of the surface's top-left pixel
    double originY = 0;
    // The pixels with the last colour transform beyond alpha that was composited, kept for the next
    // frame.
    cairo_surface_t* tinted = nullptr;
    ColorTransform tintedBy;
    // A filtered layer's pixels before its filters, and the filters, kept once it changed: the next change is
    // filtered again only where it reaches.
    cairo_surface_t* plain = nullptr;
    std::vector<const BitmapFilter*> filtered;
    // The plain pixels before those, drawn over at the next change instead of a new surface.
    cairo_surface_t* spare = nullptr;
    // A kept vector drawing that paints no pixel at its transforms: nothing is kept, nothing is drawn.
    bool paintsNothing = false;
    // The bytes it counts in the kept vector pixels (see Renderer::drawVector), given back when it goes.
    std::size_t countedBytes = 0;
    // The bytes of every kept vector drawing's pixels (the renderer runs on the main thread only).
    static std::size_t vectorBytes;
};

} // namespace platform
