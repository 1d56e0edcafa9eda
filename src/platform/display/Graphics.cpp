/*
 * Records drawing calls as a list of filled and stroked paths and replays them through cairo to
 * paint, measure and hit-test. Path steps go through push into the open fill and the open line,
 * which endFill and flushLine turn into finished items. Readers use items(), which adds the open
 * paths as copies, so a shape can be painted while it is still being drawn. changed() drops the
 * results derived from older content; between beginRedraw and endRedraw the new version and the
 * notice to the owner wait until old and new content are compared.
 */
#include "platform/display/Graphics.h"

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"
#include "platform/render/RenderCache.h"

#include <cairo.h>

#include <algorithm>

namespace platform {

namespace {
constexpr double kKappa = 0.5522847498307936; // cubic approximation of a quarter ellipse

// A 1x1 surface on which paths are measured and hit-tested.
cairo_t* scratch() {
    // Created once and shared by every caller. The path and matrix are reset on each call, but
    // line width, caps and fill rule stay as last set, so callers set what they need. The tiny
    // size does not limit the results, because cairo's extents and hit queries ignore surface
    // size.
    static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    static cairo_t* cr = cairo_create(surface);
    cairo_new_path(cr);
    cairo_identity_matrix(cr);
    return cr;
}

void setColor(cairo_t* cr, std::uint32_t rgb, double alpha, const ColorTransform& ct) {
    // Rounds to the nearest step: an alpha of 0.5 gives 127.5 + 0.5 = 128. The transform works on
    // packed 8-bit channels, so alpha is packed in before it is applied.
    std::uint32_t a = static_cast<std::uint32_t>(std::clamp(alpha, 0.0, 1.0) * 255.0 + 0.5);
    std::uint32_t argb = ct.apply((a << 24) | (rgb & 0xFFFFFF));
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                          ((argb >> 24) & 0xFF) / 255.0);
}

cairo_extend_t extendOf(SpreadMethod spread) {
    switch (spread) {
    case SpreadMethod::Reflect:
        return CAIRO_EXTEND_REFLECT;
    case SpreadMethod::Repeat:
        return CAIRO_EXTEND_REPEAT;
    case SpreadMethod::Pad:
        break;
    }
    return CAIRO_EXTEND_PAD;
}

void setLineProperties(cairo_t* cr, CapsStyle caps, JointStyle joints, double miterLimit) {
    cairo_set_line_cap(cr, caps == CapsStyle::None     ? CAIRO_LINE_CAP_BUTT
                           : caps == CapsStyle::Square ? CAIRO_LINE_CAP_SQUARE
                                                       : CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, joints == JointStyle::Bevel   ? CAIRO_LINE_JOIN_BEVEL
                            : joints == JointStyle::Miter ? CAIRO_LINE_JOIN_MITER
                                                          : CAIRO_LINE_JOIN_ROUND);
    // A miter is never shorter than the line is wide, so a limit below 1 has no meaning and is
    // raised to 1.
    cairo_set_miter_limit(cr, std::max(1.0, miterLimit));
}

cairo_matrix_t toCairo(const Matrix& m) {
    cairo_matrix_t cm;
    // cairo takes xx, yx, xy, yy, so a, b, c, d go over in this order without swapping b and c.
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    return cm;
}
} // namespace

Graphics::Graphics(DisplayObject* owner) : owner_(owner) {}

Graphics::~Graphics() = default;

// items() and bounds() answer from their caches until this runs, so a change to what is drawn has
// to end here. During a redraw the caches are still dropped, but the version and the owner's
// notice wait for endRedraw.
void Graphics::changed() {
    finalValid_ = false;
    boundsCache_[0].reset();
    boundsCache_[1].reset();
    if (redrawDepth_ == 0) {
        ++version_;
        if (owner_ != nullptr) {
            owner_->invalidateRender();
        }
    }
}

bool Graphics::paintsBitmap() const {
    const auto& all = items();
    return std::any_of(all.begin(), all.end(),
                       [](const Item& item) { return item.isFill && item.fill.kind == FillStyle::Bitmap; });
}

