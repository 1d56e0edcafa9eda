/*
 * Builds shapes as distance functions paired with bounding boxes and rasterises them into a buffer
 * of floating-point colours. The shape functions capture what they need by value, so combinations
 * such as unite() and cut() can nest and outlive their inputs. paint(), flat(), fill() and soft()
 * walk the pixels near a shape's box through each(), turn the distance at a pixel's centre into
 * coverage and hand it to blend(), which lays the colour over what is already there. Later calls
 * therefore cover earlier ones, each under the view() in force at that moment, and pixels() packs
 * the result.
 */
#include "standin/PictureCanvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace standin::picture {

// The double fmod wraps any hue, negative ones too, into 0 to 360 before it picks a sixth of the
// wheel: -30 becomes 330, then 5.5, so the default case gives r = c and b = c / 2 at full
// saturation.
Colour hsv(double h, double s, double v, double a) {
    h = std::fmod(std::fmod(h, 360) + 360, 360) / 60;
    double c = v * s, x = c * (1 - std::fabs(std::fmod(h, 2) - 1)), m = v - c;
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(h)) {
    case 0:
        r = c, g = x;
        break;
    case 1:
        r = x, g = c;
        break;
    case 2:
        g = c, b = x;
        break;
    case 3:
        g = x, b = c;
        break;
    case 4:
        r = x, b = c;
        break;
    default:
        r = c, b = x;
        break;
    }
    return {r + m, g + m, b + m, a};
}

