/*
 * Keeps a display node's placement, look and links, and derives matrices, bounds, hit tests and
 * pointer positions from them. Setters store a value and then call invalidatePlacement or
 * invalidateRender, which raise version counters up the parent chain; ownBounds compares such a
 * counter to decide whether its kept box still holds. Matrices are built by walking up to the root
 * with the parent's on the left, so the child's applies first. A mask keeps a plain pointer to its
 * owner and the frame broadcast is given one too, so those links must be undone before a node
 * dies.
 */
#include "platform/display/DisplayObject.h"

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/FrameBroadcast.h"
#include "platform/display/Graphics.h"
#include "platform/display/Stage.h"
#include "platform/render/RenderCache.h"

#include <cmath>
#include <numbers>

namespace platform {

std::uint64_t DisplayObject::renderGeneration_ = 1;

namespace {
// Brings an angle into the range above -180 up to and including 180: 270 gives -90, -190 gives 170
// and -180 gives 180. NaN and infinity give 0.
double normalizeDegrees(double deg) {
    if (!std::isfinite(deg)) {
        return 0;
    }
    deg = std::fmod(deg, 360.0);
    if (deg > 180) {
        deg -= 360;
    } else if (deg <= -180) {
        deg += 360;
    }
    return deg;
}
} // namespace

DisplayObject::DisplayObject() = default;

// Undoes the links that others hold to this object by plain pointer. The bits of broadcastMask_
// tell which frame broadcasts it is registered with, so only those are left.
DisplayObject::~DisplayObject() {
    auto& broadcast = FrameBroadcast::instance();
    for (std::uint32_t k = 0; k < FrameBroadcast::KindCount; ++k) {
        if (broadcastMask_ & (1u << k)) {
            broadcast.remove(static_cast<FrameBroadcast::Kind>(k), this);
        }
    }
    // The mask is shared and may outlive this object, so its back pointer must not stay behind.
    if (mask_) {
        mask_->maskOwner_ = nullptr;
    }
    if (stage_ != nullptr) {
        stage_->forgetObject(this);
    }
}

DisplayObject* DisplayObject::root() {
    DisplayObject* node = this;
    while (node->parent_ != nullptr) {
        node = node->parent_;
    }
    return node;
}

// Shared tail of both invalidate methods. The dirty flag is set even off the stage. The owner of a
// mask gets the full invalidateRender, since the mask shapes the owner's own picture and not just
// its placement.
void DisplayObject::markChanged() {
    paintDirty_ = true;
    // Off the stage nothing is shown, so nothing is to be drawn again.
    if (stage_ != nullptr) {
        ++renderGeneration_;
    }
    // A mask's change changes what its owner shows.
    if (maskOwner_ != nullptr) {
        maskOwner_->invalidateRender();
    }
}

// Starts at the object itself, so its kept bounds are measured again at the next request, as are
// those of its ancestors.
void DisplayObject::invalidateRender() {
    for (DisplayObject* node = this; node != nullptr; node = node->parent_) {
        ++node->subtreeVersion_;
    }
    markChanged();
}

// Starts at the parent: bounds in own space do not depend on where the object stands, so its own
// version and kept boxes stay good.
void DisplayObject::invalidatePlacement() {
    for (DisplayObject* node = parent_; node != nullptr; node = node->parent_) {
        ++node->subtreeVersion_;
    }
    markChanged();
}

// A position can change without touching skew, so a raw matrix is kept and only its translation
// follows. Non-finite and unchanged values are ignored.
void DisplayObject::setX(double v) {
    if (v != x_ && std::isfinite(v)) {
        x_ = v;
        if (rawMatrix_) {
            rawMatrix_->tx = v;
        }
        invalidatePlacement();
    }
}

void DisplayObject::setY(double v) {
    if (v != y_ && std::isfinite(v)) {
        y_ = v;
        if (rawMatrix_) {
            rawMatrix_->ty = v;
        }
        invalidatePlacement();
    }
}

// Unlike a move, a new scale drops the raw matrix: from here on matrix() is composed from the
// components and any skew is gone.
void DisplayObject::setScaleX(double v) {
    if (v != scaleX_ && std::isfinite(v)) {
        scaleX_ = v;
        rawMatrix_.reset();
        invalidatePlacement();
    }
}

void DisplayObject::setScaleY(double v) {
    if (v != scaleY_ && std::isfinite(v)) {
        scaleY_ = v;
        rawMatrix_.reset();
        invalidatePlacement();
    }
}

// The comparison uses the normalized angle, so setting 370 on an object at 10 changes nothing. A
// non-finite angle is taken as 0 rather than ignored.
void DisplayObject::setRotation(double degrees) {
    double d = normalizeDegrees(degrees);
    if (d != rotation_) {
        rotation_ = d;
        rawMatrix_.reset();
        invalidatePlacement();
    }
}

void DisplayObject::setAlpha(double v) {
    // NaN must be stopped here, because clamp would let it through and it would compare unequal to
    // every alpha. Infinities are clamped to 0 or 1.
    if (std::isnan(v)) {
        return;
    }
    v = std::clamp(v, 0.0, 1.0);
    if (v != alpha_) {
        alpha_ = v;
        invalidatePlacement();
    }
}

void DisplayObject::setVisible(bool v) {
    if (v != visible_) {
        visible_ = v;
        invalidatePlacement();
    }
}

Matrix DisplayObject::matrix() const {
    if (rawMatrix_) {
        return *rawMatrix_;
    }
    return Matrix::compose(scaleX_, scaleY_, rotation_ * std::numbers::pi / 180.0, x_, y_);
}

// Splits the matrix into position, scales and rotation, then composes it again to see whether
// those parts can express it. If a linear term differs by 1e-9 or more, the whole matrix is kept
// in rawMatrix_ and matrix() returns that.
void DisplayObject::setMatrix(const Matrix& m) {
    x_ = m.tx;
    y_ = m.ty;
    scaleX_ = std::hypot(m.a, m.b);
    scaleY_ = std::hypot(m.c, m.d);
    // A mirrored matrix is always told as a negative scaleY. With a = -1 and d = 1 the result is
    // scaleX 1, scaleY -1 and rotation 180.
    if (m.determinant() < 0) {
        scaleY_ = -scaleY_;
    }
    rotation_ = normalizeDegrees(std::atan2(m.b, m.a) * 180.0 / std::numbers::pi);
    Matrix recomposed = Matrix::compose(scaleX_, scaleY_, rotation_ * std::numbers::pi / 180.0, x_, y_);
    auto near = [](double p, double q) { return std::abs(p - q) < 1e-9; };
    if (near(recomposed.a, m.a) && near(recomposed.b, m.b) && near(recomposed.c, m.c) && near(recomposed.d, m.d)) {
        rawMatrix_.reset();
    } else {
        rawMatrix_ = m; // skewed
    }
    invalidatePlacement();
}

// Recurses upwards together with childrenConcatenatedMatrix, so the scrollRect shift of each
// ancestor is included but not this object's own.
Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m = matrix();
    if (parent_ != nullptr) {
        m = parent_->childrenConcatenatedMatrix() * m;
    }
    return m;
}

