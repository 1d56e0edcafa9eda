// The pictures other than the cards': emblems, abilities, boosters, trophies, leagues, avatars, emotes and
// banners, each from its id, in units of the low-density pixel.

#include "standin/PictureArt.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace standin::picture {

// The state moves by a fixed step on each call and the output is mixed from a copy of it, so equal
// seeds give equal sequences. Unsigned arithmetic wraps modulo 2^64, which the mixing relies on.
std::uint64_t Dice::next() {
    // splitmix64: fixed, fast and well spread.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53 for a fraction
// from 0 up to but not including 1. One draw is used even when lo equals hi, so later draws keep
// their place in the sequence.
double Dice::between(double lo, double hi) {
    return lo + (hi - lo) * static_cast<double>(next() >> 11) / 9007199254740992.0;
}

std::uint64_t hashOf(std::string_view text) {
    std::uint64_t h = 1469598103934665603ull;
    // Xor first, then multiply, as in FNV-1a. The cast to unsigned char matters: a negative char
    // would be sign-extended and flip the upper bits, so non-ASCII text would hash differently
    // from one platform to another.
    for (char ch : text) {
        h = (h ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
    }
    return h;
}

Palette paletteOf(std::string_view kind, double shift) {
    struct Element {
        const char* kind;
        double hue, accentHue;
    };
    // Fire for damage, earth for shields, water for healing, venom for alterations, shadow for curses, storm
    // for boosts.
    static constexpr Element kElements[] = {{"degat", 8, 42},        {"bouclier", 32, 100}, {"soin", 200, 168},
                                            {"alteration", 118, 70}, {"malus", 278, 318},   {"bonus", 228, 50}};
    // The hash gives an unlisted kind a steady hue of its own from 0 to 359; a listed kind
    // overrides both values below.
    double hue = static_cast<double>(hashOf(kind) % 360), accent = hue + 150;
    for (const Element& e : kElements) {
        if (kind == e.kind) {
            hue = e.hue;
            accent = e.accentHue;
        }
    }
    // Added after the lookup, so the shift turns listed and hashed kinds alike and keeps the
    // distance between hue and accent. For "soin" and a shift of 10, hue is 210 and accent 178,
    // which puts the top at 222 and the bottom at 198.
    hue += shift;
    accent += shift;
    Palette p;
    p.hue = hue;
    p.accentHue = accent;
    p.top = hsv(hue + 12, 0.5, 0.98);
    p.bottom = hsv(hue - 12, 0.85, 0.3);
    p.glow = hsv(accent, 0.42, 1.0);
    return p;
}

namespace {

// Goes from 0 at e0 to 1 at e1 with flat ends, so no visible crease appears where a fade starts or
// stops. With 0, 14 and x = 7, t is 0.5 and so is the result. e0 and e1 must differ because their
// difference is the divisor.
double smooth(double e0, double e1, double x) {
    double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Callers pass gloss, bulge and outline by position, so the order counts. The outline is a width
// in drawing units, not a share of the shape: art drawn at several sizes has to scale it, as the
// booster does.
Material mat(const Colour& c, double gloss = 0.3, double bulge = 1, double outline = 0.9) {
    Material m;
    m.base = c;
    m.gloss = gloss;
    m.bulge = bulge;
    m.outline = outline;
    return m;
}

// A hue for each id, neighbours far apart.
double hueOf(std::int64_t id, std::string_view type) {
    // Steps of 137.508 degrees, about the golden angle, keep nearby ids from sharing a hue: ids 1,
    // 2 and 3 stand at 137.5, 275 and 52.5 before the offset. The offset hashed from the type
    // gives the same id another hue in another type.
    return std::fmod(static_cast<double>(id) * 137.508 + static_cast<double>(hashOf(type) % 360), 360);
}

// Bronze, silver and gold.
Colour metalOf(int tier) {
    // The remainder of a negative number is negative in C++, so 3 is added and the remainder taken
    // again. Tier -1 gives -1, then 2, which is gold; tier 3 is bronze again.
    switch (((tier % 3) + 3) % 3) {
    case 0:
        return hsv(26, 0.55, 0.82);
    case 1:
        return hsv(212, 0.1, 0.92);
    default:
        return hsv(44, 0.72, 1.0);
    }
}

// Count must stay last: its value, 8, is the divisor that turns an id into a symbol. A new symbol
// placed before it changes the symbol of most existing ids.
enum class Symbol { Star, Sword, Shield, Heart, Drop, Flame, Bolt, Gem, Count };

// A symbol of radius r about (cx, cy).
Shape symbolShape(Symbol s, double cx, double cy, double r, int corners) {
    // Points are given as multiples of r, with y growing downwards, so a symbol keeps its
    // proportions at whatever radius. Only the star reads corners.
    switch (s) {
    case Symbol::Sword:
        // The blade is a capsule that narrows from 0.22 r to 0.08 r towards the upper right; a box
        // turned by 45 degrees and a short grip complete it at the lower left.
        return unite(unite(capsule({cx - r * 0.45, cy + r * 0.45}, {cx + r * 0.75, cy - r * 0.75}, r * 0.22, r * 0.08),
                           roundBox(cx - r * 0.38, cy + r * 0.38, r * 0.5, r * 0.13, r * 0.06, std::numbers::pi / 4)),
                     capsule({cx - r * 0.5, cy + r * 0.5}, {cx - r * 0.78, cy + r * 0.78}, r * 0.12, r * 0.16));
    case Symbol::Shield:
        return polygon({{cx - r * 0.72, cy - r * 0.78},
                        {cx, cy - r * 0.9},
                        {cx + r * 0.72, cy - r * 0.78},
                        {cx + r * 0.66, cy + r * 0.1},
                        {cx, cy + r * 0.88},
                        {cx - r * 0.66, cy + r * 0.1}},
                       r * 0.1);
    case Symbol::Heart:
        // Two circles make the lobes and a triangle the point. The triangle's upper corners lie
        // inside the outer edges of the circles, so the outline runs on without steps.
        return unite(
            unite(circle(cx - r * 0.36, cy - r * 0.25, r * 0.46), circle(cx + r * 0.36, cy - r * 0.25, r * 0.46)),
            polygon({{cx - r * 0.8, cy - r * 0.1}, {cx + r * 0.8, cy - r * 0.1}, {cx, cy + r * 0.85}}, r * 0.04),
            r * 0.06);
    case Symbol::Drop:
        return unite(circle(cx, cy + r * 0.25, r * 0.58),
                     polygon({{cx - r * 0.5, cy}, {cx + r * 0.5, cy}, {cx, cy - r * 0.9}}, r * 0.02), r * 0.2);
    case Symbol::Flame:
        return unite(unite(ellipse(cx, cy + r * 0.35, r * 0.55, r * 0.5),
                           curve({cx - r * 0.3, cy + r * 0.2}, {cx - r * 0.4, cy - r * 0.4},
                                 {cx + r * 0.1, cy - r * 0.9}, r * 0.35, r * 0.04),
                           r * 0.25),
                     curve({cx + r * 0.2, cy + r * 0.2}, {cx + r * 0.6, cy - r * 0.2}, {cx + r * 0.45, cy - r * 0.5},
                           r * 0.25, r * 0.04),
                     r * 0.2);
    case Symbol::Bolt:
        return polygon({{cx + r * 0.2, cy - r * 0.9},
                        {cx + r * 0.35, cy - r * 0.15},
                        {cx + r * 0.05, cy - r * 0.12},
                        {cx + r * 0.25, cy + r * 0.9},
                        {cx - r * 0.4, cy + r * 0.05},
                        {cx - r * 0.08, cy + r * 0.05},
                        {cx - r * 0.3, cy - r * 0.9}},
                       r * 0.04);
    case Symbol::Gem:
        return polygon({{cx - r * 0.75, cy - r * 0.3},
                        {cx - r * 0.4, cy - r * 0.7},
                        {cx + r * 0.4, cy - r * 0.7},
                        {cx + r * 0.75, cy - r * 0.3},
                        {cx, cy + r * 0.8}},
                       r * 0.05);
    default:
        // Also taken for values that are no symbol, so a shape is returned in any case. The clamp
        // keeps the star between 4 and 8 points.
        return star(cx, cy + r * 0.05, r * 0.9, 0.48, std::clamp(corners, 4, 8), 0, r * 0.05);
    }
}

void glint(Canvas& c, double x, double y, double r) {
    c.soft(circle(x, y, r * 0.4), Colour{1, 1, 1, 0.55}, r * 0.4);
    c.flat(star(x, y, r, 0.2, 4, 0), Colour{1, 1, 1, 0.95});
}

// A round medallion: a metal ring, a coloured field, a symbol.
void medallion(Canvas& c, double cx, double cy, double r, const Colour& metal, const Colour& field, Symbol s,
               int corners) {
    // Later layers cover earlier ones, so the order runs from back to front. The field at 0.78 r
    // leaves a ring 0.22 r wide: for a radius of 29 the ring is about 6.4 units and the symbol's
    // radius about 16. The shadow is shifted right and down, opposite to the glint.
    c.soft(circle(cx + r * 0.06, cy + r * 0.1, r), Colour{0.05, 0.02, 0.1, 0.45}, r * 0.12);
    c.paint(circle(cx, cy, r), mat(metal, 0.7, 0.55));
    c.paint(circle(cx, cy, r * 0.78), mat(field, 0.4, 0.6));
    c.soft(circle(cx, cy, r * 0.45), withAlpha(scaled(field, 1.6), 0.6), r * 0.3);
    const Colour symbolColour = scaled(metal, 1.15);
    c.paint(symbolShape(s, cx, cy, r * 0.55, corners), mat(symbolColour, 0.7, 0.8, 0.7));
    glint(c, cx - r * 0.45, cy - r * 0.45, r * 0.22);
}

void emblem(Canvas& c, std::int64_t id) {
    const double hue = hueOf(id, "aggregats");
    // The id must not be negative here, since a negative remainder would name no symbol. Id 10
    // gives 10 % 8 = 2, a shield, and 10 / 3 = 3, which metalOf brings round to bronze. The metal
    // therefore changes after three ids and the symbol with each one.
    const auto s = static_cast<Symbol>(id % static_cast<int>(Symbol::Count));
    medallion(c, 32, 31, 29, metalOf(static_cast<int>(id / 3)), hsv(hue, 0.7, 0.8), s, 4 + static_cast<int>(id % 4));
}

void ability(Canvas& c, std::int64_t id) {
    const double hue = hueOf(id, "capacites");
    const Colour field = hsv(hue, 0.7, 0.85);
    c.soft(roundBox(24.5, 25, 21, 21, 8), Colour{0.05, 0.02, 0.1, 0.4}, 2);
    c.paint(roundBox(24, 24, 22, 22, 8), mat(scaled(field, 0.6), 0.5, 0.4));
    c.paint(roundBox(24, 24, 18.5, 18.5, 6.5), mat(field, 0.3, 0.5, 0.5));
    // One symbol ahead of the emblem with the same id, so the two differ in more than colour: id 1
    // is a shield here and a sword there. The opposite hue sets the symbol off from its field.
    const auto s = static_cast<Symbol>((id + 1) % static_cast<int>(Symbol::Count));
    c.paint(symbolShape(s, 24, 24, 14, 5), mat(hsv(hue + 180, 0.25, 1.0), 0.6, 0.8, 0.8));
    glint(c, 14, 13, 4);
}

void booster(Canvas& c, std::int64_t id, double w, double h) {
    // The three packs of the shop by their rarity: green, violet and gold; others by their id.
    const double hue = id == 1 ? 150 : id == 2 ? 272 : id == 3 ? 40 : hueOf(id, "boosters");
    // Lengths below are written for a pack 73 units wide and multiplied by u, so both sizes show
    // the same design. At a width of 150, u is about 2.05.
    const double u = w / 73;
    const Colour body = hsv(hue, 0.72, 0.86);
    // The body stops 5 u short of the top and bottom, which leaves room for the teeth of the seals
    // to stick out.
    const Shape pack = roundBox(w / 2, h / 2, w / 2 - 2 * u, h / 2 - 5 * u, 5 * u);
    c.soft(roundBox(w / 2 + u, h / 2 + 2 * u, w / 2 - 3 * u, h / 2 - 6 * u, 5 * u), Colour{0.05, 0.02, 0.1, 0.45},
           2.5 * u);
    Material foil = mat(body, 0.25, 0.3);
    // Replaces mat's default of 0.9, which would not grow with the pack.
    foil.outline = 0.9 * u;
    c.paint(pack, foil);
    // Crimped seals at both ends.
    for (double y : {6.0 * u, h - 6.0 * u}) {
        std::vector<Point> teeth;
        const int n = 9;
        // y serves only to tell the upper seal from the lower. For the upper one at u = 1, the
        // edge lies at 1.5 and the inner side at 10.
        const double top = y < h / 2 ? 1.5 * u : h - 1.5 * u, inner = y < h / 2 ? 10 * u : h - 10 * u;
        teeth.push_back({2 * u, inner});
        for (int i = 0; i <= 2 * n; ++i) {
            // Even points lie on the edge and odd ones 2.5 u further in, which makes 19 points in
            // a zigzag. The count is odd, so both ends finish on an outer tip. The two points
            // pushed before and after close the strip on its inner side.
            teeth.push_back({2 * u + (w - 4 * u) * i / (2 * n), i % 2 == 0 ? top : top + (y < h / 2 ? 2.5 : -2.5) * u});
        }
        teeth.push_back({w - 2 * u, inner});
        c.paint(polygon(std::move(teeth), 0.5 * u), mat(scaled(body, 0.7), 0.4, 0.3, 0.8 * u));
    }
    // Light on the foil: a broad diagonal and rays from the emblem.
    c.fill(intersect(pack, polygon({{0, h * 0.55}, {w, h * 0.18}, {w, h * 0.32}, {0, h * 0.69}})), [](double, double) {
        return Colour{1, 1, 1, 0.16};
    });
    for (int i = 0; i < 10; ++i) {
        // Ten rays stand 0.63 radians apart and each is 0.24 wide, so the gaps are wider than the
        // rays. Their length h goes past the farthest corner of the pack, and the intersection
        // trims what sticks out.
        const double a = i * std::numbers::pi / 5, half = 0.12;
        const double cx = w / 2, cy = h * 0.44, far = h;
        c.flat(intersect(pack, polygon({{cx, cy},
                                        {cx + far * std::cos(a - half), cy + far * std::sin(a - half)},
                                        {cx + far * std::cos(a + half), cy + far * std::sin(a + half)}})),
               withAlpha(hsv(hue + 20, 0.3, 1.0), 0.16));
    }
    // Three cards fan out behind the emblem.
    for (int i = -1; i <= 1; ++i) {
        const Colour back = hsv(hue + 180 + i * 25, 0.55, 0.95);
        // The outer cards sit 3 u lower and are turned by 0.3 radians either way. They are painted
        // from left to right, so each overlaps the one before, and the medallion then hides the
        // middle.
        c.paint(roundBox(w / 2 + i * 11 * u, h * 0.4 + std::abs(i) * 3 * u, 10 * u, 15 * u, 2.5 * u, i * 0.3),
                mat(back, 0.4, 0.3, 0.7 * u));
    }
    // Adding 2 makes ids 1, 2 and 3 come out as bronze, silver and gold, in step with the number
    // of stars.
    medallion(c, w / 2, h * 0.47, 17 * u, metalOf(static_cast<int>(id) + 2), hsv(hue + 180, 0.6, 0.75), Symbol::Star,
              5);
    // The band of its rarity, a star each.
    c.paint(roundBox(w / 2, h * 0.77, w / 2 - 3 * u, 7 * u, 2 * u), mat(scaled(body, 0.55), 0.2, 0.3, 0.7 * u));
    // Ids above 3 show three stars.
    const int stars = static_cast<int>(std::clamp<std::int64_t>(id, 1, 3));
    for (int i = 0; i < stars; ++i) {
        // Centres the row whatever its length: three stars stand at -12 u, 0 and 12 u from the
        // middle, two at -6 u and 6 u.
        const double x = w / 2 + (i - (stars - 1) / 2.0) * 12 * u;
        c.paint(star(x, h * 0.77, 5.5 * u, 0.45, 5, 0, 0.4 * u), mat(hsv(46, 0.75, 1.0), 0.7, 0.8, 0.6 * u));
    }
    glint(c, w * 0.22, h * 0.2, 5 * u);
}

void trophy(Canvas& c, std::int64_t id) {
    const Colour metal = metalOf(static_cast<int>(id % 3) + 1);
    const Colour gem = hsv(hueOf(id, "trophees"), 0.75, 0.95);
    // The variant changes after three ids while the metal changes with each, so nine ids in a row
    // go through the nine pairings. Ids 1 and 2 are cups, 3 to 5 stars, 6 to 8 medals, and 9 is a
    // cup again.
    const int variant = static_cast<int>((id / 3) % 3);
    c.soft(ellipse(32, 58, 20, 4), Colour{0.05, 0.02, 0.1, 0.4}, 2);
    // The stand is common to the three variants and is painted first, so the part above can cover
    // the end of the stem.
    c.paint(roundBox(32, 56, 15, 3.5, 1.6), mat(hsv(20, 0.5, 0.42), 0.3, 0.5));
    c.paint(roundBox(32, 51, 11, 3.2, 1.4), mat(scaled(metal, 0.85), 0.6, 0.6));
    c.paint(capsule({32, 48}, {32, 40}, 2.4, 3.6), mat(metal, 0.6));
    if (variant == 0) {
        // A cup with two handles.
        for (double side : {-1.0, 1.0}) {
            // Cutting the smaller circle out leaves a ring 3 units thick. Both rings come before
            // the bowl, which hides their inner halves and turns them into handles.
            c.paint(cut(circle(32 + side * 15, 20, 7.5), circle(32 + side * 15, 20, 4.5)), mat(metal, 0.7));
        }
        // The box keeps the ellipse only from y = 12 down, giving a flat rim and a round bottom at
        // 40. The dark, flat ellipse painted next makes the opening.
        const Shape bowl = intersect(ellipse(32, 13, 16, 27), roundBox(32, 26, 17, 14, 0));
        c.paint(bowl, mat(metal, 0.8));
        c.paint(ellipse(32, 13, 15.5, 3.2), mat(scaled(metal, 0.6), 0.2, 0.4));
        c.paint(symbolShape(Symbol::Star, 32, 25, 7, 5), mat(gem, 0.8, 0.8, 0.6));
    } else if (variant == 1) {
        // A star on a stem, with rays.
        c.soft(circle(32, 22, 14), withAlpha(scaled(gem, 1.5), 0.6), 6);
        c.paint(star(32, 22, 19, 0.5, 5, 0, 1.2), mat(metal, 0.8));
        c.paint(circle(32, 23, 5.5), mat(gem, 0.9, 0.8, 0.6));
    } else {
        // A medal on a ribbon.
        c.paint(polygon({{22, 2}, {30, 2}, {36, 24}, {28, 24}}, 0.5), mat(gem, 0.2, 0.3, 0.6));
        c.paint(polygon({{42, 2}, {34, 2}, {28, 24}, {36, 24}}, 0.5), mat(scaled(gem, 0.8), 0.2, 0.3, 0.6));
        // Painted after the ribbons to hide the ends where they cross.
        medallion(c, 32, 28, 13, metal, gem, static_cast<Symbol>(id % static_cast<int>(Symbol::Count)), 5);
    }
    glint(c, 22, 12, 3.5);
}

void league(Canvas& c, std::int64_t id) {
    // The tiers climb from bronze through silver and gold to gems.
    static const Colour kTiers[] = {hsv(26, 0.55, 0.8),  hsv(212, 0.1, 0.9),   hsv(44, 0.72, 1.0), hsv(175, 0.5, 0.9),
                                    hsv(205, 0.65, 1.0), hsv(285, 0.55, 0.95), hsv(350, 0.65, 1.0)};
    // Seven tiers, then round again: id 1 is bronze, id 7 the last gem and id 8 bronze once more.
    // The id must be at least 1, since 0 would give index -1.
    const int tier = static_cast<int>((id - 1) % 7);
    const Colour colour = kTiers[tier];
    const Shape shield = unite(roundBox(32, 22, 22, 16, 5), polygon({{10, 28}, {54, 28}, {32, 61}}, 1), 4);
    if (tier >= 3) {
        // A laurel up both sides: a bent stem, its leaves pointing up and out.
        const Colour leaf = hsv(44, 0.7, 1.0);
        for (double side : {-1.0, 1.0}) {
            // The laurel goes under the shield, which is painted later and covers the feet of the
            // stems.
            c.paint(curve({32 + side * 10, 60}, {32 + side * 30, 54}, {32 + side * 27, 16}, 1.1, 0.6),
                    mat(scaled(leaf, 0.8), 0.3, 0.6, 0.5));
            for (int i = 0; i < 4; ++i) {
                const double t = 0.2 + i * 0.24;
                // Follows the bend of the stem: the sine peaks at t of about 0.71, so the leaves
                // move outwards up to the third and the fourth turns slightly back in.
                const double x = 32 + side * (10 + 17 * std::sin(t * 2.2)), y = 60 - 42 * t;
                const double tx = x + side * 5.5, ty = y - 6.5;
                // Two capsules meet at their widest, 2.8, and taper to the stem and the tip.
                // Moving the meeting point one unit inwards gives the leaf its curve.
                c.paint(unite(capsule({x, y}, {(x + tx) / 2 - side, (y + ty) / 2}, 0.5, 2.8),
                              capsule({(x + tx) / 2 - side, (y + ty) / 2}, {tx, ty}, 2.8, 0.3)),
                        mat(leaf, 0.5, 0.7, 0.6));
            }
        }
    }
    c.soft(shield, Colour{0.05, 0.02, 0.1, 0.4}, 2);
    c.paint(shield, mat(scaled(colour, 0.8), 0.6, 0.5));
    // Smaller than the shield on each side, so a border in the colour of the tier stays visible.
    // The field takes its hue from the id, which tells apart leagues of the same tier.
    c.paint(unite(roundBox(32, 22, 18, 12.5, 3.5), polygon({{14, 28}, {50, 28}, {32, 55}}, 1), 3.5),
            mat(hsv(hueOf(id, "ligues"), 0.55, 0.55), 0.3, 0.5, 0.6));
    c.paint(star(32, 28, 12, 0.48, 3 + static_cast<int>(id % 4), 0, 0.8), mat(colour, 0.8, 0.8, 0.7));
    // The top two tiers also wear a crown, painted after the shield so that it lies over the upper
    // edge.
    if (tier >= 5) {
        c.paint(polygon({{22, 9}, {42, 9}, {44, 1}, {38, 5}, {32, -1}, {26, 5}, {20, 1}}, 0.6),
                mat(hsv(44, 0.72, 1.0), 0.7, 0.6, 0.6));
    }
    glint(c, 20, 14, 4);
}

void emote(Canvas& c, std::int64_t id) {
    const int mood = static_cast<int>(id % 6); // happy, sad, angry, surprised, laughing, winking
    // Moods repeat after 6 ids and skin hues after 5, so a pairing returns only after 30. The
    // angry face has a fixed red skin.
    const Colour skin = mood == 2 ? hsv(10, 0.7, 1.0) : hsv(46 + (id % 5) * 4, 0.75, 1.0);
    const Colour ink{0.3, 0.12, 0.05, 1};
    c.soft(circle(33, 34, 28), Colour{0.05, 0.02, 0.1, 0.4}, 2);
    c.paint(circle(32, 32, 28), mat(skin, 0.5, 1, 1.1));
    for (double side : {-1.0, 1.0}) {
        const double x = 32 + side * 10;
        // Laughing closes both eyes into arcs; winking closes only the one on the right.
        if (mood == 4 || (mood == 5 && side > 0)) {
            c.flat(curve({x - 5, 28}, {x, 21}, {x + 5, 28}, 1.5, 1.5), ink);
        } else {
            const double ry = mood == 3 ? 6.5 : 5.5;
            c.paint(ellipse(x, 26, 4, ry), mat(ink, 0.6, 0.5, 0));
            // The offset is not multiplied by side, so both highlights sit on the left of the eye,
            // as under a single light.
            c.flat(circle(x - 1.2, 24, 1.3), Colour{1, 1, 1, 0.9});
        }
        if (mood == 2) {
            c.flat(capsule({x - side * 7, 17}, {x + side * 4, 20}, 1.6, 1.4), ink);
        }
    }
    switch (mood) {
    case 1:
        c.flat(curve({22, 47}, {32, 38}, {42, 47}, 1.8, 1.8), ink);
        c.paint(ellipse(44, 34, 2.5, 4), mat(hsv(200, 0.55, 1.0), 0.8, 0.8, 0.4));
        break;
    case 2:
        c.flat(roundBox(32, 45, 9, 1.8, 1.8), ink);
        break;
    case 3:
        c.paint(ellipse(32, 45, 5, 6.5), mat(ink, 0.3, 0.5, 0));
        break;
    default:
        // Happy, laughing and winking share this open mouth: the box keeps the ellipse from y = 38
        // to 50, flat above and round below. The tongue is intersected with the same shape,
        // otherwise it would reach 52 and spill over the chin.
        c.paint(intersect(ellipse(32, 38, 13, 12), roundBox(32, 48, 14, 10, 0)), mat(scaled(ink, 1.1), 0.2, 0.4, 0));
        c.flat(intersect(ellipse(32, 48, 7, 4), intersect(ellipse(32, 38, 13, 12), roundBox(32, 48, 14, 10, 0))),
               Colour{1, 0.45, 0.5, 1});
        break;
    }
    c.soft(ellipse(17, 40, 4, 2.5), Colour{1, 0.35, 0.4, 0.45}, 2);
    c.soft(ellipse(47, 40, 4, 2.5), Colour{1, 0.35, 0.4, 0.45}, 2);
}

void banner(Canvas& c, std::int64_t id) {
    const double hue = hueOf(id, "bannieres");
    const Colour top = hsv(hue + 10, 0.6, 0.92), bottom = hsv(hue - 10, 0.85, 0.35);
    const Shape band = roundBox(144, 48, 142, 46, 12);
    c.fill(band, [&](double x, double y) {
        Colour col = mix(top, bottom, y / 96);
        // Diagonal stripes, 9 units in every 28 along x. At x + y = 0 the remainder of 1000 is 20,
        // so there is no stripe; one runs from 8 to just under 17.
        const double stripe = std::fmod(x + y + 1000, 28) < 9 ? 0.08 : 0;
        return mix(col, Colour{1, 1, 1, 1}, stripe);
    });
    for (int i = 0; i < 12; ++i) {
        const double a = i * std::numbers::pi / 6, half = 0.1;
        // The wedges start at the medallion's centre, and 300 units take them beyond the far end
        // of the band, where the intersection trims them.
        c.flat(intersect(band, polygon({{52, 48},
                                        {52 + 300 * std::cos(a - half), 48 + 300 * std::sin(a - half)},
                                        {52 + 300 * std::cos(a + half), 48 + 300 * std::sin(a + half)}})),
               withAlpha(hsv(hue + 30, 0.3, 1.0), 0.12));
    }
    // Comes after the rays so that they darken towards the edges too, and before the medallion and
    // arrows so that those stay bright. The opacity is 0.45 at the edge, 0.225 at 7 units and
    // nothing from 14 inwards.
    c.fill(band, [](double x, double y) {
        const double edge = std::min({x, 288 - x, y, 96 - y});
        return Colour{0.05, 0.02, 0.1, 0.45 * (1 - smooth(0, 14, edge))};
    });
    medallion(c, 52, 48, 36, metalOf(static_cast<int>(id)), hsv(hue + 180, 0.6, 0.75),
              static_cast<Symbol>(id % static_cast<int>(Symbol::Count)), 5);
    for (int i = 0; i < 3; ++i) {
        // The fourth point lies inside the other three and notches the shape into an arrowhead
        // pointing right.
        c.paint(polygon({{120 + i * 50.0, 30}, {140 + i * 50.0, 48}, {120 + i * 50.0, 66}, {130 + i * 50.0, 48}}, 1),
                mat(hsv(hue + 180, 0.35, 1.0, 0.85), 0.5, 0.6, 0.8));
    }
}

} // namespace

// Draws once for the turn of the rays and four times for each of nine spots, so it leaves the dice
// 37 draws further on whatever the size. A caller that goes on using them depends on that count.
void backdrop(Canvas& c, const Palette& p, double w, double h, Point centre, int rays, Dice& dice) {
    const double s = std::min(w, h);
    const Shape field = roundBox(w / 2, h / 2, w / 2, h / 2, s * 0.08);
    const double reach = std::hypot(w, h);
    const double turn = dice.between(0, 1);
    const double k = c.scale();
    // One pass: the gradient, lighter about the centre; the rays; the edges darkened.
    c.fill(field, [&](double x, double y) {
        const double dx = x - centre.x, dy = y - centre.y, far = std::sqrt(dx * dx + dy * dy);
        // Darkens down the picture and away from the centre. With the centre in the middle, t is
        // 0.35 there and reaches the clamp at the lower corners.
        const double t = std::clamp(y / h * 0.7 + far / reach * 0.9, 0.0, 1.0);
        Colour col = mix(p.top, p.bottom, t);
        // The rays' edges are soft over about a pixel at this distance.
        const double phase = std::fmod((std::atan2(dy, dx) / (2 * std::numbers::pi) + 1) * rays + turn, 1.0);
        // Half a pixel as an angle, converted to a share of one ray's period: 12 rays at distance
        // 50 and scale 2 give about 0.0105. The floor of 1 on the distance avoids dividing by zero
        // at the centre.
        const double soft = 0.5 / (std::max(far, 1.0) * k) * rays / (2 * std::numbers::pi) + 1e-3;
        const double ray = smooth(0.3 - soft, 0.3 + soft, phase) * (1 - smooth(0.7 - soft, 0.7 + soft, phase));
        // Fades the rays out near the centre, where they would be too narrow to draw cleanly.
        col = mix(col, p.glow, ray * 0.1 * smooth(0, s * 0.15, far));
        const double edge = std::min({x, w - x, y, h - y});
        return mix(col, Colour{0.04, 0.02, 0.08, 1}, 0.5 * (1 - smooth(0, s * 0.18, edge)));
    });
    c.soft(circle(centre.x, centre.y, s * 0.22), withAlpha(p.glow, 0.6), s * 0.25);
    for (int i = 0; i < 9; ++i) {
        const double x = dice.between(0.05, 0.95) * w, y = dice.between(0.05, 0.8) * h;
        c.soft(circle(x, y, s * dice.between(0.015, 0.05)), withAlpha(p.glow, dice.between(0.2, 0.45)), s * 0.012);
    }
}

// The sizes given to booster must agree with the table in PictureMaker.cpp; the other drawings
// have theirs written into their coordinates. A name that matches nothing is drawn as a banner, so
// callers have to check the type first.
void drawItem(Canvas& c, std::string_view type, std::int64_t id) {
    if (type == "aggregats") {
        emblem(c, id);
    } else if (type == "capacites") {
        ability(c, id);
    } else if (type == "boosters") {
        booster(c, id, 73, 115);
    } else if (type == "boosters/big") {
        booster(c, id, 150, 236);
    } else if (type == "trophees") {
        trophy(c, id);
    } else if (type == "ligues") {
        league(c, id);
    } else if (type == "emotes") {
        emote(c, id);
    } else {
        banner(c, id);
    }
}

} // namespace standin::picture