// Gives the widest stroke whose width does not follow the scale, by the same rule render() uses. A
// hairline counts as 1, and 0 means there is no such line: a hairline and an unscaled line of 3
// give 3.
double Graphics::deviceLineWidth() const {
    double widest = 0;
    for (const auto& item : items()) {
        if (!item.isFill && (item.line.thickness == 0 || item.line.scaleMode == LineScaleMode::None)) {
            widest = std::max(widest, std::max(1.0, item.line.thickness));
        }
    }
    return widest;
}

// Takes ownership and releases the previous cache. It is const because keeping a rendered copy
// does not change the drawing, so the version stays the same.
void Graphics::setRasterCache(std::unique_ptr<RenderCache> cache) const {
    raster_ = std::move(cache);
}

void Graphics::dropRasterCache() const {
    raster_.reset();
}

void Graphics::beginRedraw() {
    // Calls may nest, and only the outermost takes the snapshot. It comes from items(), so paths
    // still open are part of the comparison.
    if (redrawDepth_++ == 0) {
        beforeRedraw_ = items();
    }
}

void Graphics::endRedraw() {
    // A call without a matching beginRedraw is ignored, and an inner one only lowers the depth.
    if (redrawDepth_ == 0 || --redrawDepth_ > 0) {
        return;
    }
    // Clearing and drawing the same shapes again ends up equal, so the version stays and the owner
    // is not asked to render.
    if (items() != beforeRedraw_) {
        ++version_;
        if (owner_ != nullptr) {
            owner_->invalidateRender();
        }
    }
    beforeRedraw_.clear();
}

// Drops the styles along with the paths, so a line or fill style must be set again before anything
// new shows.
void Graphics::clear() {
    items_.clear();
    fill_.reset();
    fillPath_.clear();
    line_.reset();
    linePath_.clear();
    linesInFill_.clear();
    penX_ = penY_ = 0;
    changed();
}

void Graphics::flushLine() {
    // A path with one step holds only its starting move, so there is nothing to stroke. Finishing
    // the open line leaves the content and order of items() as they were, which is why no
    // changed() is needed here.
    if (line_ && linePath_.size() > 1) {
        Item item;
        item.isFill = false;
        item.line = *line_;
        item.path = std::move(linePath_);
        (fill_ ? linesInFill_ : items_).push_back(std::move(item));
    }
    // The path may have been moved from, so it is cleared before the next line starts at the pen.
    linePath_.clear();
    linePath_.push_back(PathOp{PathOp::Move, {penX_, penY_}});
}

void Graphics::endFill() {
    // The open line must be flushed while fill_ is still set. Otherwise it would go straight to
    // items_, ahead of the fill, and be painted under it.
    if (fill_) {
        // Lines of this fill go on top of it; the line itself carries on from the pen.
        flushLine();
        if (fillPath_.size() > 1) {
            items_.push_back(Item{true, *fill_, {}, std::move(fillPath_)});
        }
        for (auto& item : linesInFill_) {
            items_.push_back(std::move(item));
        }
        linesInFill_.clear();
        fill_.reset();
        fillPath_.clear();
        changed();
    }
}

void Graphics::beginFill(std::uint32_t color, double alpha) {
    endFill();
    flushLine();
    FillStyle f;
    f.color = color & 0xFFFFFF;
    // NaN counts as opaque and is tested first, because clamp would pass it through.
    f.alpha = std::isnan(alpha) ? 1 : std::clamp(alpha, 0.0, 1.0);
    fill_ = f;
    // The path starts at the pen, so a lineTo without a moveTo before it has a starting point.
    fillPath_.push_back(PathOp{PathOp::Move, {penX_, penY_}});
}

void Graphics::beginGradientFill(GradientType type, std::vector<std::uint32_t> colors, std::vector<double> alphas,
                                 std::vector<double> ratios, const Matrix& matrix, SpreadMethod spread,
                                 double focalPointRatio) {
    endFill();
    flushLine();
    FillStyle f;
    f.kind = FillStyle::Gradient;
    // The three lists are stored as given, even with different lengths; setGradientSource uses
    // only as many stops as the shortest has.
    f.gradient = GradientStyle{type,
                               std::move(colors),
                               std::move(alphas),
                               std::move(ratios),
                               matrix,
                               spread,
                               std::clamp(focalPointRatio, -1.0, 1.0)};
    fill_ = std::move(f);
    fillPath_.push_back(PathOp{PathOp::Move, {penX_, penY_}});
}