Matrix DisplayObject::childrenConcatenatedMatrix() const {
    Matrix m = concatenatedMatrix();
    if (scrollRect_) {
        // Multiplied on the right, the shift applies before this object's matrix. With the object
        // at x 10, a scrollRect x of 5 and a child at x 20, the child's origin lands at 10 - 5 +
        // 20 = 25.
        m = m * Matrix::translation(-scrollRect_->x, -scrollRect_->y);
    }
    return m;
}

void DisplayObject::setColorTransform(const ColorTransform& ct) {
    if (!(ct == colorTransform_)) {
        colorTransform_ = ct;
        invalidatePlacement();
    }
}

void DisplayObject::setBlendMode(BlendMode mode) {
    if (mode != blendMode_) {
        blendMode_ = mode;
        invalidatePlacement();
    }
}

void DisplayObject::setScrollRect(std::optional<Rectangle> rect) {
    // Layout passes set it again unchanged; that must not redraw everything under it.
    if (rect == scrollRect_) {
        return;
    }
    // The rectangle replaces the object's own bounds and shifts its children, so this is more than
    // a placement change.
    scrollRect_ = rect;
    invalidateRender();
}

// Keeps both directions of the link in step: mask_ here and maskOwner_ on the mask. The old mask
// is released first, then the new one is taken from a former owner, then both pointers are set.
// Passing null just removes the mask; passing the object itself is ignored.
void DisplayObject::setMask(std::shared_ptr<DisplayObject> mask) {
    if (mask.get() == this) {
        return;
    }
    if (mask_) {
        mask_->maskOwner_ = nullptr;
        // Its parent's bounds count it again.
        mask_->invalidateRender();
    }
    if (mask && mask->maskOwner_ != nullptr && mask->maskOwner_ != this) {
        // The parameter still holds the mask, so it survives its former owner letting go.
        mask->maskOwner_->mask_.reset(); // a mask serves one object
        mask->maskOwner_->invalidateRender();
    }
    mask_ = std::move(mask);
    if (mask_) {
        mask_->maskOwner_ = this;
        // A mask is left out of its parent's bounds and drawing.
        mask_->invalidateRender();
    }
    invalidateRender();
}

