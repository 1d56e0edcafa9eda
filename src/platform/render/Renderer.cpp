#include "platform/render/Renderer.h"

#include "platform/display/BitmapFilter.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Graphics.h"
#include "platform/display/Stage.h"
#include "platform/image/PixelFormat.h"
#include "platform/render/RenderCache.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

namespace platform {

namespace {
void setMatrix(cairo_t* cr, const Matrix& m) {
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_set_matrix(cr, &cm);
}

bool safeMatrix(const Matrix& m) {
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.tx) && std::isfinite(m.ty) && m.invertible();
}

cairo_operator_t operatorOf(BlendMode mode) {
    switch (mode) {
    case BlendMode::Multiply:
        return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::Screen:
        return CAIRO_OPERATOR_SCREEN;
    case BlendMode::Add:
        return CAIRO_OPERATOR_ADD;
    case BlendMode::Lighten:
        return CAIRO_OPERATOR_LIGHTEN;
    case BlendMode::Darken:
        return CAIRO_OPERATOR_DARKEN;
    case BlendMode::Difference:
        return CAIRO_OPERATOR_DIFFERENCE;
    case BlendMode::Overlay:
        return CAIRO_OPERATOR_OVERLAY;
    case BlendMode::HardLight:
        return CAIRO_OPERATOR_HARD_LIGHT;
    case BlendMode::Erase:
        return CAIRO_OPERATOR_DEST_OUT;
    case BlendMode::Alpha:
        return CAIRO_OPERATOR_DEST_IN;
    default:
        return CAIRO_OPERATOR_OVER;
    }
}

Rectangle deviceClip(cairo_t* cr) {
    cairo_save(cr);
    cairo_identity_matrix(cr);
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    cairo_restore(cr);
    return {x1, y1, x2 - x1, y2 - y1};
}

// Whether content with these local bounds can touch what the clip lets through; drawing the rest
// would be wasted, and most of a long scrolled list is outside its window.
bool onScreen(cairo_t* cr, const Matrix& m, const Rectangle& localBounds) {
    if (localBounds.isEmpty()) {
        return true; // hairlines and points have no area but may still paint a pixel
    }
    cairo_identity_matrix(cr);
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    Rectangle device = m.apply(localBounds);
    // A pixel of margin for antialiasing.
    return device.x - 1 < x2 && device.right() + 1 > x1 && device.y - 1 < y2 && device.bottom() + 1 > y1;
}

// Same scale, rotation and skew; the translation may differ.
bool sameLinear(const Matrix& a, const Matrix& b) {
    auto near = [](double p, double q) { return std::abs(p - q) < 1e-9; };
    return near(a.a, b.a) && near(a.b, b.b) && near(a.c, b.c) && near(a.d, b.d);
}

bool sameMatrix(const std::optional<Matrix>& a, const std::optional<Matrix>& b) {
    if (!a || !b) {
        return !a && !b;
    }
    return sameLinear(*a, *b) && std::abs(a->tx - b->tx) < 1e-9 && std::abs(a->ty - b->ty) < 1e-9;
}

// A layer holds its whole object up to this size; a bigger one holds only what the clip shows.
constexpr int kWholeLayerSide = 4096;
constexpr double kWholeLayerPixels = 4.0 * 1024 * 1024;
constexpr int kMaxLayerSide = 8192;

std::vector<const BitmapFilter*> filterIds(const DisplayObject& node) {
    std::vector<const BitmapFilter*> ids;
    for (const auto& filter : node.filters()) {
        ids.push_back(filter.get());
    }
    return ids;
}

cairo_surface_t* copyOf(cairo_surface_t* surface) {
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(copy);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(copy);
    return copy;
}

// The box (x0, y0, x1, y1, ends excluded) of the pixels that differ between two images of one size, or with no `b`
// from fully transparent ones; x0 == x1 when none does.
std::array<int, 4> changedBox(cairo_surface_t* a, cairo_surface_t* b) {
    const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    const std::vector<std::uint32_t> clear(b == nullptr ? static_cast<std::size_t>(w) : 0u, 0u);
    const int sa = cairo_image_surface_get_stride(a), sb = b != nullptr ? cairo_image_surface_get_stride(b) : 0;
    const unsigned char* pa = cairo_image_surface_get_data(a);
    const unsigned char* pb =
        b != nullptr ? cairo_image_surface_get_data(b) : reinterpret_cast<const unsigned char*>(clear.data());
    std::array<int, 4> box{w, h, 0, 0};
    for (int y = 0; y < h; ++y) {
        const auto* ra = reinterpret_cast<const std::uint32_t*>(pa + static_cast<std::ptrdiff_t>(y) * sa);
        const auto* rb = reinterpret_cast<const std::uint32_t*>(pb + static_cast<std::ptrdiff_t>(y) * sb);
        if (std::equal(ra, ra + w, rb)) {
            continue;
        }
        int first = 0;
        while (ra[first] == rb[first]) {
            ++first;
        }
        int last = w - 1;
        while (ra[last] == rb[last]) {
            --last;
        }
        box = {std::min(box[0], first), std::min(box[1], y), std::max(box[2], last + 1), y + 1};
    }
    if (box[0] >= box[2]) {
        return {0, 0, 0, 0};
    }
    return box;
}

// Copies the box (x, y, w, h) of `from`, which starts at (fromX, fromY) of the same grid, into `to` at its place.
void copyBox(cairo_surface_t* from, double fromX, double fromY, cairo_surface_t* to, int x, int y, int w, int h) {
    cairo_t* cr = cairo_create(to);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_set_source_surface(cr, from, fromX, fromY);
    cairo_paint(cr);
    cairo_destroy(cr);
}
} // namespace

