#include "platform/display/DisplayObject.h"

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/FrameBroadcast.h"
#include "platform/display/Stage.h"
#include "platform/render/RenderCache.h"

#include <cmath>
#include <numbers>

namespace platform {

std::uint64_t DisplayObject::renderGeneration_ = 1;

namespace {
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

DisplayObject::~DisplayObject() {
    auto& broadcast = FrameBroadcast::instance();
    for (std::uint32_t k = 0; k < FrameBroadcast::KindCount; ++k) {
        if (broadcastMask_ & (1u << k)) {
            broadcast.remove(static_cast<FrameBroadcast::Kind>(k), this);
        }
    }
    if (mask_) {
        mask_->maskOwner_ = nullptr;
    }
    if (stage_ != nullptr) {
        stage_->forgetObject(this);
    }
    ++renderGeneration_;
}

DisplayObject* DisplayObject::root() {
    DisplayObject* node = this;
    while (node->parent_ != nullptr) {
        node = node->parent_;
    }
    return node;
}

void DisplayObject::invalidateRender() {
    ++renderGeneration_;
    for (DisplayObject* node = this; node != nullptr; node = node->parent_) {
        ++node->subtreeVersion_;
    }
    // A mask's change changes what its owner shows.
    if (maskOwner_ != nullptr) {
        maskOwner_->invalidateRender();
    }
}

void DisplayObject::invalidatePlacement() {
    ++renderGeneration_;
    for (DisplayObject* node = parent_; node != nullptr; node = node->parent_) {
        ++node->subtreeVersion_;
    }
    if (maskOwner_ != nullptr) {
        maskOwner_->invalidateRender();
    }
}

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

void DisplayObject::setRotation(double degrees) {
    double d = normalizeDegrees(degrees);
    if (d != rotation_) {
        rotation_ = d;
        rawMatrix_.reset();
        invalidatePlacement();
    }
}

void DisplayObject::setAlpha(double v) {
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

void DisplayObject::setMatrix(const Matrix& m) {
    x_ = m.tx;
    y_ = m.ty;
    scaleX_ = std::hypot(m.a, m.b);
    scaleY_ = std::hypot(m.c, m.d);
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
    scrollRect_ = rect;
    invalidateRender();
}

void DisplayObject::setMask(std::shared_ptr<DisplayObject> mask) {
    if (mask.get() == this) {
        return;
    }
    if (mask_) {
        mask_->maskOwner_ = nullptr;
    }
    if (mask && mask->maskOwner_ != nullptr && mask->maskOwner_ != this) {
        mask->maskOwner_->mask_.reset(); // a mask serves one object
        mask->maskOwner_->invalidateRender();
    }
    mask_ = std::move(mask);
    if (mask_) {
        mask_->maskOwner_ = this;
    }
    invalidateRender();
}

void DisplayObject::setFilters(std::vector<std::shared_ptr<BitmapFilter>> filters) {
    filters_ = std::move(filters);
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

void DisplayObject::setRenderCache(std::unique_ptr<RenderCache> cache) const { renderCache_ = std::move(cache); }

void DisplayObject::dropRenderCache() const { renderCache_.reset(); }

Rectangle DisplayObject::localBounds(bool withStrokes) const { return contentBounds(withStrokes); }

Rectangle DisplayObject::boundsIn(const DisplayObject* targetSpace, bool withStrokes) const {
    Rectangle local = localBounds(withStrokes);
    if (scrollRect_) {
        local = Rectangle{0, 0, scrollRect_->width, scrollRect_->height};
    }
    if (targetSpace == this || targetSpace == nullptr) {
        return local;
    }
    Matrix toTarget = targetSpace->concatenatedMatrix().inverted() * concatenatedMatrix();
    if (local.isEmpty()) {
        Point origin = toTarget.apply(Point{local.x, local.y});
        return Rectangle{origin.x, origin.y, 0, 0};
    }
    return toTarget.apply(local);
}

Rectangle DisplayObject::getBounds(const DisplayObject* targetSpace) const { return boundsIn(targetSpace, true); }

Rectangle DisplayObject::getRect(const DisplayObject* targetSpace) const { return boundsIn(targetSpace, false); }

double DisplayObject::width() const {
    Rectangle local = scrollRect_ ? Rectangle{0, 0, scrollRect_->width, scrollRect_->height} : localBounds(true);
    return local.isEmpty() ? 0 : matrix().apply(local).width;
}

double DisplayObject::height() const {
    Rectangle local = scrollRect_ ? Rectangle{0, 0, scrollRect_->width, scrollRect_->height} : localBounds(true);
    return local.isEmpty() ? 0 : matrix().apply(local).height;
}

void DisplayObject::setWidth(double w) {
    if (!std::isfinite(w)) {
        return;
    }
    Rectangle local = scrollRect_ ? Rectangle{0, 0, scrollRect_->width, scrollRect_->height} : localBounds(true);
    setScaleX(local.width != 0 ? w / local.width : 0);
}

void DisplayObject::setHeight(double h) {
    if (!std::isfinite(h)) {
        return;
    }
    Rectangle local = scrollRect_ ? Rectangle{0, 0, scrollRect_->width, scrollRect_->height} : localBounds(true);
    setScaleY(local.height != 0 ? h / local.height : 0);
}

Point DisplayObject::localToGlobal(const Point& p) const { return concatenatedMatrix().apply(p); }

Point DisplayObject::globalToLocal(const Point& p) const { return concatenatedMatrix().inverted().apply(p); }

double DisplayObject::mouseX() const {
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
    return Stage::hitsShape(*this, concatenatedMatrix().inverted().apply(Point{px, py}), false);
}

bool DisplayObject::hitTestObject(const DisplayObject& other) const {
    DisplayObject* r = const_cast<DisplayObject*>(this)->root();
    return getBounds(r).intersects(other.getBounds(r));
}

EventDispatcher* DisplayObject::propagationParent() const { return parent_; }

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

void DisplayObject::setStageRecursive(Stage* stage) {
    if (stage_ != nullptr && stage == nullptr) {
        stage_->forgetObject(this);
    }
    stage_ = stage;
    if (auto* container = asContainer()) {
        for (const auto& child : container->children()) {
            child->setStageRecursive(stage);
        }
    }
}

} // namespace platform
