/*
 * Builds 2D affine matrices, multiplies them, maps rectangles through them and inverts them. In a
 * product the right operand acts first, and inverted() leaves the choice between a real inverse
 * and a fallback to invertible().
 */
#include "platform/geom/Matrix.h"

#include <algorithm>
#include <cmath>

namespace platform {

Matrix Matrix::rotation(double radians) {
    double c = std::cos(radians), s = std::sin(radians);
    return {c, s, -s, c, 0, 0};
}

Matrix Matrix::compose(double scaleX, double scaleY, double radians, double x, double y) {
    double c = std::cos(radians), s = std::sin(radians);
    // Each scale multiplies one column of the rotation, so it acts before the turn: scale (2, 1)
    // at 90 degrees sends (1, 0) to about (0, 2).
    return {c * scaleX, s * scaleX, -s * scaleY, c * scaleY, x, y};
}

Matrix Matrix::gradientBox(double width, double height, double radians, double x, double y) {
    // The unit gradient spans -819.2 .. 819.2; the box maps it onto width x height at (x, y).
    Matrix m = compose(width / 1638.4, height / 1638.4, radians, 0, 0);
    // The unit gradient is centred on its origin, so the shift goes to the middle of the box: x 10
    // and width 100 give tx 60.
    m.tx = x + width / 2;
    m.ty = y + height / 2;
    return m;
}

Matrix Matrix::operator*(const Matrix& f) const {
    return {a * f.a + c * f.b, b * f.a + d * f.b,        a * f.c + c * f.d,
            b * f.c + d * f.d, a * f.tx + c * f.ty + tx, b * f.tx + d * f.ty + ty};
}

Rectangle Matrix::apply(const Rectangle& r) const {
    Point p[4] = {apply(Point{r.x, r.y}), apply(Point{r.right(), r.y}), apply(Point{r.x, r.bottom()}),
                  apply(Point{r.right(), r.bottom()})};
    // Starting from a corner, not from zero, keeps the origin out of the box.
    double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
    for (const auto& q : p) {
        l = std::min(l, q.x);
        t = std::min(t, q.y);
        rr = std::max(rr, q.x);
        bb = std::max(bb, q.y);
    }
    return {l, t, rr - l, bb - t};
}

bool Matrix::invertible() const {
    double det = determinant();
    // The bound is absolute: a uniform scale of 1e-7 has determinant 1e-14 and counts as singular.
    return std::isfinite(det) && std::abs(det) > 1e-12;
}

Matrix Matrix::inverted() const {
    double det = determinant();
    if (!invertible()) {
        return {0, 0, 0, 0, -tx, -ty};
    }
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The old shift is undone through the inverse linear part: scale 2 with tx 10 gives scale 0.5
    // and tx -5.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

} // namespace platform