void Renderer::renderStage(const Stage& stage, cairo_surface_t* target) {
    renderStage(stage, target, {});
}

void Renderer::renderStage(const Stage& stage, cairo_surface_t* target, const std::vector<Rectangle>& areas) {
    cairo_t* cr = cairo_create(target);
    if (!areas.empty()) {
        // Whole-pixel rectangles keep Cairo on its region clip, which costs nothing per pixel.
        for (const auto& a : areas) {
            cairo_rectangle(cr, a.x, a.y, a.width, a.height);
        }
        cairo_clip(cr);
        areas_ = &areas;
    }
    struct Forget {
        const std::vector<Rectangle>*& areas;
        ~Forget() { areas = nullptr; }
    } forget{areas_};
    // A quarter pixel of curve flattening error cannot be seen, and strokes cost far less than at 0.1.
    cairo_set_tolerance(cr, 0.25);
    std::uint32_t c = stage.color();
    cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    drawContent(stage, cr, Matrix{}, ColorTransform{});
    cairo_destroy(cr);
    cairo_surface_flush(target);
}

bool Renderer::outsideAreas(const DisplayObject& node) const {
    if (areas_ == nullptr) {
        return false;
    }
    for (const auto& a : *areas_) {
        if (a.intersects(node.paintedArea())) {
            return false;
        }
    }
    return true;
}

void Renderer::renderObject(const DisplayObject& object, cairo_t* cr, const Matrix& matrix, const ColorTransform& ct,
                            BlendMode blendMode) {
    if (!safeMatrix(matrix)) {
        return;
    }
    cairo_save(cr);
    drawBlended(object, cr, matrix, ct, blendMode);
    cairo_restore(cr);
}

void Renderer::drawNode(const DisplayObject& node, cairo_t* cr, const Matrix& parent, const ColorTransform& parentCt,
                        bool asMask) {
    if (!asMask && (!node.listVisible() || node.isMask())) {
        return;
    }
    if (outsideAreas(node)) {
        ++stats_.culled;
        return;
    }
    Matrix m = parent * node.matrix();
    if (!safeMatrix(m)) {
        return; // zero scale: nothing to see
    }
    ColorTransform own = node.colorTransform();
    own.alphaMultiplier *= node.alpha();
    ColorTransform ct = parentCt * own;
    if (!asMask && ct.alphaMultiplier <= 0 && ct.alphaOffset <= 0) {
        return;
    }
    drawWithSelf(node, cr, m, ct, asMask);
}

void Renderer::drawWithSelf(const DisplayObject& node, cairo_t* cr, const Matrix& m, const ColorTransform& ct,
                            bool asMask) {
    if (!asMask && (!node.filters().empty() || node.cacheAsBitmap())) {
        drawLayered(node, cr, m, ct);
        return;
    }
    if (asMask) {
        drawContent(node, cr, m, ct);
        return;
    }
    drawBlended(node, cr, m, ct, node.blendMode());
}