Colour mix(const Colour& p, const Colour& q, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

// Above 1 the excess is the share of white mixed in, so 1.35 goes 35% of the way and anything from
// 2 up is white.
Colour scaled(const Colour& c, double f) {
    if (f <= 1) {
        return {c.r * f, c.g * f, c.b * f, c.a};
    }
    return mix(c, {1, 1, 1, c.a}, f - 1);
}

Colour withAlpha(const Colour& c, double a) {
    return {c.r, c.g, c.b, a};
}

namespace {

// std::hypot is careful about overflow, which these small distances never meet, and slow.
double len(double x, double y) {
    return std::sqrt(x * x + y * y);
}

// The edges must differ, since their distance is the divisor.
double smoothstep(double e0, double e1, double x) {
    double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

Box grow(const Box& b, double by) {
    return {b.x0 - by, b.y0 - by, b.x1 + by, b.y1 + by};
}

Box around(const Box& a, const Box& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// The distance to a stroke from a to b whose radius goes from ra to rb.
double strokeDistance(double x, double y, Point a, Point b, double ra, double rb) {
    const double ex = b.x - a.x, ey = b.y - a.y, wx = x - a.x, wy = y - a.y;
    const double len2 = ex * ex + ey * ey;
    // t is the nearest place along the stroke; a stroke of no length keeps t = 0 and becomes a
    // circle of radius ra.
    const double t = len2 > 0 ? std::clamp((wx * ex + wy * ey) / len2, 0.0, 1.0) : 0;
    return len(wx - ex * t, wy - ey * t) - (ra + (rb - ra) * t);
}

} // namespace

Shape circle(double cx, double cy, double r) {
    return {[=](double x, double y) { return len(x - cx, y - cy) - r; }, {cx - r, cy - r, cx + r, cy + r}};
}

Shape ellipse(double cx, double cy, double rx, double ry) {
    return {[=](double x, double y) {
                // A close approximation of the true distance, exact on the axes.
                const double px = (x - cx) / rx, py = (y - cy) / ry;
                const double k0 = len(px, py);
                const double k1 = len(px / rx, py / ry);
                // k0 is 1 on the outline and k1 turns the excess back into units. Both reach 0 at
                // the centre, where the quotient has no value, so the smaller radius stands in.
                return k1 > 1e-9 ? k0 * (k0 - 1) / k1 : -std::min(rx, ry);
            },
            {cx - rx, cy - ry, cx + rx, cy + ry}};
}

Shape roundBox(double cx, double cy, double hw, double hh, double r, double turn) {
    const double c = std::cos(turn), s = std::sin(turn);
    const double reach = len(hw, hh);
    return {[=](double x, double y) {
                const double dx = x - cx, dy = y - cy;
                const double px = std::fabs(dx * c + dy * s), py = std::fabs(-dx * s + dy * c);
                // The rounding comes out of the half sizes, so the outer size stays hw by hh,
                // unlike polygon(), which grows outwards by r.
                const double qx = px - (hw - r), qy = py - (hh - r);
                return len(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
            },
            turn == 0 ? Box{cx - hw, cy - hh, cx + hw, cy + hh} : Box{cx - reach, cy - reach, cx + reach, cy + reach}};
}

Shape capsule(Point a, Point b, double ra, double rb) {
    const double r = std::max(ra, rb);
    return {[=](double x, double y) { return strokeDistance(x, y, a, b, ra, rb); },
            {std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r}};
}

Shape curve(Point a, Point c, Point b, double ra, double rb) {
    // The curve becomes 12 straight strokes; neighbours share the radius at their joint, so the
    // outline has no step there.
    constexpr int kSteps = 12;
    std::vector<Point> pts;
    for (int i = 0; i <= kSteps; ++i) {
        const double t = static_cast<double>(i) / kSteps, u = 1 - t;
        pts.push_back({u * u * a.x + 2 * u * t * c.x + t * t * b.x, u * u * a.y + 2 * u * t * c.y + t * t * b.y});
    }
    const double r = std::max(ra, rb);
    // A quadratic curve never leaves the triangle of its three points, so including c gives a box
    // that surely holds it.
    Box box{std::min({a.x, b.x, c.x}) - r, std::min({a.y, b.y, c.y}) - r, std::max({a.x, b.x, c.x}) + r,
            std::max({a.y, b.y, c.y}) + r};
    return {[=](double x, double y) {
                double d = 1e9;
                for (int i = 0; i < kSteps; ++i) {
                    const double r0 = ra + (rb - ra) * i / kSteps, r1 = ra + (rb - ra) * (i + 1) / kSteps;
                    d = std::min(d, strokeDistance(x, y, pts[i], pts[i + 1], r0, r1));
                }
                return d;
            },
            box};
}

Shape polygon(std::vector<Point> corners, double r) {
    // Starts inside out so that the first corner replaces all four sides.
    Box box{1e9, 1e9, -1e9, -1e9};
    for (const Point& p : corners) {
        box = around(box, {p.x, p.y, p.x, p.y});
    }
    return {[corners = std::move(corners), r](double x, double y) {
                double d = 1e18, sign = 1;
                for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
                    const Point& vi = corners[i];
                    const Point& vj = corners[j];
                    const double ex = vj.x - vi.x, ey = vj.y - vi.y, wx = x - vi.x, wy = y - vi.y;
                    const double t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0, 1.0);
                    const double bx = wx - ex * t, by = wy - ey * t;
                    // Squared distances are compared, which leaves a single square root for the
                    // end.
                    d = std::min(d, bx * bx + by * by);
                    // An edge that passes beside the point flips the sign, so concave outlines
                    // work and the corners may run either way round. The half-open test in y
                    // counts a corner shared by two edges once.
                    const bool c1 = y >= vi.y, c2 = y<vj.y, c3 = ex * wy> ey * wx;
                    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) {
                        sign = -sign;
                    }
                }
                return sign * std::sqrt(d) - r;
            },
            grow(box, r)};
}

// inner is a fraction of outer: n = 5, outer = 5.5 and inner = 0.4 give ten corners 36 degrees
// apart, at radii 5.5 and 2.2 in turn. With turn = 0 the first corner points up.
Shape star(double cx, double cy, double outer, double inner, int n, double turn, double r) {
    std::vector<Point> pts;
    const bool pointed = inner < 1;
    const int count = pointed ? n * 2 : n;
    for (int i = 0; i < count; ++i) {
        const double radius = pointed && i % 2 == 1 ? outer * inner : outer;
        const double angle = turn + i * 2 * std::numbers::pi / count - std::numbers::pi / 2;
        pts.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
    }
    return polygon(std::move(pts), r);
}

Shape unite(const Shape& a, const Shape& b, double k) {
    return {[da = a.distance, db = b.distance, k](double x, double y) {
                const double p = da(x, y), q = db(x, y);
                if (k <= 0) {
                    return std::min(p, q);
                }
                // Where both distances are equal h is 0.5 and the result lies k / 4 deeper, so k =
                // 12 fills the seam by 3 units. The early return keeps k = 0 out of this division.
                const double h = std::clamp(0.5 + 0.5 * (q - p) / k, 0.0, 1.0);
                return q + (p - q) * h - k * h * (1 - h);
            },
            around(a.box, b.box)};
}

Shape cut(const Shape& a, const Shape& b) {
    return {[da = a.distance, db = b.distance](double x, double y) { return std::max(da(x, y), -db(x, y)); }, a.box};
}

Shape intersect(const Shape& a, const Shape& b) {
    return {[da = a.distance, db = b.distance](double x, double y) { return std::max(da(x, y), db(x, y)); },
            {std::max(a.box.x0, b.box.x0), std::max(a.box.y0, b.box.y0), std::min(a.box.x1, b.box.x1),
             std::min(a.box.y1, b.box.y1)}};
}

// Mirroring swaps the box's sides: about x = 50, a box from 60 to 70 becomes 30 to 40.
Shape mirrored(const Shape& s, double axis) {
    return {[d = s.distance, axis](double x, double y) { return d(2 * axis - x, y); },
            {2 * axis - s.box.x1, s.box.y0, 2 * axis - s.box.x0, s.box.y1}};
}

Canvas::Canvas(int width, int height)
    : w_(width), h_(height), px_(static_cast<std::size_t>(width) * height, Colour{0, 0, 0, 0}) {}

// Affects later calls only; what is already drawn stays where it is. k must be above zero, as
// pixels are mapped back by dividing by it.
void Canvas::view(double ox, double oy, double k) {
    ox_ = ox;
    oy_ = oy;
    k_ = k;
}

// Clips the range to the canvas, which is why blend() can index without a check. margin widens the
// box for effects that reach outside the shape.
template <typename Pixel> void Canvas::each(const Shape& s, double margin, const Pixel& pixel) {
    const Box b = grow(s.box, margin);
    const int x0 = std::max(0, static_cast<int>(std::floor(ox_ + b.x0 * k_)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(oy_ + b.y0 * k_)) - 1);
    const int x1 = std::min(w_ - 1, static_cast<int>(std::ceil(ox_ + b.x1 * k_)) + 1);
    const int y1 = std::min(h_ - 1, static_cast<int>(std::ceil(oy_ + b.y1 * k_)) + 1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // Samples the pixel's centre: at scale 2 and offset 0, pixel 10 looks at 10.5 / 2 =
            // 5.25 units.
            pixel(x, y, (x + 0.5 - ox_) / k_, (y + 0.5 - oy_) / k_);
        }
    }
}