void Graphics::beginBitmapFill(std::shared_ptr<BitmapData> bitmap, const Matrix& matrix, bool repeat, bool smooth) {
    endFill();
    flushLine();
    FillStyle f;
    f.kind = FillStyle::Bitmap;
    // The pixels are shared, not copied, so later changes to the bitmap show the next time this
    // fill is rendered.
    f.bitmap = std::move(bitmap);
    f.matrix = matrix;
    f.repeat = repeat;
    f.smooth = smooth;
    fill_ = std::move(f);
    fillPath_.push_back(PathOp{PathOp::Move, {penX_, penY_}});
}

void Graphics::lineStyle(double thickness, std::uint32_t color, double alpha, bool /*pixelHinting*/,
                         LineScaleMode scaleMode, CapsStyle caps, JointStyle joints, double miterLimit) {
    // What was drawn so far keeps the old style, because the open line is finished before line_
    // changes.
    flushLine();
    // NaN turns lines off, while 0 keeps them as hairlines.
    if (std::isnan(thickness)) {
        line_.reset();
        return;
    }
    LineStyle l;
    // A thickness of 300 becomes 255, and -2 becomes 0, which is drawn as a hairline.
    l.thickness = std::clamp(thickness, 0.0, 255.0);
    l.color = color & 0xFFFFFF;
    l.alpha = std::isnan(alpha) ? 1 : std::clamp(alpha, 0.0, 1.0);
    l.scaleMode = scaleMode;
    l.caps = caps;
    l.joints = joints;
    l.miterLimit = miterLimit;
    line_ = l;
}

void Graphics::lineGradientStyle(GradientType type, std::vector<std::uint32_t> colors, std::vector<double> alphas,
                                 std::vector<double> ratios, const Matrix& matrix, SpreadMethod spread,
                                 double focalPointRatio) {
    // This only adds to a line style already set, so it has to follow lineStyle; the next
    // lineStyle replaces the gradient as well.
    if (!line_) {
        return;
    }
    flushLine();
    line_->gradient =
        GradientStyle{type, std::move(colors), std::move(alphas), std::move(ratios), matrix, spread, focalPointRatio};
}

// The same step goes to both open paths, so one outline can be filled and stroked. With neither
// open nothing is stored, but the callers still move the pen, and a later style starts from there.
void Graphics::push(PathOp op) {
    if (fill_) {
        fillPath_.push_back(op);
    }
    if (line_) {
        linePath_.push_back(op);
    }
    changed();
}

void Graphics::moveTo(double x, double y) {
    penX_ = x;
    penY_ = y;
    push(PathOp{PathOp::Move, {x, y}});
}

void Graphics::lineTo(double x, double y) {
    penX_ = x;
    penY_ = y;
    push(PathOp{PathOp::Line, {x, y}});
}

void Graphics::curveTo(double cx, double cy, double ax, double ay) {
    penX_ = ax;
    penY_ = ay;
    push(PathOp{PathOp::Quad, {cx, cy, ax, ay}});
}

void Graphics::cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double ax, double ay) {
    penX_ = ax;
    penY_ = ay;
    push(PathOp{PathOp::Cubic, {c1x, c1y, c2x, c2y, ax, ay}});
}

void Graphics::drawRect(double x, double y, double w, double h) {
    push(PathOp{PathOp::Move, {x, y}});
    push(PathOp{PathOp::Line, {x + w, y}});
    push(PathOp{PathOp::Line, {x + w, y + h}});
    push(PathOp{PathOp::Line, {x, y + h}});
    push(PathOp{PathOp::Close, {}});
    // Closing the path leads back to the first corner, so the pen is left there.
    penX_ = x;
    penY_ = y;
}