void Renderer::drawBlended(const DisplayObject& node, cairo_t* cr, const Matrix& m, const ColorTransform& ct,
                           BlendMode mode) {
    bool group = mode != BlendMode::Normal && mode != BlendMode::Layer;
    if (group) {
        cairo_push_group(cr);
    }
    if (node.mask()) {
        drawMasked(node, cr, m, ct);
    } else {
        drawContent(node, cr, m, ct);
    }
    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_save(cr);
        cairo_set_operator(cr, operatorOf(mode));
        cairo_paint(cr);
        cairo_restore(cr);
    }
}

void Renderer::drawContent(const DisplayObject& node, cairo_t* cr, const Matrix& m, const ColorTransform& ct) {
    ++stats_.nodesDrawn;
    Matrix inner = m;
    const auto& sr = node.scrollRect();
    if (sr) {
        cairo_save(cr);
        setMatrix(cr, m);
        cairo_rectangle(cr, 0, 0, sr->width, sr->height);
        cairo_clip(cr);
        inner = m * Matrix::translation(-sr->x, -sr->y);
    }
    if (node.hasContent() && onScreen(cr, inner, node.contentBounds(true))) {
        const Graphics* vector = node.vectorContent();
        if (vector == nullptr || !drawVector(*vector, cr, inner, ct)) {
            setMatrix(cr, inner);
            node.renderContent(cr, ct);
        }
    } else if (node.hasContent()) {
        ++stats_.culled;
    }
    if (const auto* container = node.asContainer()) {
        for (const auto& child : container->children()) {
            drawNode(*child, cr, inner, ct, false);
        }
    }
    if (sr) {
        cairo_restore(cr);
    }
}

// Filling a vector drawing again costs far more than copying its pixels, and most drawings stay as they are
// while the frames around them change: a drawing is filled once into pixels of its own at its whole device
// transform and colour transform, which are composited until the drawing or either transform changes. It is
// always shown through those pixels, so a partial redraw and a whole one give the same result. Bitmap fills
// are left out (their pixels may change under the same drawing), as are drawings too large or over the budget.
bool Renderer::drawVector(const Graphics& graphics, cairo_t* cr, const Matrix& m, const ColorTransform& ct) {
    RenderCache* cache = graphics.rasterCache();
    const bool reuse = cache != nullptr && (cache->surface != nullptr || cache->paintsNothing) &&
                       cache->subtreeVersion == graphics.version() && sameMatrix(cache->matrix, m) &&
                       cache->tintedBy == ct;
    if (reuse) {
        ++stats_.rasterHits;
        if (cache->paintsNothing) {
            return true;
        }
    } else {
        graphics.dropRasterCache();
        if (graphics.paintsBitmap()) {
            return false;
        }
        // Strokes of a width in device pixels reach past the drawing's bounds.
        const double margin = 2 + graphics.deviceLineWidth();
        Rectangle device = m.apply(graphics.bounds(true));
        const double ox = std::floor(device.x - margin), oy = std::floor(device.y - margin);
        const double w = std::ceil(device.right() + margin) - ox, h = std::ceil(device.bottom() + margin) - oy;
        if (!(w > 0 && h > 0) || w * h > kMaxRasterPixels) {
            return false; // also a drawing whose bounds are not finite
        }
        const auto bytes = static_cast<std::size_t>(w * h * 4);
        if (RenderCache::vectorBytes + bytes > kRasterBudgetBytes) {
            return false;
        }
        auto fresh = std::make_unique<RenderCache>();
        fresh->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(w), static_cast<int>(h));
        if (cairo_surface_status(fresh->surface) != CAIRO_STATUS_SUCCESS) {
            return false;
        }
        cairo_t* pixels = cairo_create(fresh->surface);
        cairo_set_tolerance(pixels, cairo_get_tolerance(cr));
        setMatrix(pixels, Matrix::translation(-ox, -oy) * m);
        graphics.render(pixels, ct);
        cairo_destroy(pixels);
        cairo_surface_flush(fresh->surface);
        fresh->subtreeVersion = graphics.version();
        fresh->matrix = m;
        fresh->tintedBy = ct;
        fresh->originX = ox;
        fresh->originY = oy;
        // Only the pixels it paints are kept: the toolkit's hit areas (fills of alpha 0) are stage-size and paint
        // none, and a drawing's bounds hold its curves' control points and its strokes' reach, often well past them.
        const auto painted = changedBox(fresh->surface, nullptr);
        if (painted[0] >= painted[2]) {
            cairo_surface_destroy(fresh->surface);
            fresh->surface = nullptr;
            fresh->paintsNothing = true;
            graphics.setRasterCache(std::move(fresh));
            ++stats_.rastersDrawn;
            return true;
        }
        const int pw = painted[2] - painted[0], ph = painted[3] - painted[1];
        if (static_cast<double>(pw) * ph < 0.75 * w * h) {
            cairo_surface_t* box = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
            if (cairo_surface_status(box) == CAIRO_STATUS_SUCCESS) {
                copyBox(fresh->surface, -painted[0], -painted[1], box, 0, 0, pw, ph);
                cairo_surface_flush(box);
                cairo_surface_destroy(fresh->surface);
                fresh->surface = box;
                fresh->originX = ox + painted[0];
                fresh->originY = oy + painted[1];
            } else {
                cairo_surface_destroy(box);
            }
        }
        const auto kept = static_cast<std::size_t>(cairo_image_surface_get_stride(fresh->surface)) *
                          static_cast<std::size_t>(cairo_image_surface_get_height(fresh->surface));
        fresh->countedBytes = kept;
        RenderCache::vectorBytes += kept;
        graphics.setRasterCache(std::move(fresh));
        cache = graphics.rasterCache();
        ++stats_.rastersDrawn;
    }
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, cache->surface, cache->originX, cache->originY);
    cairo_paint(cr);
    cairo_restore(cr);
    return true;
}