void Canvas::blend(int x, int y, const Colour& c, double coverage) {
    const double a = std::clamp(c.a * coverage, 0.0, 1.0);
    if (a <= 0) {
        return;
    }
    Colour& d = px_[static_cast<std::size_t>(y) * w_ + x];
    // Colours are stored without their alpha multiplied in, so each side is weighted by its alpha
    // and divided by the sum. A half-covered red pixel on an empty canvas stays pure red at alpha
    // 0.5. The return above keeps out from being zero.
    const double out = a + d.a * (1 - a);
    d.r = (c.r * a + d.r * d.a * (1 - a)) / out;
    d.g = (c.g * a + d.g * d.a * (1 - a)) / out;
    d.b = (c.b * a + d.b * d.a * (1 - a)) / out;
    d.a = out;
}

void Canvas::paint(const Shape& s, const Material& m) {
    // The light from the top left and the viewer, and the halfway vector of the highlight.
    constexpr double lx = -0.48, ly = -0.66, lz = 0.58;
    const double hl = std::hypot(lx, ly, lz + 1);
    const double hx = lx / hl, hy = ly / hl, hz = (lz + 1) / hl;
    // How deep the bulge climbs before the surface faces the viewer: 45% of the box's shorter
    // side, with a floor that keeps the division below valid for thin shapes.
    const double thickness = std::max(0.5, 0.45 * std::min(s.box.x1 - s.box.x0, s.box.y1 - s.box.y0));
    const Colour shadow = mix(scaled(m.base, 0.5), Colour{0.2, 0.1, 0.36, m.base.a}, 0.3);
    const Colour light = mix(m.base, Colour{1, 0.97, 0.86, m.base.a}, 0.3);
    const Colour ink = mix(scaled(m.base, 0.25), Colour{0.08, 0.04, 0.12, m.base.a}, 0.5);
    const double e = 0.35 / k_;
    each(s, 0, [&](int x, int y, double ux, double uy) {
        const double du = s.distance(ux, uy);
        const double d = du * k_;
        const double coverage = std::clamp(0.5 - d, 0.0, 1.0);
        if (coverage <= 0) {
            return;
        }
        // Two more samples about a third of a pixel away give the direction in which the distance
        // grows, which is outwards. Where it is level the direction stays zero.
        double gx = s.distance(ux + e, uy) - du, gy = s.distance(ux, uy + e) - du;
        const double gl = len(gx, gy);
        if (gl > 1e-12) {
            gx /= gl, gy /= gl;
        }
        const double t = std::clamp(-du / thickness, 0.0, 1.0);
        // A quarter-circle profile: with bulge 1, a point halfway into the thickness has t = 0.5,
        // z = 0.87 and side = 0.5. Bulge 0 makes z = 1 everywhere, a flat face.
        const double z = std::sqrt(1 - (1 - t) * (1 - t)) * m.bulge + (1 - m.bulge);
        const double side = std::sqrt(std::max(0.0, 1 - z * z));
        const double nx = gx * side, ny = gy * side, nz = z;
        const double diffuse = nx * lx + ny * ly + nz * lz;
        const double lit = smoothstep(-0.05, 0.4, diffuse) * 0.65 + std::clamp(diffuse, 0.0, 1.0) * 0.35;
        Colour c = lit < 0.5 ? mix(shadow, m.base, lit * 2) : mix(m.base, light, (lit - 0.5) * 2);
        const double spec = std::pow(std::max(0.0, nx * hx + ny * hy + nz * hz), 28) * m.gloss;
        c = mix(c, Colour{1, 1, 1, c.a}, spec);
        // The weights favour edges facing right and slightly down, away from the main light; the
        // cube keeps the glow close to the edge.
        const double rim = std::pow(side, 3) * std::max(0.0, gx * 0.8 + gy * 0.35) * m.rim;
        c = mix(c, withAlpha(rim_, c.a), rim * 0.75);
        if (m.outline > 0) {
            // The ink lies inside the edge, so an outline does not enlarge the shape, and it comes
            // last to cover highlight and rim light.
            c = mix(c, ink, std::clamp(m.outline * k_ + du * k_ + 0.5, 0.0, 1.0));
        }
        blend(x, y, c, coverage);
    });
}