void Graphics::drawRoundRect(double x, double y, double w, double h, double ew, double eh) {
    if (std::isnan(eh)) {
        eh = ew;
    }
    // The corner size is a full width, so it is halved and then limited to half the side: 40 on a
    // rectangle 30 wide gives min(20, 15) = 15. If either radius is 0, a plain rectangle is drawn.
    double rx = std::clamp(ew / 2, 0.0, std::abs(w) / 2);
    double ry = std::clamp(eh / 2, 0.0, std::abs(h) / 2);
    if (rx <= 0 || ry <= 0) {
        drawRect(x, y, w, h);
        return;
    }
    // Distance of the control points from the ends of each arc, measured toward the corner: a
    // radius of 10 gives about 5.52.
    double kx = rx * kKappa, ky = ry * kKappa;
    double r = x + w, b = y + h;
    push(PathOp{PathOp::Move, {x + rx, y}});
    push(PathOp{PathOp::Line, {r - rx, y}});
    push(PathOp{PathOp::Cubic, {r - rx + kx, y, r, y + ry - ky, r, y + ry}});
    push(PathOp{PathOp::Line, {r, b - ry}});
    push(PathOp{PathOp::Cubic, {r, b - ry + ky, r - rx + kx, b, r - rx, b}});
    push(PathOp{PathOp::Line, {x + rx, b}});
    push(PathOp{PathOp::Cubic, {x + rx - kx, b, x, b - ry + ky, x, b - ry}});
    push(PathOp{PathOp::Line, {x, y + ry}});
    push(PathOp{PathOp::Cubic, {x, y + ry - ky, x + rx - kx, y, x + rx, y}});
    push(PathOp{PathOp::Close, {}});
    penX_ = x + rx;
    penY_ = y;
}

void Graphics::drawEllipse(double x, double y, double w, double h) {
    // Four cubic quarters run from the rightmost point through y + h, the leftmost point and y,
    // back to the start, where the pen is left.
    double rx = w / 2, ry = h / 2, cx = x + rx, cy = y + ry;
    double kx = rx * kKappa, ky = ry * kKappa;
    push(PathOp{PathOp::Move, {cx + rx, cy}});
    push(PathOp{PathOp::Cubic, {cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry}});
    push(PathOp{PathOp::Cubic, {cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy}});
    push(PathOp{PathOp::Cubic, {cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry}});
    push(PathOp{PathOp::Cubic, {cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy}});
    push(PathOp{PathOp::Close, {}});
    penX_ = cx + rx;
    penY_ = cy;
}

void Graphics::drawCircle(double x, double y, double radius) {
    drawEllipse(x - radius, y - radius, 2 * radius, 2 * radius);
}

// Builds the list as if the open fill and line ended now, in the order endFill would give:
// finished items, the fill, its lines, then the open line. The result refers to final_, which the
// next rebuild overwrites, so a caller that needs it longer must copy it, as beginRedraw does.
const std::vector<Graphics::Item>& Graphics::items() const {
    if (finalValid_) {
        return final_;
    }
    final_ = items_;
    std::vector<Item> pendingLines = linesInFill_;
    if (fill_ && fillPath_.size() > 1) {
        final_.push_back(Item{true, *fill_, {}, fillPath_});
    }
    for (auto& item : pendingLines) {
        final_.push_back(std::move(item));
    }
    if (line_ && linePath_.size() > 1) {
        Item item;
        item.isFill = false;
        item.line = *line_;
        item.path = linePath_;
        final_.push_back(std::move(item));
    }
    finalValid_ = true;
    return final_;
}

bool Graphics::empty() const {
    return items().empty();
}

void Graphics::addPathTo(cairo_t* cr, const std::vector<PathOp>& path) const {
    double lastX = 0, lastY = 0;
    for (const auto& op : path) {
        switch (op.kind) {
        case PathOp::Move:
            cairo_move_to(cr, op.p[0], op.p[1]);
            lastX = op.p[0];
            lastY = op.p[1];
            break;
        case PathOp::Line:
            cairo_line_to(cr, op.p[0], op.p[1]);
            lastX = op.p[0];
            lastY = op.p[1];
            break;
        case PathOp::Quad: {
            // The quadratic as a cubic with control points two thirds of the way to the control.
            double c1x = lastX + 2.0 / 3.0 * (op.p[0] - lastX), c1y = lastY + 2.0 / 3.0 * (op.p[1] - lastY);
            // From x 0 with the control at 30 and the end at 60, the two cubic control points lie
            // at 20 and 40.
            double c2x = op.p[2] + 2.0 / 3.0 * (op.p[0] - op.p[2]), c2y = op.p[3] + 2.0 / 3.0 * (op.p[1] - op.p[3]);
            cairo_curve_to(cr, c1x, c1y, c2x, c2y, op.p[2], op.p[3]);
            lastX = op.p[2];
            lastY = op.p[3];
            break;
        }
        case PathOp::Cubic:
            cairo_curve_to(cr, op.p[0], op.p[1], op.p[2], op.p[3], op.p[4], op.p[5]);
            lastX = op.p[4];
            lastY = op.p[5];
            break;
        case PathOp::Close:
            cairo_close_path(cr);
            break;
        }
    }
}