std::size_t Renderer::rasterBytes() {
    return RenderCache::vectorBytes;
}

void Renderer::drawMasked(const DisplayObject& node, cairo_t* cr, const Matrix& m, const ColorTransform& ct) {
    const auto& mask = node.mask();
    // A popped group's pattern takes the transform current at its push; both groups are composited
    // in device space, so they are pushed there (a sibling drawn before may have left any transform).
    cairo_identity_matrix(cr);
    cairo_push_group(cr);
    drawContent(node, cr, m, ct);
    cairo_pattern_t* content = cairo_pop_group(cr);

    // The mask sits where it is in the tree; map it into the frame `node` is being drawn in.
    Matrix maskMatrix = m * node.concatenatedMatrix().inverted() * mask->concatenatedMatrix();
    cairo_identity_matrix(cr);
    cairo_push_group(cr);
    if (safeMatrix(maskMatrix)) {
        // A mask has no painted area of its own.
        auto* areas = std::exchange(areas_, nullptr);
        drawWithSelf(*mask, cr, maskMatrix, ColorTransform{}, true);
        areas_ = areas;
    }
    cairo_pattern_t* maskPattern = cairo_pop_group(cr);

    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source(cr, content);
    cairo_mask(cr, maskPattern);
    cairo_restore(cr);
    cairo_pattern_destroy(content);
    cairo_pattern_destroy(maskPattern);
}