void DisplayObject::setFilters(std::vector<std::shared_ptr<BitmapFilter>> filters) {
    filters_ = std::move(filters);
    // Filters and cacheAsBitmap share one cache, so it is dropped only when neither needs it any
    // more.
    if (filters_.empty() && !cacheAsBitmap_) {
        dropRenderCache();
    }
    invalidateRender();
}

void DisplayObject::setCacheAsBitmap(bool on) {
    if (on != cacheAsBitmap_) {
        cacheAsBitmap_ = on;
        if (!on && filters_.empty()) {
            dropRenderCache();
        }
        invalidateRender();
    }
}

void DisplayObject::setRenderCache(std::unique_ptr<RenderCache> cache) const {
    renderCache_ = std::move(cache);
}

void DisplayObject::dropRenderCache() const {
    renderCache_.reset();
}

Rectangle DisplayObject::localBounds(bool withStrokes) const {
    return contentBounds(withStrokes);
}

// Index 1 keeps the box with strokes and index 0 the one without. Kept versions start at 0 and the
// subtree version at 1, so the first call always measures.
Rectangle DisplayObject::ownBounds(bool withStrokes) const {
    if (scrollRect_) {
        return Rectangle{0, 0, scrollRect_->width, scrollRect_->height};
    }
    int k = withStrokes ? 1 : 0;
    // Every change below this object bumps its subtree version, so the version says when to measure again.
    if (boundsVersion_[k] != subtreeVersion_) {
        boundsCache_[k] = localBounds(withStrokes);
        boundsVersion_[k] = subtreeVersion_;
    }
    return boundsCache_[k];
}

namespace {
// Scales, moves and quarter turns map a box onto a box exactly.
bool keepsBoxes(const Matrix& m) {
    return (m.b == 0 && m.c == 0) || (m.a == 0 && m.d == 0);
}
} // namespace

// Measures the subtree in the space that m maps to. The kept box is enough when m maps boxes
// exactly or a scrollRect fixes the extent.
Rectangle DisplayObject::boundsUnder(const Matrix& m, bool withStrokes) const {
    if (scrollRect_ || keepsBoxes(m)) {
        Rectangle local = ownBounds(withStrokes);
        return local.isEmpty() ? Rectangle{} : m.apply(local);
    }
    // A turned box boxed again would grow: each node goes straight into the target space.
    Rectangle bounds;
    Rectangle content = contentBounds(withStrokes);
    if (!content.isEmpty()) {
        bounds = m.apply(content);
    }
    if (const auto* container = asContainer()) {
        for (const auto& child : container->children()) {
            // A mask is not drawn as content of its parent, so it must not widen the box.
            if (!child->isMask()) {
                bounds = bounds.united(child->boundsUnder(m * child->matrix(), withStrokes));
            }
        }
    }
    return bounds;
}

Rectangle DisplayObject::boundsIn(const DisplayObject* targetSpace, bool withStrokes) const {
    if (targetSpace == this || targetSpace == nullptr) {
        return ownBounds(withStrokes);
    }
    // Goes up from this object to the root and down into the target space, which presumes that
    // both share a root.
    Matrix toTarget = targetSpace->concatenatedMatrix().inverted() * concatenatedMatrix();
    Rectangle bounds = boundsUnder(toTarget, withStrokes);
    // With nothing to measure, the result still tells where the object's local corner lies, as a
    // rectangle of zero size.
    if (bounds.isEmpty()) {
        Rectangle local = ownBounds(withStrokes);
        Point origin = toTarget.apply(Point{local.x, local.y});
        return Rectangle{origin.x, origin.y, 0, 0};
    }
    return bounds;
}

Rectangle DisplayObject::getBounds(const DisplayObject* targetSpace) const {
    return boundsIn(targetSpace, true);
}

Rectangle DisplayObject::getRect(const DisplayObject* targetSpace) const {
    return boundsIn(targetSpace, false);
}

// Measured in the parent's space, so scale and rotation count. An object without content has width
// 0.
double DisplayObject::width() const {
    Rectangle bounds = boundsUnder(matrix(), true);
    return bounds.isEmpty() ? 0 : bounds.width;
}