Rectangle Graphics::bounds(bool withStrokes) const {
    // Results with and without strokes are kept apart, and changed() empties both.
    auto& cached = boundsCache_[withStrokes ? 1 : 0];
    if (cached) {
        return *cached;
    }
    Rectangle result;
    bool any = false;
    cairo_t* cr = scratch();
    for (const auto& item : items()) {
        cairo_new_path(cr);
        addPathTo(cr, item.path);
        double x1, y1, x2, y2;
        // A hairline has no width in local units, so it is measured by its bare path;
        // deviceLineWidth() reports the device pixels it needs.
        if (!item.isFill && withStrokes && item.line.thickness > 0) {
            cairo_set_line_width(cr, item.line.thickness);
            setLineProperties(cr, item.line.caps, item.line.joints, item.line.miterLimit);
            cairo_stroke_extents(cr, &x1, &y1, &x2, &y2);
        } else {
            cairo_path_extents(cr, &x1, &y1, &x2, &y2);
        }
        Rectangle r{x1, y1, x2 - x1, y2 - y1};
        // An item with no extent at all, such as a lone move, is left out so that it cannot
        // stretch the box toward its point.
        if (r.width > 0 || r.height > 0) {
            // A flat path (a horizontal line) still has an extent along its length.
            if (!any) {
                result = r;
                any = true;
            } else {
                // A line from 0,5 to 10,5 and a box from 20,0 to 30,10 give a box at 0,0 that is
                // 30 wide and 10 high.
                double l = std::min(result.x, r.x), t = std::min(result.y, r.y);
                double rr = std::max(result.right(), r.right()), bb = std::max(result.bottom(), r.bottom());
                result = {l, t, rr - l, bb - t};
            }
        }
    }
    cairo_new_path(cr);
    cached = result;
    return result;
}

// Tests the shape alone and stops at the first item hit. Alpha is not looked at, so a fully
// transparent fill still counts.
bool Graphics::hitTest(double x, double y) const {
    cairo_t* cr = scratch();
    bool hit = false;
    for (const auto& item : items()) {
        cairo_new_path(cr);
        addPathTo(cr, item.path);
        if (item.isFill) {
            // The same rule as in render(), so a hole made by a second outline inside the first is
            // not hit.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            hit = cairo_in_fill(cr, x, y);
        } else {
            // Lines thinner than 1 are tested as if 1 wide, so a hairline can still be hit.
            cairo_set_line_width(cr, std::max(1.0, item.line.thickness));
            setLineProperties(cr, item.line.caps, item.line.joints, item.line.miterLimit);
            hit = cairo_in_stroke(cr, x, y);
        }
        if (hit) {
            break;
        }
    }
    cairo_new_path(cr);
    return hit;
}

void Graphics::setGradientSource(cairo_t* cr, const GradientStyle& g, const ColorTransform& ct, double alpha) {
    cairo_pattern_t* pattern;
    if (g.type == GradientType::Linear) {
        // In its own space the gradient spans -819.2 to 819.2, and its matrix places it in the
        // drawing: a scale of 0.1 makes it 163.84 wide.
        pattern = cairo_pattern_create_linear(-819.2, 0, 819.2, 0);
    } else {
        // The focal ratio moves the inner point along x: 0 keeps it in the center, and 0.5 puts it
        // at 409.6.
        pattern = cairo_pattern_create_radial(g.focalPointRatio * 819.2, 0, 0, 0, 0, 819.2);
    }
    std::size_t n = std::min({g.colors.size(), g.alphas.size(), g.ratios.size()});
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t a = static_cast<std::uint32_t>(std::clamp(g.alphas[i] * alpha, 0.0, 1.0) * 255.0 + 0.5);
        std::uint32_t argb = ct.apply((a << 24) | (g.colors[i] & 0xFFFFFF));
        // Ratios run from 0 to 255 and cairo offsets from 0 to 1, so 51 becomes 0.2.
        cairo_pattern_add_color_stop_rgba(pattern, std::clamp(g.ratios[i], 0.0, 255.0) / 255.0,
                                          ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                                          (argb & 0xFF) / 255.0, ((argb >> 24) & 0xFF) / 255.0);
    }
    cairo_pattern_set_extend(pattern, extendOf(g.spread));
    // A cairo pattern matrix maps from the drawing to the pattern, the other way round from the
    // stored one, so the inverse is set. Without an inverse the gradient stays in its own space.
    if (g.matrix.invertible()) {
        cairo_matrix_t cm = toCairo(g.matrix.inverted());
        cairo_pattern_set_matrix(pattern, &cm);
    }
    cairo_set_source(cr, pattern);
    // The context holds its own reference by now, so this gives up only the local one.
    cairo_pattern_destroy(pattern);
}