// Filters and cacheAsBitmap draw the subtree into a layer of its own, filter it and keep it. The
// layer is drawn without the colour transform that reaches the node, which is applied when the
// layer is composited (so fades and tints of a cached object reuse its pixels, and tint its filters
// too, as the runtime does). A kept layer serves again while the subtree is unchanged and drawn
// with the same scale and rotation; a move shows it at the nearest whole pixel.
void Renderer::drawLayered(const DisplayObject& node, cairo_t* cr, const Matrix& m, const ColorTransform& ct) {
    Rectangle local = node.getBounds(&node);
    if (local.isEmpty()) {
        return;
    }
    Rectangle device = m.apply(local);
    // The layer holds the object as drawn and what every filter makes of it (a shadow may leave
    // the object's own place).
    Rectangle reach = device;
    for (const auto& filter : node.filters()) {
        reach = reach.united(filter->generateFilterRect(reach));
    }
    Rectangle clip = deviceClip(cr);
    if (reach.intersection(clip).isEmpty()) {
        return;
    }
    bool whole = reach.width <= kWholeLayerSide && reach.height <= kWholeLayerSide &&
                 std::ceil(reach.width + 1) * std::ceil(reach.height + 1) <= kWholeLayerPixels;
    Rectangle area = reach;
    if (!whole) {
        // The filters reach into the clip from outside it by at most their margin.
        double margin = std::max({device.x - reach.x, device.y - reach.y, reach.right() - device.right(),
                                  reach.bottom() - device.bottom(), 0.0});
        clip.inflate(margin, margin);
        area = reach.intersection(clip);
    }
    double ox = std::floor(area.x), oy = std::floor(area.y);
    int w = static_cast<int>(std::min<double>(kMaxLayerSide, std::ceil(area.right()) - ox));
    int h = static_cast<int>(std::min<double>(kMaxLayerSide, std::ceil(area.bottom()) - oy));
    if (w <= 0 || h <= 0) {
        return;
    }
    // A mask outside the subtree moves on its own, and then the layer's pixels change.
    std::optional<Matrix> maskMatrix;
    if (node.mask()) {
        maskMatrix = m * node.concatenatedMatrix().inverted() * node.mask()->concatenatedMatrix();
    }

    RenderCache* cache = node.renderCache();
    double shiftX = 0, shiftY = 0;
    bool reuse = cache != nullptr && cache->surface != nullptr && cache->subtreeVersion == node.subtreeVersion() &&
                 sameLinear(cache->matrix, m) && sameMatrix(cache->maskMatrix, maskMatrix);
    if (reuse) {
        shiftX = std::round(m.tx - cache->matrix.tx);
        shiftY = std::round(m.ty - cache->matrix.ty);
        if (!cache->whole) {
            // Part of the object: it serves only while it covers what must be shown now.
            double cx = cache->originX + shiftX, cy = cache->originY + shiftY;
            reuse = cx <= ox && cy <= oy && cx + cairo_image_surface_get_width(cache->surface) >= ox + w &&
                    cy + cairo_image_surface_get_height(cache->surface) >= oy + h;
        }
    }
    if (reuse) {
        ++stats_.cacheHits;
    } else {
        shiftX = shiftY = 0;
        auto fresh = std::make_unique<RenderCache>();
        if (cache != nullptr && cache->spare != nullptr && cairo_image_surface_get_width(cache->spare) == w &&
            cairo_image_surface_get_height(cache->spare) == h) {
            // The unfiltered pixels of two changes ago: cleared, not allocated and zeroed again.
            fresh->surface = std::exchange(cache->spare, nullptr);
            cairo_t* clear = cairo_create(fresh->surface);
            cairo_set_operator(clear, CAIRO_OPERATOR_CLEAR);
            cairo_paint(clear);
            cairo_destroy(clear);
        } else {
            fresh->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        }
        if (cairo_surface_status(fresh->surface) != CAIRO_STATUS_SUCCESS) {
            return;
        }
        cairo_t* layer = cairo_create(fresh->surface);
        Matrix shifted = Matrix::translation(-ox, -oy) * m;
        // The layer has its own pixel grid, and holds the whole object whatever the frame redraws.
        auto* areas = std::exchange(areas_, nullptr);
        if (node.mask()) {
            drawMasked(node, layer, shifted, ColorTransform{});
        } else {
            drawContent(node, layer, shifted, ColorTransform{});
        }
        areas_ = areas;
        cairo_destroy(layer);
        cairo_surface_flush(fresh->surface);
        if (refilterChanged(node, cache, fresh->surface, m, maskMatrix, whole, ox, oy)) {
            compositeLayer(node, cr, *cache, 0, 0, ct);
            return;
        }
        ++stats_.layersRendered;
        // A layer that changed once will likely change again (a countdown, a score): its plain pixels are kept, so
        // that the next change filters again only the part that changed.
        if (cache != nullptr && whole && !node.filters().empty() && influenceOf(node.filters()) >= 0) {
            fresh->plain = copyOf(fresh->surface);
            fresh->filtered = filterIds(node);
        }
        for (const auto& filter : node.filters()) {
            filter->apply(fresh->surface);
        }
        cairo_surface_mark_dirty(fresh->surface);
        fresh->subtreeVersion = node.subtreeVersion();
        fresh->matrix = m;
        fresh->maskMatrix = maskMatrix;
        fresh->whole = whole;
        fresh->originX = ox;
        fresh->originY = oy;
        node.setRenderCache(std::move(fresh));
        cache = node.renderCache();
    }
    compositeLayer(node, cr, *cache, shiftX, shiftY, ct);
}

