#pragma once

#include "platform/display/BlendMode.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace platform {

class DisplayObject;
class Graphics;
class Stage;
struct RenderCache;

// Draws a display tree with Cairo: transforms, colour transforms (alpha multiplies down the tree),
// scrollRect clips, masks, filters and cached subtrees. Invisible objects and masks are skipped.
class Renderer {
public:
    struct Stats {
        std::uint64_t nodesDrawn = 0;
        std::uint64_t cacheHits = 0;
        std::uint64_t layersRendered = 0;
        std::uint64_t layersRefiltered = 0; // filtered layers of which only the changed part was filtered again
        std::uint64_t culled = 0;           // content left out because it lay outside the clip
        std::uint64_t rastersDrawn = 0;     // vector drawings filled into their kept pixels
        std::uint64_t rasterHits = 0;       // vector drawings shown from their kept pixels
    };

    // Vector drawings whose pixels are kept: at most this many device pixels each, and this many bytes in all
    // (a drawing beyond either is filled straight into the frame each time).
    static constexpr double kMaxRasterPixels = 1024.0 * 1024.0;
    static constexpr std::size_t kRasterBudgetBytes = 32u << 20;
    static std::size_t rasterBytes();

    // Clears to the stage colour and draws the whole stage into an ARGB32 surface of its size.
    void renderStage(const Stage& stage, cairo_surface_t* target);
    // Draws again only `areas` (stage pixels) of `target`, which holds the stage's last frame. The areas
    // come from a DamageTracker that has just measured the stage: subtrees that touch none of them are
    // skipped whole.
    void renderStage(const Stage& stage, cairo_surface_t* target, const std::vector<Rectangle>& areas);
    // Draws `object` and its subtree with `matrix` as its full transform and `ct` as its whole colour
    // transform (its own position, colour transform, filters and blend mode are not applied on top),
    // composited with `blendMode`, clipped to what `cr` allows.
    void renderObject(const DisplayObject& object, cairo_t* cr, const Matrix& matrix, const ColorTransform& ct,
                      BlendMode blendMode = BlendMode::Normal);

    const Stats& stats() const { return stats_; }
    void resetStats() { stats_ = {}; }

private:
    void drawNode(const DisplayObject& node, cairo_t* cr, const Matrix& parent, const ColorTransform& parentCt,
                  bool asMask);
    void drawWithSelf(const DisplayObject& node, cairo_t* cr, const Matrix& m, const ColorTransform& ct, bool asMask);
    void drawBlended(const DisplayObject& node, cairo_t* cr, const Matrix& m, const ColorTransform& ct, BlendMode mode);
    void drawContent(const DisplayObject& node, cairo_t* cr, const Matrix& m, const ColorTransform& ct);
    void drawLayered(const DisplayObject& node, cairo_t* cr, const Matrix& m, const ColorTransform& ct);
    // With the layer's fresh unfiltered pixels, filters again only the part that changed since the kept layer, when
    // the layer is the same one at the same place; false when it must be filtered whole.
    bool refilterChanged(const DisplayObject& node, RenderCache* cache, cairo_surface_t* plain, const Matrix& m,
                         const std::optional<Matrix>& maskMatrix, bool whole, double ox, double oy);
    void compositeLayer(const DisplayObject& node, cairo_t* cr, RenderCache& layer, double shiftX, double shiftY,
                        const ColorTransform& ct);
    void drawMasked(const DisplayObject& node, cairo_t* cr, const Matrix& m, const ColorTransform& ct);
    bool drawVector(const Graphics& graphics, cairo_t* cr, const Matrix& m, const ColorTransform& ct);

    bool outsideAreas(const DisplayObject& node) const;

    Stats stats_;
    // Set while drawing in stage space from fresh painted areas.
    const std::vector<Rectangle>* areas_ = nullptr;
};

} // namespace platform