void Graphics::setFillSource(cairo_t* cr, const FillStyle& fill, const ColorTransform& ct) {
    switch (fill.kind) {
    case FillStyle::Solid:
        setColor(cr, fill.color, fill.alpha, ct);
        break;
    case FillStyle::Gradient:
        setGradientSource(cr, fill.gradient, ct, 1);
        break;
    case FillStyle::Bitmap:
        // Without a surface a transparent source is set, so the fill does not paint with whatever
        // source the previous item left.
        if (fill.bitmap && fill.bitmap->surface() != nullptr) {
            cairo_pattern_t* pattern = cairo_pattern_create_for_surface(fill.bitmap->surface());
            // Without repeat, the edge pixels carry on outward past the bitmap.
            cairo_pattern_set_extend(pattern, fill.repeat ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
            cairo_pattern_set_filter(pattern, fill.smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
            if (fill.matrix.invertible()) {
                cairo_matrix_t cm = toCairo(fill.matrix.inverted());
                cairo_pattern_set_matrix(pattern, &cm);
            }
            cairo_set_source(cr, pattern);
            cairo_pattern_destroy(pattern);
        } else {
            cairo_set_source_rgba(cr, 0, 0, 0, 0);
        }
        break;
    }
}

void Graphics::render(cairo_t* cr, const ColorTransform& ct) const {
    for (const auto& item : items()) {
        cairo_new_path(cr);
        addPathTo(cr, item.path);
        if (item.isFill) {
            // Skips solid fills that end up invisible: an alpha of 0.5 with multiplier 1 and
            // offset -255 gives -0.5. Gradients are not tested here, because each stop has its own
            // alpha.
            if (item.fill.kind == FillStyle::Solid &&
                item.fill.alpha * ct.alphaMultiplier + ct.alphaOffset / 255 <= 0) {
                continue;
            }
            setFillSource(cr, item.fill, ct);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            // cairo_fill takes no alpha, so a faded bitmap is painted through the path as a clip.
            // The save and restore keep that clip from cutting off the items that follow.
            if (item.fill.kind == FillStyle::Bitmap && ct.alphaMultiplier < 1) {
                cairo_save(cr);
                cairo_clip(cr);
                cairo_paint_with_alpha(cr, std::clamp(ct.alphaMultiplier, 0.0, 1.0));
                cairo_restore(cr);
            } else {
                cairo_fill(cr);
            }
            continue;
        }
        const LineStyle& line = item.line;
        if (line.gradient) {
            setGradientSource(cr, *line.gradient, ct, line.alpha);
        } else {
            setColor(cr, line.color, line.alpha, ct);
        }
        setLineProperties(cr, line.caps, line.joints, line.miterLimit);
        bool fixedWidth = line.thickness == 0 || line.scaleMode == LineScaleMode::None;
        if (fixedWidth) {
            // Hairlines and unscaled lines keep their width in device pixels.
            cairo_save(cr);
            // cairo converted the path to device space while it was built, and fixed the source to
            // the matrix in force when it was set. Resetting the matrix now changes only the pen
            // width, so this must come after both steps.
            cairo_identity_matrix(cr);
            cairo_set_line_width(cr, std::max(1.0, line.thickness));
            cairo_stroke(cr);
            cairo_restore(cr);
        } else {
            cairo_set_line_width(cr, line.thickness);
            cairo_stroke(cr);
        }
    }
    // A skipped fill leaves its path behind, so the path is cleared before the context goes back
    // to the caller.
    cairo_new_path(cr);
}

} // namespace platform