bool Renderer::refilterChanged(const DisplayObject& node, RenderCache* cache, cairo_surface_t* plain, const Matrix& m,
                               const std::optional<Matrix>& maskMatrix, bool whole, double ox, double oy) {
    // Only the same layer at the same place, under the same filters, keeps what the unchanged part made of them.
    const int w = cairo_image_surface_get_width(plain), h = cairo_image_surface_get_height(plain);
    if (cache == nullptr || cache->plain == nullptr || !whole || !cache->whole || cache->originX != ox ||
        cache->originY != oy || cairo_image_surface_get_width(cache->plain) != w ||
        cairo_image_surface_get_height(cache->plain) != h || !sameLinear(cache->matrix, m) ||
        cache->matrix.tx != m.tx || cache->matrix.ty != m.ty || !sameMatrix(cache->maskMatrix, maskMatrix) ||
        cache->filtered != filterIds(node)) {
        return false;
    }
    const int reach = influenceOf(node.filters());
    if (reach < 0) {
        return false;
    }
    const auto changed = changedBox(plain, cache->plain);
    if (changed[0] < changed[2]) {
        // What the change can reach, and what that part's filtering reads.
        const int x0 = std::max(0, changed[0] - reach), y0 = std::max(0, changed[1] - reach);
        const int x1 = std::min(w, changed[2] + reach), y1 = std::min(h, changed[3] + reach);
        const int rx0 = std::max(0, x0 - reach), ry0 = std::max(0, y0 - reach);
        const int rx1 = std::min(w, x1 + reach), ry1 = std::min(h, y1 + reach);
        cairo_surface_t* part = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, rx1 - rx0, ry1 - ry0);
        if (cairo_surface_status(part) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(part);
            return false;
        }
        copyBox(plain, -rx0, -ry0, part, 0, 0, rx1 - rx0, ry1 - ry0);
        cairo_surface_flush(part);
        for (const auto& filter : node.filters()) {
            filter->apply(part);
        }
        cairo_surface_mark_dirty(part);
        copyBox(part, rx0, ry0, cache->surface, x0, y0, x1 - x0, y1 - y0);
        cairo_surface_flush(cache->surface);
        cairo_surface_destroy(part);
        ++stats_.layersRefiltered;
    } else {
        ++stats_.cacheHits;
    }
    if (cache->spare != nullptr) {
        cairo_surface_destroy(cache->spare);
    }
    cache->spare = std::exchange(cache->plain, cairo_surface_reference(plain));
    cache->subtreeVersion = node.subtreeVersion();
    // The tinted copy shows the old pixels.
    if (cache->tinted != nullptr) {
        cairo_surface_destroy(cache->tinted);
        cache->tinted = nullptr;
    }
    return true;
}

void Renderer::compositeLayer(const DisplayObject& node, cairo_t* cr, RenderCache& layer, double shiftX, double shiftY,
                              const ColorTransform& ct) {
    RenderCache* cache = &layer;
    cairo_surface_t* shown = cache->surface;
    double alpha = 1;
    if (ct.isAlphaOnly()) {
        alpha = std::clamp(ct.alphaMultiplier, 0.0, 1.0);
    } else {
        if (cache->tinted == nullptr || !(cache->tintedBy == ct)) {
            if (cache->tinted == nullptr) {
                cache->tinted = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(shown),
                                                           cairo_image_surface_get_height(shown));
            }
            transformPixels(shown, cache->tinted, ct);
            cache->tintedBy = ct;
        }
        shown = cache->tinted;
    }
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, shown, cache->originX + shiftX, cache->originY + shiftY);
    if (node.blendMode() != BlendMode::Normal && node.blendMode() != BlendMode::Layer) {
        cairo_set_operator(cr, operatorOf(node.blendMode()));
    }
    if (alpha >= 1) {
        cairo_paint(cr);
    } else {
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
}

} // namespace platform
