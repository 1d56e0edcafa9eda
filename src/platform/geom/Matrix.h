#pragma once

#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace platform {

// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    bool operator==(const Matrix&) const = default;

    static Matrix identity() { return {}; }
    static Matrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Matrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Matrix rotation(double radians);
    // Scale, then rotate (radians), then translate.
    static Matrix compose(double scaleX, double scaleY, double radians, double x, double y);
    // The box that gradient fills map their unit square to.
    static Matrix gradientBox(double width, double height, double radians = 0, double x = 0, double y = 0);

    // `this` applied after `first`: (this * first)(p) = this(first(p)).
    Matrix operator*(const Matrix& first) const;
    Point apply(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Point applyDelta(const Point& p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
    // The axis-aligned box around the transformed corners.
    Rectangle apply(const Rectangle& r) const;
    double determinant() const { return a * d - b * c; }
    bool invertible() const;
    Matrix inverted() const; // the identity's inverse for a singular matrix collapses to zero scale
    bool isIdentity() const { return *this == Matrix{}; }
};

} // namespace platform