void Canvas::flat(const Shape& s, const Colour& c) {
    each(s, 0, [&](int x, int y, double ux, double uy) {
        blend(x, y, c, std::clamp(0.5 - s.distance(ux, uy) * k_, 0.0, 1.0));
    });
}

void Canvas::fill(const Shape& s, const std::function<Colour(double x, double y)>& paint) {
    each(s, 0, [&](int x, int y, double ux, double uy) {
        const double coverage = std::clamp(0.5 - s.distance(ux, uy) * k_, 0.0, 1.0);
        if (coverage > 0) {
            blend(x, y, paint(ux, uy), coverage);
        }
    });
}

// The colour is at half strength on the edge, full blur units inside and gone blur units outside.
// blur must be above zero, as it sets the two edges of smoothstep().
void Canvas::soft(const Shape& s, const Colour& c, double blur) {
    each(s, blur,
         [&](int x, int y, double ux, double uy) { blend(x, y, c, 1 - smoothstep(-blur, blur, s.distance(ux, uy))); });
}

void Canvas::mask(const Shape& s) {
    // Visits the whole canvas instead of using each(), because pixels far outside the shape's box
    // must be cleared too.
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            const double d = s.distance((x + 0.5 - ox_) / k_, (y + 0.5 - oy_) / k_) * k_;
            px_[static_cast<std::size_t>(y) * w_ + x].a *= std::clamp(0.5 - d, 0.0, 1.0);
        }
    }
}

std::vector<std::uint32_t> Canvas::pixels() const {
    std::vector<std::uint32_t> out;
    out.reserve(px_.size());
    auto channel = [](double v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    for (const Colour& c : px_) {
        out.push_back(channel(c.a) << 24 | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b));
    }
    return out;
}

} // namespace standin::picture
