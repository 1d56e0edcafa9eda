/*
 * Builds the shapes used for generated artwork: plain polygons as point lists, text styles, and
 * icons or widget backgrounds assembled from layered fills, gradients and outlines. The polygon
 * helpers work in a y-down plane and share one winding, which the clipper depends on. Icons take
 * the corner and size of a box and place every detail as a fraction of that size, while stroke
 * widths have a lower bound so that small icons keep a visible outline. Layers go from back to
 * front: rim or silhouette first, then the face, then highlights. Signs and die faces are composed
 * by extending a badge or by appending a finished icon.
 */
#include "Kit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace artgen {

// Traces four quarter arcs, and the straight sides are simply the gaps between one arc's last
// point and the next arc's first. The result has 4 * (steps + 1) points. steps must be at least 1,
// because 0 divides zero by zero and yields NaN points. r is not limited here, so it should not
// exceed half of w or h.
Poly roundedRect(double x, double y, double w, double h, double r, int steps) {
    Poly p;
    auto corner = [&](double cx, double cy, double a0) {
        // Both ends of the arc are included. For a box of 100 by 50 at the origin with r = 10 and
        // steps = 2, the first corner has its centre at (90, 10) and gives (90, 0), (97.07, 2.93)
        // and (100, 10).
        for (int i = 0; i <= steps; ++i) {
            double a = (a0 + 90.0 * i / steps) * std::numbers::pi / 180;
            p.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
        }
    };
    // The corners run top right, bottom right, bottom left, top left, each arc starting where the
    // previous side ends. This is clockwise with y pointing down, so the result can serve as the
    // clip of clipTo.
    corner(x + w - r, y + r, -90);
    corner(x + w - r, y + h - r, 0);
    corner(x + r, y + h - r, 90);
    corner(x + r, y + r, 180);
    return p;
}