double DisplayObject::height() const {
    Rectangle bounds = boundsUnder(matrix(), true);
    return bounds.isEmpty() ? 0 : bounds.height;
}

void DisplayObject::setWidth(double w) {
    if (!std::isfinite(w)) {
        return;
    }
    Rectangle local = ownBounds(true);
    // The scale is taken against the unscaled width: 100 asked of a local width of 50 gives scaleX
    // 2, whatever the scale was before. A zero local width gives scale 0 instead of a division by
    // zero.
    setScaleX(local.width != 0 ? w / local.width : 0);
}

void DisplayObject::setHeight(double h) {
    if (!std::isfinite(h)) {
        return;
    }
    Rectangle local = ownBounds(true);
    setScaleY(local.height != 0 ? h / local.height : 0);
}

Point DisplayObject::localToGlobal(const Point& p) const {
    return concatenatedMatrix().apply(p);
}

Point DisplayObject::globalToLocal(const Point& p) const {
    return concatenatedMatrix().inverted().apply(p);
}

double DisplayObject::mouseX() const {
    // An object off the stage falls back on the global stage instance; without one the answer is
    // 0.
    Stage* s = stage_ != nullptr ? stage_ : Stage::instance();
    return s == nullptr ? 0 : globalToLocal(s->pointer()).x;
}

double DisplayObject::mouseY() const {
    Stage* s = stage_ != nullptr ? stage_ : Stage::instance();
    return s == nullptr ? 0 : globalToLocal(s->pointer()).y;
}

bool DisplayObject::hitTestPoint(double px, double py, bool shapeFlag) const {
    if (!shapeFlag) {
        Rectangle b = getBounds(const_cast<DisplayObject*>(this)->root());
        return b.contains(px, py);
    }
    // The shape test works in this object's own space, so the point is brought back through the
    // inverted matrix.
    return Stage::hitsShape(*this, concatenatedMatrix().inverted().apply(Point{px, py}), false);
}

// Compares boxes with strokes, both measured in the space of this object's root, so shapes that do
// not touch can still count as a hit.
bool DisplayObject::hitTestObject(const DisplayObject& other) const {
    DisplayObject* r = const_cast<DisplayObject*>(this)->root();
    return getBounds(r).intersects(other.getBounds(r));
}

EventDispatcher* DisplayObject::propagationParent() const {
    return parent_;
}

// Only event types that map to a broadcast kind register here; others give a negative kind. The
// bit set in the mask is what lets the destructor unregister.
void DisplayObject::listenerTypeAdded(const std::string& type) {
    int kind = FrameBroadcast::kindOfEventType(type.c_str());
    if (kind >= 0) {
        broadcastMask_ |= 1u << kind;
        FrameBroadcast::instance().add(static_cast<FrameBroadcast::Kind>(kind), this);
    }
}

void DisplayObject::listenerTypeRemoved(const std::string& type) {
    int kind = FrameBroadcast::kindOfEventType(type.c_str());
    if (kind >= 0) {
        broadcastMask_ &= ~(1u << kind);
        FrameBroadcast::instance().remove(static_cast<FrameBroadcast::Kind>(kind), this);
    }
}

// Checking the bit first makes repeated calls harmless: the object is added or removed once per
// actual change.
void DisplayObject::setAdvancesEveryFrame(bool on) {
    std::uint32_t bit = 1u << FrameBroadcast::Timeline;
    if (on && !(broadcastMask_ & bit)) {
        broadcastMask_ |= bit;
        FrameBroadcast::instance().add(FrameBroadcast::Timeline, this);
    } else if (!on && (broadcastMask_ & bit)) {
        broadcastMask_ &= ~bit;
        FrameBroadcast::instance().remove(FrameBroadcast::Timeline, this);
    }
}

// Passes the stage down the whole subtree. The old stage is told to forget the object while stage_
// still points to it.
void DisplayObject::setStageRecursive(Stage* stage) {
    if (stage_ != nullptr && stage == nullptr) {
        stage_->forgetObject(this);
        // Off the stage its kept pixels only take memory; they are made again if it comes back.
        if (const Graphics* vector = vectorContent()) {
            vector->dropRasterCache();
        }
    }
    if (stage_ == nullptr && stage != nullptr) {
        ++renderGeneration_; // it is shown from the next frame
    }
    stage_ = stage;
    if (auto* container = asContainer()) {
        for (const auto& child : container->children()) {
            child->setStageRecursive(stage);
        }
    }
}

} // namespace platform
