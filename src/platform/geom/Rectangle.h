/*
 * Stores a corner and a size and derives the far edges on demand, so changing x or y moves the
 * whole box. The union and overlap tests first ask isEmpty().
 */
#pragma once

#include "platform/geom/Point.h"

#include <algorithm>

namespace platform {

// An axis-aligned rectangle by its top-left corner and size. A rectangle with no area is empty;
// the union of an empty rectangle with another is the other.
struct Rectangle {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const Rectangle&) const = default;

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    // The negated comparisons make a NaN size count as empty, along with zero and negative ones.
    bool isEmpty() const { return !(width > 0) || !(height > 0); }

    // The right and bottom edges lie outside, so of two boxes side by side only one contains a
    // point on their common edge.
    bool contains(double px, double py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    bool intersects(const Rectangle& o) const {
        return !isEmpty() && !o.isEmpty() && o.x < right() && x < o.right() && o.y < bottom() && y < o.bottom();
    }
    Rectangle intersection(const Rectangle& o) const {
        double l = std::max(x, o.x), t = std::max(y, o.y);
        double r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        // Boxes that merely touch also give the default rectangle, placed at the origin.
        if (r <= l || b <= t) {
            return {};
        }
        return {l, t, r - l, b - t};
    }
    Rectangle united(const Rectangle& o) const {
        if (isEmpty()) {
            return o;
        }
        if (o.isEmpty()) {
            return *this;
        }
        double l = std::min(x, o.x), t = std::min(y, o.y);
        return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
    }
    // Moves all four edges outwards, so sizes change by twice the amount: inflate(2, 0) turns x
    // 10, width 5 into x 8, width 9. Negative amounts shrink and can leave a negative size.
    void inflate(double dx, double dy) {
        x -= dx;
        y -= dy;
        width += 2 * dx;
        height += 2 * dy;
    }
};

} // namespace platform
