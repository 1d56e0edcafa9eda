#include "platform/render/DamageTracker.h"

#include "platform/display/BitmapFilter.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"

#include <cmath>
#include <utility>

namespace platform {

namespace {
// Antialiasing, hairlines and whole-pixel snapping of bitmaps and cached layers reach this far past
// the geometry.
constexpr double kMargin = 2;

bool finite(const Matrix& m) {
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.tx) && std::isfinite(m.ty) && m.invertible();
}

double area(const Rectangle& r) {
    return r.isEmpty() ? 0 : r.width * r.height;
}
} // namespace

std::vector<Rectangle> DamageTracker::collect(Stage& stage) {
    stageArea_ = Rectangle{0, 0, static_cast<double>(stage.stageWidth()), static_cast<double>(stage.stageHeight())};
    areas_.clear();
    for (const Rectangle& gone : stage.takeDamage()) {
        add(gone);
    }
    if (stage.paintDirty_) {
        // The stage's own change (colour, size) shows everywhere.
        add(stageArea_);
    }
    walk(stage, Matrix{}, stageArea_, stage.paintDirty_);
    return std::move(areas_);
}

// Returns the node's new painted area: what its content, its children and its filters may cover on the
// stage, cut to the scrollRects above it. `redo` is set below a node whose own change already marked
// its whole old and new area; the areas are then only measured again.
Rectangle DamageTracker::walk(DisplayObject& node, const Matrix& parent, const Rectangle& clip, bool redo) {
    bool self = node.paintDirty_;
    bool below = node.paintedVersion_ != node.subtreeVersion();
    if (!self && !below && !redo) {
        return node.paintedArea_;
    }
    Rectangle painted;
    // A filter spreads a change below it by its influence (or over the whole filtered object when it cannot tell
    // how far): what the subtree marks is grown by that much once it is walked.
    const int influence = node.filters().empty() ? 0 : influenceOf(node.filters());
    const bool spreadBelow = below && !self && !redo && !node.filters().empty() && influence >= 0;
    std::vector<Rectangle> outside;
    if (spreadBelow) {
        outside = std::exchange(areas_, {});
    }
    Matrix m = parent * node.matrix();
    if (node.visible() && !node.isMask() && finite(m)) {
        Matrix inner = m;
        Rectangle innerClip = clip;
        if (const auto& sr = node.scrollRect()) {
            innerClip = clip.intersection(m.apply(Rectangle{0, 0, sr->width, sr->height}));
            inner = m * Matrix::translation(-sr->x, -sr->y);
        }
        if (node.hasContent()) {
            Rectangle content = inner.apply(node.contentBounds(true));
            content.inflate(kMargin, kMargin);
            painted = content.intersection(innerClip);
        }
        if (auto* container = node.asContainer()) {
            for (const auto& child : container->children()) {
                painted = painted.united(walk(*child, inner, innerClip, redo || self));
            }
        }
        if (!node.filters().empty()) {
            // As the renderer sizes the layer: the box of the object, then what each filter adds.
            Rectangle reach = m.apply(node.getBounds(&node)).united(painted);
            for (const auto& filter : node.filters()) {
                reach = reach.united(filter->generateFilterRect(reach));
            }
            reach.inflate(kMargin, kMargin);
            painted = reach.intersection(clip);
        }
    }
    if (spreadBelow) {
        const Rectangle reach = node.paintedArea_.united(painted);
        for (Rectangle area : std::exchange(areas_, std::move(outside))) {
            area.inflate(influence, influence);
            add(area.intersection(reach));
        }
    }
    const bool whole = self || (below && !node.filters().empty() && influence < 0);
    if (whole && !redo) {
        add(node.paintedArea_);
        add(painted);
    }
    node.paintedArea_ = painted;
    node.paintedVersion_ = node.subtreeVersion();
    node.paintDirty_ = false;
    return painted;
}

void DamageTracker::add(Rectangle r) {
    r = r.intersection(stageArea_);
    if (r.isEmpty()) {
        return;
    }
    double x1 = std::floor(r.x), y1 = std::floor(r.y);
    r = Rectangle{x1, y1, std::ceil(r.right()) - x1, std::ceil(r.bottom()) - y1};
    // Overlapping areas, and areas whose box costs little more than they do, become one.
    for (bool merged = true; merged;) {
        merged = false;
        for (auto it = areas_.begin(); it != areas_.end(); ++it) {
            Rectangle both = it->united(r);
            if (it->intersects(r) || area(both) <= (area(*it) + area(r)) * 1.25) {
                r = both;
                areas_.erase(it);
                merged = true;
                break;
            }
        }
    }
    areas_.push_back(r);
    if (areas_.size() > kMaxAreas) {
        Rectangle all;
        for (const auto& a : areas_) {
            all = all.united(a);
        }
        areas_.assign(1, all);
    }
}

} // namespace platform