Poly circlePoly(double cx, double cy, double r, int steps) {
    Poly p;
    // The loop stops before steps because the point at 360 degrees would duplicate the first one.
    // With steps = 4, r = 10 and the centre at the origin the points are (10, 0), (0, 10), (-10,
    // 0), (0, -10). Zero steps gives an empty polygon.
    for (int i = 0; i < steps; ++i) {
        double a = i * 2 * std::numbers::pi / steps;
        p.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return p;
}

// Produces 2 * points vertices, 180 / points degrees apart, with tips at even indices and notches
// at odd ones. The rotation is in degrees and sets the direction of the first tip: -90 points it
// up, and a five-pointed star then has its first notch at -54.
Poly starPoly(double cx, double cy, int points, double outer, double inner, double rotation) {
    Poly p;
    for (int i = 0; i < 2 * points; ++i) {
        double a = (rotation + 180.0 * i / points) * std::numbers::pi / 180;
        double r = i % 2 == 0 ? outer : inner;
        p.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return p;
}

Poly rectPoly(double x, double y, double w, double h) {
    // Clockwise with y down, as clipTo expects, provided w and h are positive.
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

// Sutherland-Hodgman: what of `subject` lies inside the convex, clockwise `clip`.
Poly clipTo(const Poly& subject, const Poly& clip) {
    // An empty clip leaves the subject unchanged, since no edge ever cuts it.
    Poly out = subject;
    // Each pass cuts the remaining polygon by the line through one clip edge; the modulo supplies
    // the edge from the last point back to the first. Once nothing is left, the other edges are
    // skipped.
    for (std::size_t i = 0; i < clip.size() && !out.empty(); ++i) {
        Pt a = clip[i], b = clip[(i + 1) % clip.size()];
        // The sign of the cross product tells the side of the edge. For the edge (0, 0) to (10,
        // 0), the point (5, 3) gives 30 and is inside, while (5, -3) gives -30 and is outside.
        // Points on the line count as inside. A counterclockwise clip would flip the test and keep
        // the wrong side.
        auto inside = [&](const Pt& p) {
            return (b.first - a.first) * (p.second - a.second) - (b.second - a.second) * (p.first - a.first) >= 0;
        };
        // Intersects the infinite lines a-b and p-q, with t measured along a-b. For a = (0, 0), b
        // = (10, 0), p = (4, -2), q = (4, 2), d is 40 and t is 0.4, giving (4, 0). Parallel lines
        // would make d zero, so this is called only when p and q lie on different sides.
        auto cross = [&](const Pt& p, const Pt& q) {
            double x1 = a.first, y1 = a.second, x2 = b.first, y2 = b.second;
            double x3 = p.first, y3 = p.second, x4 = q.first, y4 = q.second;
            double d = (x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4);
            double t = ((x1 - x3) * (y3 - y4) - (y1 - y3) * (x3 - x4)) / d;
            return Pt{x1 + t * (x2 - x1), y1 + t * (y2 - y1)};
        };
        // The pass reads the old outline while rebuilding out, hence the copy.
        Poly in = out;
        out.clear();
        for (std::size_t j = 0; j < in.size(); ++j) {
            Pt p = in[j], q = in[(j + 1) % in.size()];
            bool pi = inside(p), qi = inside(q);
            // Only p is ever copied; q gets its turn as the next p. Adding p before the crossing
            // point keeps the new outline in order along the boundary.
            if (pi) {
                out.push_back(p);
            }
            if (pi != qi) {
                out.push_back(cross(p, q));
            }
        }
    }
    return out;
}

// Takes the bounding box, unlike circlePoly, which takes a centre. The closing point is left out
// in the same way.
Poly ellipsePoly(double x, double y, double w, double h, int steps) {
    Poly p;
    for (int i = 0; i < steps; ++i) {
        double a = i * 2 * std::numbers::pi / steps;
        p.emplace_back(x + w / 2 + w / 2 * std::cos(a), y + h / 2 + h / 2 * std::sin(a));
    }
    return p;
}

TextStyle style(const std::string& font, double size, std::uint32_t color, std::uint32_t outline, double outlineWidth,
                double shadowDistance, const std::string& align) {
    TextStyle s;
    s.font = font;
    s.size = size;
    s.color = color;
    s.outline = outline;
    s.outlineWidth = outlineWidth;
    s.shadow = shadowDistance;
    s.align = align;
    return s;
}

TextStyle titleWhite(double size, std::uint32_t rim) {
    return style(face::title, size, ink::white, rim, 3, 2);
}

TextStyle bodyText(double size, std::uint32_t color, const std::string& align) {
    TextStyle s = style(face::body, size, color, ink::dark, 2, 1, align);
    // style has no parameter for weight, so it is set on the finished value.
    s.bold = true;
    return s;
}

TextStyle bigNumber(double size, std::uint32_t color, std::uint32_t rim) {
    return style(face::impact, size, color, rim, 3, 3);
}

// Uses a fixed 100 by 100 box at the origin instead of a position and size. The path is written in
// the same units, so the tile and the glyph have to be changed together.
G facebookMark() {
    return G()
        .line(2, ink::dark, 0.8, false)
        .vgrad(0x4C7BE8, 0x2A56B8, 0, 100)
        .rrect(0, 0, 100, 100, 22)
        .noLine()
        .fill(ink::white)
        .path("M56 88 L56 56 L67 56 L69 43 L56 43 L56 35 C56 31 58 29 62 29 L69 29 L69 17 C66 16.6 62 16 58 16 C48 16 "
              "42 22 42 33 L42 43 L31 43 L31 56 L42 56 L42 88 Z")
        .end();
}

G twitterMark() {
    return G()
        .line(2, ink::dark, 0.8, false)
        .vgrad(0x6CC7FF, 0x2A9BE8, 0, 100)
        .rrect(0, 0, 100, 100, 22)
        .noLine()
        .fill(ink::white)
        .path(
            "M83 32 C80 33.5 77 34.3 74 34.7 C77.3 32.7 79.5 29.7 80.6 26 C77.6 27.8 74.3 29 70.8 29.8 C68 26.8 64 25 "
            "59.6 25 C51 25 44.3 31.8 44.3 40.3 C44.3 41.5 44.4 42.7 44.7 43.8 C32 43.2 20.7 37 13.2 27.8 C11.8 30.1 "
            "11.1 32.7 11.1 35.5 C11.1 40.8 13.8 45.5 17.9 48.2 C15.4 48.1 13 47.4 11 46.3 C11 53.9 16.2 60 23.4 61.5 "
            "C22.1 61.9 20.7 62.1 19.3 62.1 C18.3 62.1 17.3 62 16.4 61.8 C18.3 68 24 72.4 30.8 72.5 C25.5 76.7 18.8 "
            "79.1 11.6 79.1 C10.3 79.1 9.1 79 7.9 78.9 C14.7 83.2 22.8 85.8 31.5 85.8 C59.6 85.8 75 62.5 75 42.3 C75 "
            "41.6 75 41 75 40.3 C78 38.2 80.6 35.5 83 32 Z")
        .end();
}

G googleMark() {
    G g;
    g.line(2, ink::dark, 0.8, false).vgrad(0xF0604A, 0xC8321F, 0, 100).rrect(0, 0, 100, 100, 22).noLine().end();
    // A "g": a ring opened at the top right, its bar, then the "+".
    g.fill(ink::white).ring(38, 50, 20, 12).end();
    // Covers the upper right part of the ring to open it. The colour lies between the two ends of
    // the tile's gradient so that the patch blends into the background; a change to the gradient
    // needs a matching change here.
    g.fill(0xD9412C).rect(38, 32, 24, 14).end();
    g.fill(ink::white).rect(38, 46, 22, 8).end();
    // The two bars of the "+" share the centre (78, 50), level with the ring's centre.
    g.fill(ink::white).rect(66, 46, 24, 8).rect(74, 38, 8, 24).end();
    return g;
}

G gameCenterMark() {
    return G()
        .line(2, ink::dark, 0.6, false)
        .fill(ink::white)
        .rrect(0, 0, 100, 100, 22)
        .noLine()
        .fill(0xFF4FA0, 0.9)
        .circle(38, 36, 22)
        .fill(0x9B6CFF, 0.9)
        .circle(64, 42, 18)
        .fill(0x35C7FF, 0.9)
        .circle(44, 66, 19)
        .fill(0xFFC43A, 0.9)
        .circle(66, 68, 14)
        .end();
}

G button(double w, double h, double r, const Tone& t, bool gloss) {
    G g;
    // Rim and lip: the darker bottom edge gives the button its thickness.
    g.line(2, ink::dark, 0.9).fill(t.rim).rrect(0, 0, w, h, r);
    // The face is inset by 3 at the top and sides but ends at h - 6, leaving 6 at the bottom for
    // the lip. For h = 50 it runs from 3 to 44. Its radius shrinks with the inset to follow the
    // rim's corners, and never falls below 2. The size must exceed 6 by 9 for the face to have any
    // area.
    g.noLine().vgrad(t.top, t.bottom, 3, h - 9).rrect(3, 3, w - 6, h - 9, std::max(2.0, r - 3));
    if (gloss) {
        // The light band of a button; a tall panel keeps a band of button height.
        g.fill(ink::white, 0.26).rrect(9, 6, w - 18, std::min((h - 9) * 0.42, 40.0), std::max(2.0, r - 7));
    }
    g.end();
    return g;
}

G panel(double w, double h, double r, const Tone& t) {
    G g;
    g.line(2, ink::dark, 0.8).fill(t.rim, 0.95).rrect(0, 0, w, h, r);
    // Here the inset is 3 on all four sides, so a panel looks flat where a button shows a lip.
    g.noLine().vgrad(t.top, t.bottom, 3, h - 6, 0.97, 0.97).rrect(3, 3, w - 6, h - 6, std::max(2.0, r - 2));
    // The light band is 30 percent of the height until it reaches 40, which happens at a height of
    // about 133.
    g.fill(ink::white, 0.06).rrect(6, 6, w - 12, std::min(40.0, h * 0.3), std::max(2.0, r - 5));
    g.end();
    return g;
}

G gem(double x, double y, double s) {
    // A cut crystal: crown, table and pavilion facets.
    auto P = [&](double u, double v) { return std::pair<double, double>{x + u * s, y + v * s}; };
    G g;
    g.line(std::max(1.0, s / 28), ink::dark, 0.9, false);
    // The whole silhouette is filled first and is the only outlined part. No facet is painted over
    // the lower left, so this base colour serves as that facet. The facets share corner values
    // such as (0.32, 0.36), which must move together or gaps appear.
    g.fill(ink::cyanDeep).poly({P(0.5, 0.96), P(0.04, 0.36), P(0.22, 0.1), P(0.78, 0.1), P(0.96, 0.36)});
    g.noLine();
    g.fill(ink::cyan).poly({P(0.22, 0.1), P(0.78, 0.1), P(0.68, 0.36), P(0.32, 0.36)});
    g.fill(0xB8FBFF).poly({P(0.04, 0.36), P(0.22, 0.1), P(0.32, 0.36)});
    g.fill(0x3CC8F5).poly({P(0.96, 0.36), P(0.78, 0.1), P(0.68, 0.36)});
    g.fill(0x50D8FA).poly({P(0.32, 0.36), P(0.68, 0.36), P(0.5, 0.96)});
    g.fill(0x0F86C8).poly({P(0.68, 0.36), P(0.96, 0.36), P(0.5, 0.96)});
    g.fill(ink::white, 0.85).star(x + 0.3 * s, y + 0.24 * s, 4, 0.12 * s, 0.03 * s, 0);
    g.end();
    return g;
}

G coin(double x, double y, double s) {
    double cx = x + s / 2, cy = y + s / 2, r = s / 2;
    G g;
    // The radius stays a little below half the box to leave room for the stroke.
    g.line(std::max(1.0, s / 30), ink::dark, 0.9, false).fill(ink::goldDark).circle(cx, cy, r * 0.97);
    g.noLine()
        .radial(0xFFF0A0, 1, ink::goldDeep, 1, cx - r * 0.3, cy - r * 0.35, r * 1.4)
        .circle(cx, cy - r * 0.04, r * 0.88);
    g.fill(ink::goldDeep).circle(cx, cy, r * 0.66);
    g.radial(ink::gold, 1, 0xF2B02A, 1, cx - r * 0.2, cy - r * 0.2, r * 0.9).circle(cx, cy + r * 0.03, r * 0.6);
    // The "P" of plix.
    double u = s / 100;
    g.fill(ink::goldDark);
    // NOTE: GCC 12 at -O3 sees an overlapping copy in the inlined concatenation (GCC bug 105329).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
    g.path("M" + n(cx - 14 * u) + " " + n(cy - 24 * u) + " L" + n(cx + 6 * u) + " " + n(cy - 24 * u) + " C" +
           n(cx + 24 * u) + " " + n(cy - 24 * u) + " " + n(cx + 24 * u) + " " + n(cy + 4 * u) + " " + n(cx + 6 * u) +
           " " + n(cy + 4 * u) + " L" + n(cx - 3 * u) + " " + n(cy + 4 * u) + " L" + n(cx - 3 * u) + " " +
           n(cy + 24 * u) + " L" + n(cx - 14 * u) + " " + n(cy + 24 * u) + " Z");
#pragma GCC diagnostic pop
    // The opening of the letter is painted over the bowl rather than cut out of the path, so it
    // has to be moved along with the path.
    g.fill(0xF6C040).rect(cx - 3 * u, cy - 14 * u, 8 * u, 9 * u);
    g.fill(ink::white, 0.7).star(cx - r * 0.45, cy - r * 0.5, 4, r * 0.18, r * 0.05, 0);
    g.end();
    return g;
}

G bolt(double x, double y, double s) {
    auto P = [&](double u, double v) { return std::pair<double, double>{x + u * s, y + v * s}; };
    G g;
    g.line(std::max(1.5, s / 18), ink::dark, 1, false);
    g.vgrad(0xFFF59A, 0xFFB700, y, s)
        .poly({P(0.62, 0.02), P(0.18, 0.56), P(0.46, 0.56), P(0.34, 0.98), P(0.84, 0.4), P(0.54, 0.4)});
    g.noLine().fill(ink::white, 0.5).poly({P(0.58, 0.1), P(0.28, 0.5), P(0.4, 0.5)});
    g.end();
    return g;
}

G goldStar(double x, double y, double s) {
    // A five-pointed star with a tip at the top reaches 0.5 s above its centre but only about 0.4
    // s below. Lowering the centre to 0.54 s balances the margins.
    double cx = x + s / 2, cy = y + s * 0.54;
    G g;
    g.line(std::max(1.5, s / 20), ink::goldDark, 1, false)
        .vgrad(0xFFF3A0, ink::goldDeep, y, s)
        .star(cx, cy, 5, s * 0.5, s * 0.22);
    g.noLine().fill(ink::white, 0.45).star(cx - s * 0.1, cy - s * 0.1, 5, s * 0.17, s * 0.07);
    g.end();
    return g;
}

G padlock(double x, double y, double s) {
    G g;
    g.line(std::max(2.0, s * 0.11), 0x7A8196, 1, false).noLine();
    // Shackle: a ring cut by the body.
    g.fill(0xA9B0C2).ring(x + s / 2, y + s * 0.42, s * 0.3, s * 0.19);
    g.line(std::max(1.5, s / 24), ink::dark, 1, false);
    g.vgrad(ink::gold, ink::goldDeep, y + s * 0.4, s * 0.58)
        .rrect(x + s * 0.12, y + s * 0.4, s * 0.76, s * 0.58, s * 0.1);
    g.noLine().fill(ink::goldDark).circle(x + s / 2, y + s * 0.62, s * 0.08);
    // Reuses the keyhole's fill and starts inside the circle, so the two read as one shape.
    g.rect(x + s * 0.465, y + s * 0.64, s * 0.07, s * 0.2);
    g.fill(ink::white, 0.35).rrect(x + s * 0.18, y + s * 0.44, s * 0.64, s * 0.12, s * 0.05);
    g.end();
    return g;
}

G roundBadge(double x, double y, double s, const Tone& t) {
    double cx = x + s / 2, cy = y + s / 2;
    G g;
    g.line(std::max(1.5, s / 22), ink::dark, 1, false).fill(t.rim).circle(cx, cy, s / 2 - 1);
    // The face sits 0.03 s above the centre, which makes the rim thicker below. For s = 100 the
    // rim shows 4 at the top and 10 at the bottom.
    g.noLine().vgrad(t.top, t.bottom, y + s * 0.08, s * 0.8).circle(cx, cy - s * 0.03, s * 0.42);
    g.fill(ink::white, 0.3).ellipse(cx - s * 0.28, y + s * 0.13, s * 0.56, s * 0.26);
    g.end();
    return g;
}

G plusSign(double x, double y, double s, const Tone& t) {
    G g = roundBadge(x, y, s, t);
    // The centre is raised by the same 0.03 s as the badge's face, so the sign sits in the middle
    // of the face and not of the rim.
    double cx = x + s / 2, cy = y + s / 2 - s * 0.03, a = s * 0.26, b = s * 0.085;
    g.line(std::max(1.0, s / 40), ink::dark, 0.8, false).fill(ink::white);
    // One twelve-point outline instead of two crossed bars, so no stroke runs through the middle
    // of the sign.
    g.poly({{cx - b, cy - a},
            {cx + b, cy - a},
            {cx + b, cy - b},
            {cx + a, cy - b},
            {cx + a, cy + b},
            {cx + b, cy + b},
            {cx + b, cy + a},
            {cx - b, cy + a},
            {cx - b, cy + b},
            {cx - a, cy + b},
            {cx - a, cy - b},
            {cx - b, cy - b}});
    g.end();
    return g;
}

G minusSign(double x, double y, double s, const Tone& t) {
    G g = roundBadge(x, y, s, t);
    double cx = x + s / 2, cy = y + s / 2 - s * 0.03;
    g.line(std::max(1.0, s / 40), ink::dark, 0.8, false)
        .fill(ink::white)
        .rect(cx - s * 0.26, cy - s * 0.085, s * 0.52, s * 0.17);
    g.end();
    return g;
}

G cross(double x, double y, double s, std::uint32_t color) {
    double c = s / 2, a = s * 0.42, b = s * 0.12;
    // Takes offsets from the centre of an upright plus and turns them into an X. With s = 100,
    // R(-b, -a) is R(-12, -42) and lands at about (71.2, 11.8) in the box. The corners reach about
    // 0.38 s from the centre on each axis, so the X stays inside its box.
    auto R = [&](double u, double v) {
        // Rotate by 45 degrees about the centre.
        double k = std::numbers::sqrt2 / 2;
        return std::pair<double, double>{x + c + (u - v) * k, y + c + (u + v) * k};
    };
    G g;
    g.line(std::max(1.0, s / 30), ink::dark, 0.9, false).fill(color);
    g.poly({R(-b, -a), R(b, -a), R(b, -b), R(a, -b), R(a, b), R(b, b), R(b, a), R(-b, a), R(-b, b), R(-a, b), R(-a, -b),
            R(-b, -b)});
    g.end();
    return g;
}

G closeCross(double x, double y, double s) {
    G g = roundBadge(x, y, s, tone::red);
    // An offset of 0.22 plus half of 0.56 centres the cross at 0.5 across, and 0.19 plus 0.28
    // centres it at 0.47 down, the middle of the badge's raised face.
    g.append(cross(x + s * 0.22, y + s * 0.19, s * 0.56, ink::white));
    return g;
}

G check(double x, double y, double s, std::uint32_t color) {
    auto P = [&](double u, double v) { return std::pair<double, double>{x + u * s, y + v * s}; };
    G g;
    g.line(std::max(1.5, s / 22), ink::dark, 1, false).fill(color);
    g.poly({P(0.06, 0.52), P(0.2, 0.38), P(0.4, 0.58), P(0.8, 0.12), P(0.95, 0.26), P(0.4, 0.88)});
    g.end();
    return g;
}

G magnifier(double x, double y, double s) {
    G g;
    g.line(std::max(1.5, s / 26), ink::dark, 1, false);
    // The handle is drawn first. Its inner corners lie about 0.34 s from the lens centre, within
    // the ring's band of 0.27 to 0.36, so the ring then covers the joint.
    g.fill(0x6B4A2A).poly({{x + s * 0.6, y + s * 0.68},
                           {x + s * 0.68, y + s * 0.6},
                           {x + s * 0.97, y + s * 0.89},
                           {x + s * 0.89, y + s * 0.97}});
    g.fill(0xC9D2E6).ring(x + s * 0.4, y + s * 0.4, s * 0.36, s * 0.27);
    // The glass radius equals the ring's inner radius; change both together.
    g.noLine().fill(0xBFE8FF, 0.55).circle(x + s * 0.4, y + s * 0.4, s * 0.27);
    g.fill(ink::white, 0.7).ellipse(x + s * 0.22, y + s * 0.2, s * 0.14, s * 0.1);
    g.end();
    return g;
}

G arrowRight(double x, double y, double w, double h) {
    // Width and height scale separately, so the arrow can be stretched; the head always takes the
    // last 45 percent of the width.
    auto P = [&](double u, double v) { return std::pair<double, double>{x + u * w, y + v * h}; };
    G g;
    g.line(std::max(2.0, h / 16), ink::dark, 1, false).vgrad(0xFFF0A0, ink::goldDeep, y, h);
    g.poly({P(0, 0.3), P(0.55, 0.3), P(0.55, 0), P(1, 0.5), P(0.55, 1), P(0.55, 0.7), P(0, 0.7)});
    g.noLine().fill(ink::white, 0.35).poly({P(0.04, 0.34), P(0.57, 0.34), P(0.57, 0.12), P(0.8, 0.34)});
    g.end();
    return g;
}

G swordIcon(double x, double y, double s, bool mirrored) {
    // Mirroring replaces u by 1 - u, which flips the polygons about the middle of the box.
    auto P = [&](double u, double v) { return std::pair<double, double>{x + (mirrored ? 1 - u : u) * s, y + v * s}; };
    G g;
    g.line(std::max(1.2, s / 26), ink::dark, 1, false);
    g.vgrad(0xF4F7FF, 0x9AA6C0, y, s).poly({P(0.86, 0.06), P(0.94, 0.14), P(0.42, 0.66), P(0.34, 0.58)});
    g.fill(ink::goldDeep).poly({P(0.2, 0.52), P(0.28, 0.44), P(0.56, 0.72), P(0.48, 0.8)});
    g.fill(0x6B4A2A).poly({P(0.3, 0.62), P(0.38, 0.7), P(0.16, 0.92), P(0.08, 0.84)});
    // The pommel does not go through P, so it has to choose its mirrored position itself.
    g.fill(ink::gold).circle(x + (mirrored ? 0.9 : 0.1) * s, y + 0.9 * s, s * 0.07);
    g.end();
    return g;
}

G shieldIcon(double x, double y, double s, std::uint32_t color) {
    G g;
    // X and Y turn box fractions into the coordinate text that the path strings are joined from.
    auto X = [&](double u) { return n(x + u * s); };
    auto Y = [&](double v) { return n(y + v * s); };
    g.line(std::max(1.5, s / 22), ink::dark, 1, false).fill(color);
    // NOTE: GCC 12 at -O3 sees an overlapping copy in the inlined concatenation (GCC bug 105329).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
    g.path("M" + X(0.5) + " " + Y(0.04) + " L" + X(0.9) + " " + Y(0.18) + " C" + X(0.9) + " " + Y(0.6) + " " + X(0.72) +
           " " + Y(0.84) + " " + X(0.5) + " " + Y(0.97) + " C" + X(0.28) + " " + Y(0.84) + " " + X(0.1) + " " + Y(0.6) +
           " " + X(0.1) + " " + Y(0.18) + " Z");
#pragma GCC diagnostic pop
    // The highlight covers only the right half: its path closes along the vertical centre line.
    g.noLine().fill(ink::white, 0.3);
    // NOTE: GCC 12 at -O3 sees an overlapping copy in the inlined concatenation (GCC bug 105329).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
    g.path("M" + X(0.5) + " " + Y(0.12) + " L" + X(0.8) + " " + Y(0.23) + " C" + X(0.8) + " " + Y(0.45) + " " +
           X(0.72) + " " + Y(0.6) + " " + X(0.5) + " " + Y(0.6) + " Z");
#pragma GCC diagnostic pop
    g.end();
    return g;
}

G heartIcon(double x, double y, double s, std::uint32_t color) {
    G g;
    auto X = [&](double u) { return n(x + u * s); };
    auto Y = [&](double v) { return n(y + v * s); };
    // The outline starts at the bottom tip, climbs the left side, dips to the notch at (0.5, 0.26)
    // and returns down the right. Each x on the right is 1 minus its partner on the left, such as
    // 0.12 and 0.88, so an edit to one side needs the same edit on the other.
    g.line(std::max(1.5, s / 22), ink::dark, 1, false).fill(color);
    // NOTE: GCC 12 at -O3 sees an overlapping copy in the inlined concatenation (GCC bug 105329).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
    g.path("M" + X(0.5) + " " + Y(0.92) + " C" + X(0.1) + " " + Y(0.62) + " " + X(0.0) + " " + Y(0.36) + " " + X(0.12) +
           " " + Y(0.2) + " C" + X(0.26) + " " + Y(0.02) + " " + X(0.46) + " " + Y(0.1) + " " + X(0.5) + " " + Y(0.26) +
           " C" + X(0.54) + " " + Y(0.1) + " " + X(0.74) + " " + Y(0.02) + " " + X(0.88) + " " + Y(0.2) + " C" +
           X(1.0) + " " + Y(0.36) + " " + X(0.9) + " " + Y(0.62) + " " + X(0.5) + " " + Y(0.92) + " Z");
#pragma GCC diagnostic pop
    g.noLine().fill(ink::white, 0.4).ellipse(x + 0.18 * s, y + 0.2 * s, 0.2 * s, 0.14 * s);
    g.end();
    return g;
}

G silhouette(double x, double y, double s, std::uint32_t color) {
    G g;
    // The head ends at 0.58 s. The shoulder curve's control points are at 0.62 s, but the curve
    // itself peaks at about 0.715 s, so a gap remains between head and shoulders.
    g.fill(color).circle(x + s / 2, y + s * 0.38, s * 0.2);
    // NOTE: GCC 12 at -O3 sees an overlapping copy in the inlined concatenation (GCC bug 105329).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
    g.path("M" + n(x + s * 0.14) + " " + n(y + s) + " C" + n(x + s * 0.14) + " " + n(y + s * 0.62) + " " +
           n(x + s * 0.86) + " " + n(y + s * 0.62) + " " + n(x + s * 0.86) + " " + n(y + s) + " Z");
#pragma GCC diagnostic pop
    g.end();
    return g;
}

G speechBubble(double x, double y, double w, double h, std::uint32_t color) {
    G g;
    g.line(std::max(1.5, h / 22), ink::dark, 1, false).fill(color);
    g.rrect(x, y, w, h * 0.78, h * 0.3);
    // The tail starts at 0.7 h, inside the body that ends at 0.78 h, so the two overlap without a
    // gap; its tip reaches the bottom of the box.
    g.poly({{x + w * 0.22, y + h * 0.7}, {x + w * 0.42, y + h * 0.7}, {x + w * 0.16, y + h}});
    g.end();
    return g;
}

G sparkle(double cx, double cy, double r, std::uint32_t color, double alpha) {
    G g;
    g.fill(color, alpha).star(cx, cy, 4, r, r * 0.22, 0);
    g.end();
    return g;
}

G dieFace(double x, double y, double s, int face) {
    // The order is the face number. The first three entries get the star emblem, the fourth the
    // sword and the fifth the shield, so reordering the table also means changing the branches
    // below.
    static const Tone tones[] = {
        tone::red, tone::green, tone::gold, {0x4A4F63, 0x23263A, 0x0D0F1C}, {0xC9D2E6, 0x7C869E, 0x3A4052}};
    // Out-of-range values still give a consistent die: -1 takes the first tone and the star
    // emblem, while 7 takes the last tone and falls through to the shield.
    const Tone& t = tones[std::clamp(face, 0, 4)];
    G g;
    g.line(std::max(1.5, s / 24), ink::dark, 1, false)
        .fill(t.rim)
        .rrect(x + s * 0.03, y + s * 0.03, s * 0.94, s * 0.94, s * 0.2);
    g.noLine()
        .vgrad(t.top, t.bottom, y + s * 0.06, s * 0.82)
        .rrect(x + s * 0.07, y + s * 0.06, s * 0.86, s * 0.82, s * 0.17);
    g.fill(ink::white, 0.28).rrect(x + s * 0.13, y + s * 0.1, s * 0.74, s * 0.26, s * 0.1);
    g.end();
    if (face <= 2) {
        // A gem-like emblem in the face's colour family.
        double cx = x + s / 2, cy = y + s * 0.48;
        g.line(std::max(1.0, s / 36), ink::dark, 0.7, false)
            .fill(ink::white, 0.92)
            .star(cx, cy, 6, s * 0.22, s * 0.13, -90);
        // The centre dot takes its colour from the face's own tone, which ties the emblem to the
        // die.
        g.noLine().fill(t.bottom).circle(cx, cy, s * 0.09);
        g.end();
    } else if (face == 3) {
        g.append(swordIcon(x + s * 0.2, y + s * 0.16, s * 0.62));
    } else {
        g.append(shieldIcon(x + s * 0.22, y + s * 0.16, s * 0.56, 0x3E7BE0));
    }
    return g;
}

} // namespace artgen
