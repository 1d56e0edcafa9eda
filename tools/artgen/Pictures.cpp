// The PNG pictures of the catalogue: flags, menu and social icons, dice faces, markers, banners and
// the two waiting-screen illustrations.

#include "Art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <tuple>

namespace artgen {

namespace {

// Builds the whole list of PNG pictures as drawing commands and hands it back from pictures(), the
// one function here visible outside. Small helpers each return a G, a recorded shape that is
// coloured first and outlined after, and drawn() or pic() wraps the result with its file name and
// pixel size into a Picture. Art with text or with turned or scaled children is built in a Sym
// instead, because a G alone holds only shapes. Painting goes back to front everywhere: a later
// piece covers an earlier one, so the order of calls is part of each picture. Nothing is random
// and no state outlives a call, so every run gives the same list in the same order.
constexpr double kPi = std::numbers::pi;

// A flag drawn inside a rounded square of side 64: every piece is cut to the square's shape.
class Flag {
public:
    // The visible square runs from 4 to 60 on both axes, which leaves a margin of 4 in the 64
    // picture for the rim. The outline is also the clip for every piece, so it has to stay convex
    // and clockwise, as clipTo asks.
    Flag() : clip_(roundedRect(4, 4, 56, 56, 12)) {}
    Flag& poly(std::uint32_t c, const Poly& p) {
        // All the other drawing methods end up here, so a flag can use pieces that run past the
        // square, such as bars from 0 to 64, and still get clean round corners.
        Poly cut = clipTo(p, clip_);
        // A piece that lies outside the square, or only touches it, can come back with fewer than
        // three points; that is no area, so it is skipped.
        if (cut.size() >= 3) {
            g_.fill(c).poly(cut);
        }
        return *this;
    }
    Flag& rect(std::uint32_t c, double x, double y, double w, double h) { return poly(c, rectPoly(x, y, w, h)); }
    // Stripes across the square, top to bottom (or left to right).
    Flag& hstripes(std::initializer_list<std::pair<std::uint32_t, double>> s) {
        // The second number of each pair is a weight, not a height: the 56 units of the square are
        // shared out by weight. The Spanish 1, 2, 1 gives total 4 and heights 14, 28 and 14,
        // starting at y 4, 18 and 46.
        double total = 0;
        for (auto& [c, k] : s) {
            total += k;
        }
        double y = 4;
        for (auto& [c, k] : s) {
            double h = 56 * k / total;
            // The extra 0.4 lets each stripe run under the next one, so no hairline shows between
            // two smoothed edges. The next stripe paints over the surplus, and the clip removes it
            // after the last.
            rect(c, 0, y, 64, h + 0.4);
            y += h;
        }
        return *this;
    }
    Flag& vstripes(std::initializer_list<std::uint32_t> s) {
        // Stripes here are all equally wide: three colours get 56 / 3, about 18.67 each, starting
        // at x 4. The literal 56.0 keeps the division in floating point.
        double w = 56.0 / s.size(), x = 4;
        for (auto c : s) {
            rect(c, x, 0, w + 0.4, 64);
            x += w;
        }
        return *this;
    }
    // The upright bar is centred on x 24, left of the middle, and the level bar on y 32. The inner
    // cross is 6 wide inside one of 12, so 3 units of the outer colour stay on each side. hasInner
    // is a separate flag because a colour of 0 is plain black and can't mean "none".
    Flag& nordic(std::uint32_t bg, std::uint32_t cross, std::uint32_t inner = 0, bool hasInner = false) {
        rect(bg, 0, 0, 64, 64);
        rect(cross, 18, 0, 12, 64).rect(cross, 0, 26, 64, 12);
        if (hasInner) {
            rect(inner, 21, 0, 6, 64).rect(inner, 0, 29, 64, 6);
        }
        return *this;
    }
    G finish() {
        // Works on a copy, so the rim and the gloss are not added to the flag's own pieces. They
        // come last because they have to lie over all the colours.
        G g = g_;
        g.end();
        // A rim and a gloss over the cut flag.
        g.line(2.5, ink::dark, 1, false).fill(0, 0).path(pathOf(clip_)).noLine();
        // The gloss is a band over the upper part, cut to the same outline so that it follows the
        // round corners; it covers y 4 to 30 and fades from 45 percent white to nothing.
        g.gradient("linear", {{ink::white, 0.45, 0}, {ink::white, 0, 255}}, 30, 30, 90, 0, 4)
            .path(pathOf(clipTo(rectPoly(0, 0, 64, 30), clip_)));
        g.end();
        return g;
    }

private:
    static std::string pathOf(const Poly& p) {
        // Writes the points as path text, a move to the first, lines to the rest and a closing Z,
        // so that the outline joins up where it began.
        std::string s;
        for (std::size_t i = 0; i < p.size(); ++i) {
            s += (i == 0 ? "M" : " L") + n(p[i].first) + " " + n(p[i].second);
        }
        return s + " Z";
    }
    Poly clip_;
    G g_;
};

// Picks the drawing by an exact code and composes it in the 64 box of Flag. The codes are the
// app's own language keys, so some are not plain country codes, such as "ct" or "usk". Details are
// simplified to what can be read at this size.
G flag(const std::string& code) {
    constexpr std::uint32_t W = 0xFFFFFF, Y = 0xFFCE1E, K = 0x111111;
    Flag f;
    if (code == "fr") {
        f.vstripes({0x0055A4, W, 0xEF4135});
    } else if (code == "us" || code == "usk") {
        // Thirteen bands of 56 / 13, about 4.31 units, with red on even numbers, so the first and
        // the last are both red.
        for (int i = 0; i < 13; ++i) {
            f.rect(i % 2 == 0 ? 0xB22234 : W, 0, 4 + i * 56.0 / 13, 64, 56.0 / 13 + 0.4);
        }
        // The blue corner must end on a stripe border: seven stripes down from 4 is 4 + 56 * 7 /
        // 13, about 34.15. The sixteen stars, from (9, 9) to (27.6, 30), fit inside it.
        f.rect(0x3C3B6E, 0, 0, 30, 4 + 56.0 * 7 / 13);
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                f.poly(W, starPoly(9 + c * 6.2, 9 + r * 7, 5, 2.2, 0.9));
            }
        }
        // "usk" is the same flag with a large yellow star in the lower right, so the two can be
        // told apart.
        if (code == "usk") {
            f.poly(Y, starPoly(48, 48, 5, 9, 3.6));
        }
    } else if (code == "gb") {
        f.rect(0x012169, 0, 0, 64, 64);
        // Draws both diagonals as bands in one colour; w sets how wide they are. Their ends lie
        // beyond the 64 box, so the clip and not the band's own end shapes the corners.
        auto diag = [&](std::uint32_t c, double w) {
            f.poly(c, {{0, -w}, {64 + w, 64}, {64, 64 + w}, {-w, 0}});
            f.poly(c, {{64, -w}, {64 + w, 0}, {0, 64 + w}, {-w, 64}});
        };
        // The order makes the borders: a wide white band under a narrow red one, then the straight
        // cross in white 16 wide under red 10 wide, which leaves 3 units of white on each side.
        diag(W, 7);
        diag(0xC8102E, 2.5);
        f.rect(W, 24, 0, 16, 64).rect(W, 0, 24, 64, 16);
        f.rect(0xC8102E, 27, 0, 10, 64).rect(0xC8102E, 0, 27, 64, 10);
    } else if (code == "es") {
        f.hstripes({{0xAA151B, 1}, {0xF1BF00, 2}, {0xAA151B, 1}});
        f.rect(0xAA151B, 14, 24, 8, 14).rect(0xF1BF00, 15.5, 26, 5, 10);
    } else if (code == "it") {
        f.vstripes({0x009246, W, 0xCE2B37});
    } else if (code == "de") {
        f.hstripes({{K, 1}, {0xDD0000, 1}, {0xFFCE00, 1}});
    } else if (code == "cn") {
        f.rect(0xDE2910, 0, 0, 64, 64).poly(0xFFDE00, starPoly(18, 20, 5, 9, 3.6));
        const Pt small[] = {{30, 11}, {35, 17}, {35, 25}, {30, 31}};
        // The four small stars are turned by 30 degrees against the default of -90, so they don't
        // stand upright like the large one.
        for (auto [x, y] : small) {
            f.poly(0xFFDE00, starPoly(x, y, 5, 2.8, 1.1, -60));
        }
    } else if (code == "at") {
        f.hstripes({{0xED2939, 1}, {W, 1}, {0xED2939, 1}});
    } else if (code == "bg") {
        f.hstripes({{W, 1}, {0x00966E, 1}, {0xD62612, 1}});
    } else if (code == "br") {
        f.rect(0x009C3B, 0, 0, 64, 64).poly(0xFFDF00, {{32, 10}, {58, 32}, {32, 54}, {6, 32}});
        f.poly(0x002776, circlePoly(32, 32, 11)).poly(W, {{21, 30}, {43, 33}, {43, 35.5}, {21, 32.5}});
    } else if (code == "ct") {
        f.rect(0xFCDD09, 0, 0, 64, 64);
        // Nine equal bands, of which only the red ones are painted over the yellow ground: numbers
        // 1, 3, 5 and 7. The first starts at 4 + 56 / 9, about 10.22.
        for (int i = 0; i < 4; ++i) {
            f.rect(0xDA121A, 0, 4 + (2 * i + 1) * 56.0 / 9, 64, 56.0 / 9);
        }
    } else if (code == "cz") {
        f.hstripes({{W, 1}, {0xD7141A, 1}});
        f.poly(0x11457E, {{4, 4}, {34, 32}, {4, 60}});
    } else if (code == "dk") {
        f.nordic(0xC8102E, W);
    } else if (code == "ec") {
        f.hstripes({{0xFFDD00, 2}, {0x034EA2, 1}, {0xED1C24, 1}});
        f.poly(0x6A4A1A, circlePoly(32, 32, 7)).poly(0x7AC0E8, circlePoly(32, 32, 4.5));
    } else if (code == "ee") {
        f.hstripes({{0x0072CE, 1}, {K, 1}, {W, 1}});
    } else if (code == "eg") {
        f.hstripes({{0xCE1126, 1}, {W, 1}, {K, 1}});
        f.poly(0xC09300, {{32, 24}, {37, 28}, {36, 38}, {32, 40}, {28, 38}, {27, 28}});
    } else if (code == "fi") {
        f.nordic(W, 0x003580);
    } else if (code == "gr") {
        // Nine stripes with blue on even numbers, so blue is at the top and the bottom. The corner
        // below covers exactly five of them, down to 4 + 56 * 5 / 9, about 35.1, and has to be
        // painted after them.
        for (int i = 0; i < 9; ++i) {
            f.rect(i % 2 == 0 ? 0x0D5EAF : W, 0, 4 + i * 56.0 / 9, 64, 56.0 / 9 + 0.4);
        }
        f.rect(0x0D5EAF, 0, 0, 30, 4 + 56.0 * 5 / 9).rect(W, 14, 0, 5, 4 + 56.0 * 5 / 9).rect(W, 0, 14.5, 30, 5);
    } else if (code == "hk") {
        f.rect(0xDE2910, 0, 0, 64, 64);
        // Five petals, 72 degrees apart. The first has angle -90, which points up because y grows
        // downwards.
        for (int i = 0; i < 5; ++i) {
            double a = (-90 + 72 * i) * kPi / 180;
            Poly petal;
            for (int k = 0; k < 16; ++k) {
                // Each petal is an ellipse of 16 points with half axes 6 and 3.4, turned by a so
                // that its long axis points outwards, and set 8 units from the middle. For the
                // first petal the centre is (32, 24), and it reaches from 2 to 14 units away from
                // (32, 32).
                double t = k * 2 * kPi / 16;
                double px = 6 * std::cos(t), py = 3.4 * std::sin(t);
                petal.emplace_back(32 + 8 * std::cos(a) + px * std::cos(a) - py * std::sin(a),
                                   32 + 8 * std::sin(a) + px * std::sin(a) + py * std::cos(a));
            }
            f.poly(W, petal);
        }
    } else if (code == "hu") {
        f.hstripes({{0xCD2A3E, 1}, {W, 1}, {0x436F4D, 1}});
    } else if (code == "id") {
        f.hstripes({{0xCE1126, 1}, {W, 1}});
    } else if (code == "in") {
        f.hstripes({{0xFF9933, 1}, {W, 1}, {0x138808, 1}});
        f.poly(0x000080, circlePoly(32, 32, 7))
            .poly(W, circlePoly(32, 32, 5.5))
            .poly(0x000080, circlePoly(32, 32, 1.8));
    } else if (code == "jo") {
        f.hstripes({{K, 1}, {W, 1}, {0x007A3D, 1}});
        f.poly(0xCE1126, {{4, 4}, {34, 32}, {4, 60}}).poly(W, starPoly(14, 32, 7, 4, 1.8));
    } else if (code == "jp") {
        f.rect(W, 0, 0, 64, 64).poly(0xBC002D, circlePoly(32, 32, 13));
    } else if (code == "kr") {
        f.rect(W, 0, 0, 64, 64);
        // The disc is first split into a red upper and a blue lower half. Two circles of half its
        // radius then bend the straight border into an S: red swells into the blue on the left,
        // and blue into the red on the right, so they must come after the halves.
        f.poly(0xCD2E3A, clipTo(circlePoly(32, 32, 12), rectPoly(0, 0, 64, 32)));
        f.poly(0x0047A0, clipTo(circlePoly(32, 32, 12), rectPoly(0, 32, 64, 32)));
        f.poly(0xCD2E3A, circlePoly(26, 32, 6)).poly(0x0047A0, circlePoly(38, 32, 6));
        const Pt bars[] = {{12, 14}, {52, 14}, {12, 50}, {52, 50}};
        for (auto [x, y] : bars) {
            // Three bars per corner, 10 wide and 1.8 high in steps of 3: around (12, 14) they
            // start at y 10, 13 and 16.
            for (int i = 0; i < 3; ++i) {
                f.rect(K, x - 5, y - 4 + i * 3, 10, 1.8);
            }
        }
    } else if (code == "lt") {
        f.hstripes({{0xFDB913, 1}, {0x006A44, 1}, {0xC1272D, 1}});
    } else if (code == "lu") {
        f.hstripes({{0xEF3340, 1}, {W, 1}, {0x00A3E0, 1}});
    } else if (code == "lv") {
        f.hstripes({{0x9E3039, 2}, {W, 1}, {0x9E3039, 2}});
    } else if (code == "nl") {
        f.hstripes({{0xAE1C28, 1}, {W, 1}, {0x21468B, 1}});
    } else if (code == "no") {
        f.nordic(0xBA0C2F, W, 0x00205B, true);
    } else if (code == "ph") {
        f.hstripes({{0x0038A8, 1}, {0xCE1126, 1}});
        f.poly(W, {{4, 4}, {34, 32}, {4, 60}}).poly(0xFCD116, starPoly(14, 32, 8, 5, 2.4));
    } else if (code == "pl") {
        f.hstripes({{W, 1}, {0xDC143C, 1}});
    } else if (code == "pt") {
        f.rect(0x046A38, 0, 0, 26, 64).rect(0xDA291C, 26, 0, 38, 64);
        f.poly(0xFFE900, circlePoly(26, 32, 9))
            .poly(0xDA291C, circlePoly(26, 32, 5.5))
            .poly(W, circlePoly(26, 32, 3.5));
    } else if (code == "ro") {
        f.vstripes({0x002B7F, 0xFCD116, 0xCE1126});
    } else if (code == "rs") {
        f.hstripes({{0xC6363C, 1}, {0x0C4076, 1}, {W, 1}});
        f.poly(0xC6363C, {{16, 18}, {26, 18}, {26, 34}, {21, 38}, {16, 34}})
            .poly(W, {{19, 22}, {23, 22}, {23, 32}, {19, 32}});
    } else if (code == "ru") {
        f.hstripes({{W, 1}, {0x0039A6, 1}, {0xD52B1E, 1}});
    } else if (code == "se") {
        f.nordic(0x006AA7, 0xFECC00);
    } else if (code == "th") {
        f.hstripes({{0xA51931, 1}, {W, 1}, {0x2D2A4A, 2}, {W, 1}, {0xA51931, 1}});
    } else if (code == "tr") {
        // The crescent is a white disc with a smaller disc in the ground colour laid over it,
        // moved to the right. The red disc reaches x 41 and the white one only x 40, so the
        // crescent is open on the right, where the star stands.
        f.rect(0xE30A17, 0, 0, 64, 64).poly(W, circlePoly(27, 32, 13)).poly(0xE30A17, circlePoly(30.5, 32, 10.5));
        f.poly(W, starPoly(42, 32, 5, 6, 2.4, 180));
    } else if (code == "ua") {
        f.hstripes({{0x0057B7, 1}, {0xFFD700, 1}});
    } else if (code == "vn") {
        f.rect(0xDA251D, 0, 0, 64, 64).poly(0xFFFF00, starPoly(32, 33, 5, 15, 6));
    } else {
        // An unknown code is not an error: it gives a plain grey tile with the usual rim and
        // gloss.
        f.rect(ink::grey, 0, 0, 64, 64);
    }
    return f.finish();
}

Picture pic(const std::string& file, int w, int h, Sym body) {
    Picture p;
    p.file = file;
    p.width = w;
    p.height = h;
    // The symbol is passed by value and moved, so a caller that gives a temporary pays for no
    // copy.
    p.body = std::move(body);
    return p;
}

Picture drawn(const std::string& file, int w, int h, const G& g) {
    // The short way for art that is a single G: it makes a symbol of the same size as the picture.
    // Art that needs text or placed children has to build its own Sym and call pic().
    Sym s(w, h);
    s.draw(g);
    return pic(file, w, h, s);
}

json caption(const std::string& words, const TextStyle& st, double x, double y, double w, double h) {
    json t = text("", st, x, y, w, h, words);
    // The text item is made with an empty name, and the key is then removed, so the caption stays
    // an anonymous child of its symbol.
    t.erase("name");
    return t;
}

// A rounded tile of a menu icon.
G tile(double s, const Tone& t) {
    // The corner radius follows the side, so tiles of different sizes keep the same shape: 128
    // gives 28.16, close to the 28 that appIcon uses at that size.
    return button(s, s, s * 0.22, t, true);
}

G envelope(double x, double y, double w, double h, std::uint32_t paper, std::uint32_t fold) {
    G g;
    // The outline grows with the height but never gets thinner than 1.5, so small envelopes stay
    // readable: height 46 gives 2.3, while 26 would give 1.3 and is raised to 1.5.
    g.line(std::max(1.5, h / 20), ink::dark, 1, false).fill(paper).rrect(x, y, w, h, h * 0.1);
    g.fill(fold).poly({{x + 2, y + 2}, {x + w / 2, y + h * 0.55}, {x + w - 2, y + 2}});
    g.end();
    return g;
}

G people(double x, double y, double s, std::uint32_t a, std::uint32_t b) {
    G g;
    // The two figures at the back go first, smaller and a little lower; the front one comes last
    // and overlaps both. With s 88 they are 52.8 high, and the front one is 63.36.
    g.append(silhouette(x + s * 0.02, y + s * 0.12, s * 0.6, b));
    g.append(silhouette(x + s * 0.38, y + s * 0.12, s * 0.6, b));
    g.append(silhouette(x + s * 0.18, y, s * 0.72, a));
    return g;
}

G trophy(double x, double y, double s) {
    // X and Y turn fractions of the box into path numbers, so the shape can be read and edited in
    // units from 0 to 1 whatever the size. The path runs along the rim, down the right side to the
    // foot and back up the left, so a change on one side needs its mirror value, such as 0.22 and
    // 0.78.
    auto X = [&](double u) { return n(x + u * s); };
    auto Y = [&](double v) { return n(y + v * s); };
    G g;
    g.line(std::max(2.0, s / 30), ink::dark, 1, false).vgrad(0xFFF0A0, ink::goldDeep, y, s);
    // NOTE: GCC 12 at -O3 sees an overlapping copy in the inlined concatenation (GCC bug 105329).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
    g.path("M" + X(0.22) + " " + Y(0.1) + " L" + X(0.78) + " " + Y(0.1) + " C" + X(0.78) + " " + Y(0.5) + " " +
           X(0.62) + " " + Y(0.6) + " " + X(0.56) + " " + Y(0.62) + " L" + X(0.56) + " " + Y(0.76) + " L" + X(0.7) +
           " " + Y(0.76) + " L" + X(0.7) + " " + Y(0.9) + " L" + X(0.3) + " " + Y(0.9) + " L" + X(0.3) + " " + Y(0.76) +
           " L" + X(0.44) + " " + Y(0.76) + " L" + X(0.44) + " " + Y(0.62) + " C" + X(0.38) + " " + Y(0.6) + " " +
           X(0.22) + " " + Y(0.5) + " " + X(0.22) + " " + Y(0.1) + " Z");
#pragma GCC diagnostic pop
    // The handles are outlines only: a fill with alpha 0 replaces the gold gradient, which would
    // otherwise still be in force for the rings.
    g.fill(0, 0)
        .ring(x + 0.2 * s, y + 0.28 * s, 0.13 * s, 0.08 * s)
        .ring(x + 0.8 * s, y + 0.28 * s, 0.13 * s, 0.08 * s);
    g.noLine().fill(ink::white, 0.45).rrect(x + 0.3 * s, y + 0.14 * s, 0.1 * s, 0.3 * s, 0.05 * s).end();
    return g;
}

G hourglass(double x, double y, double s) {
    G g;
    g.line(std::max(2.0, s / 30), ink::dark, 1, false)
        .fill(0x6B4A2A)
        .rect(x + 0.2 * s, y + 0.1 * s, 0.6 * s, 0.08 * s)
        .rect(x + 0.2 * s, y + 0.82 * s, 0.6 * s, 0.08 * s);
    // One outline of six points forms both bulbs, pinched at half height to a neck from 0.47 to
    // 0.53. The points must stay in this order around the shape, or the sides would cross.
    g.fill(0xDDF4FF, 0.9)
        .poly({{x + 0.28 * s, y + 0.18 * s},
               {x + 0.72 * s, y + 0.18 * s},
               {x + 0.53 * s, y + 0.5 * s},
               {x + 0.72 * s, y + 0.82 * s},
               {x + 0.28 * s, y + 0.82 * s},
               {x + 0.47 * s, y + 0.5 * s}});
    g.noLine().fill(ink::gold).poly(
        {{x + 0.36 * s, y + 0.3 * s}, {x + 0.64 * s, y + 0.3 * s}, {x + 0.5 * s, y + 0.48 * s}});
    g.poly({{x + 0.5 * s, y + 0.6 * s}, {x + 0.68 * s, y + 0.8 * s}, {x + 0.32 * s, y + 0.8 * s}}).end();
    return g;
}

G chain(double x, double y, double s) {
    G g;
    // Builds one link around the origin and then turns and moves it, so that it rotates about its
    // own middle. The outer radius of 0.13 * s is half the height of 0.26 * s, which makes the
    // ends half circles.
    auto link = [&](double cx, double cy, double rot) {
        Poly outer = roundedRect(-0.3 * s, -0.13 * s, 0.6 * s, 0.26 * s, 0.13 * s);
        Poly inner = roundedRect(-0.2 * s, -0.05 * s, 0.4 * s, 0.1 * s, 0.05 * s);
        auto turn = [&](Poly p) {
            double c = std::cos(rot), sn = std::sin(rot);
            for (auto& [px, py] : p) {
                // Both new values are worked out before either is stored, because each needs the
                // old px and py. At -45 degrees the point (0.3 * s, 0) moves by about (0.21 * s,
                // -0.21 * s), so the right end goes up.
                double nx = cx + px * c - py * sn, ny = cy + px * sn + py * c;
                px = nx;
                py = ny;
            }
            return p;
        };
        g.line(std::max(1.5, s / 36), ink::dark, 1, false)
            .vgrad(0xE8EEF8, 0x8C97B0, y, s)
            .poly(turn(outer))
            .poly(turn(inner));
    };
    // The centres are about 0.37 * s apart while each link is 0.6 * s long, so the two overlap and
    // read as joined.
    link(x + 0.36 * s, y + 0.62 * s, -kPi / 4);
    link(x + 0.64 * s, y + 0.38 * s, -kPi / 4);
    g.noLine().end();
    return g;
}

G doorOut(double x, double y, double s) {
    G g;
    g.line(std::max(2.0, s / 30), ink::dark, 1, false)
        .vgrad(0xB5652A, 0x6E3510, y, s)
        .rrect(x + 0.18 * s, y + 0.1 * s, 0.44 * s, 0.8 * s, 0.04 * s);
    g.noLine().fill(ink::gold).circle(x + 0.54 * s, y + 0.52 * s, 0.04 * s).end();
    // The arrow is added after the door and starts inside it, at 0.46, but ends at 0.92, well past
    // the door's edge at 0.62; this shows the way out.
    g.append(arrowRight(x + 0.46 * s, y + 0.36 * s, 0.46 * s, 0.3 * s));
    return g;
}

G book(double x, double y, double s) {
    G g;
    g.line(std::max(2.0, s / 30), ink::dark, 1, false)
        .vgrad(ink::red, ink::redDeep, y, s)
        .rrect(x + 0.16 * s, y + 0.12 * s, 0.68 * s, 0.76 * s, 0.06 * s);
    g.fill(ink::cream).rect(x + 0.22 * s, y + 0.78 * s, 0.6 * s, 0.06 * s);
    g.noLine().fill(ink::gold).rect(x + 0.24 * s, y + 0.12 * s, 0.05 * s, 0.66 * s);
    g.end();
    g.append(goldStar(x + 0.38 * s, y + 0.3 * s, 0.34 * s));
    return g;
}

G questionMark(double x, double y, double s) {
    // The same mapping of fractions to path numbers as in trophy. The path follows the outer edge
    // of the hook to its foot and returns along the inner edge, so the stroke has real thickness
    // and an outline of its own.
    auto X = [&](double u) { return n(x + u * s); };
    auto Y = [&](double v) { return n(y + v * s); };
    G g;
    g.line(std::max(2.0, s / 26), ink::dark, 1, false).fill(ink::white);
    // NOTE: GCC 12 at -O3 sees an overlapping copy in the inlined concatenation (GCC bug 105329).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
    g.path("M" + X(0.3) + " " + Y(0.36) + " C" + X(0.3) + " " + Y(0.12) + " " + X(0.72) + " " + Y(0.1) + " " + X(0.72) +
           " " + Y(0.34) + " C" + X(0.72) + " " + Y(0.48) + " " + X(0.56) + " " + Y(0.5) + " " + X(0.56) + " " +
           Y(0.64) + " L" + X(0.44) + " " + Y(0.64) + " C" + X(0.44) + " " + Y(0.46) + " " + X(0.6) + " " + Y(0.44) +
           " " + X(0.6) + " " + Y(0.34) + " C" + X(0.6) + " " + Y(0.22) + " " + X(0.42) + " " + Y(0.22) + " " +
           X(0.42) + " " + Y(0.36) + " Z");
#pragma GCC diagnostic pop
    g.circle(x + 0.5 * s, y + 0.78 * s, 0.08 * s).end();
    return g;
}

G playTriangle(double x, double y, double s) {
    G g;
    g.line(std::max(1.5, s / 30), ink::dark, 1, false);
    // The four coloured pieces share the point (0.56, 0.5) and their neighbours' corners. Moving
    // one corner means moving it in every piece that uses it, or a gap opens.
    g.fill(0x00D46A).poly({{x + 0.26 * s, y + 0.16 * s}, {x + 0.56 * s, y + 0.5 * s}, {x + 0.26 * s, y + 0.84 * s}});
    g.fill(0x00B8FF).poly({{x + 0.26 * s, y + 0.16 * s}, {x + 0.78 * s, y + 0.46 * s}, {x + 0.56 * s, y + 0.5 * s}});
    g.fill(0xFFC400).poly({{x + 0.56 * s, y + 0.5 * s}, {x + 0.78 * s, y + 0.54 * s}, {x + 0.26 * s, y + 0.84 * s}});
    g.fill(0xFF3A44).poly({{x + 0.78 * s, y + 0.46 * s},
                           {x + 0.84 * s, y + 0.5 * s},
                           {x + 0.78 * s, y + 0.54 * s},
                           {x + 0.56 * s, y + 0.5 * s}});
    g.end();
    return g;
}

Sym appIcon(double s) {
    Sym body(s, s);
    // All measures are given for a side of 128 and scaled by k, line widths included: at 512 k is
    // 4, and the outline of 3 becomes 12. The icon therefore looks the same at each size, also at
    // the fractional sizes splash asks for.
    double k = s / 128;
    body.draw(button(s, s, 28 * k, tone::violet, true));
    body.draw(G().radial(0xFFE9A0, 0.6, ink::gold, 0, s / 2, s / 2, s * 0.5).circle(s / 2, s / 2, s * 0.5).end());
    // NOTE: GCC 12 at -O3 sees an overlapping copy in the inlined concatenation (GCC bug 105329).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
    body.draw(G().line(3 * k, ink::dark, 1, false)
                  .vgrad(ink::gold, ink::goldDeep, 14 * k, 100 * k)
                  .path("M" + n(64 * k) + " " + n(14 * k) + " L" + n(104 * k) + " " + n(28 * k) + " C" + n(104 * k) +
                        " " + n(80 * k) + " " + n(88 * k) + " " + n(104 * k) + " " + n(64 * k) + " " + n(116 * k) +
                        " C" + n(40 * k) + " " + n(104 * k) + " " + n(24 * k) + " " + n(80 * k) + " " + n(24 * k) +
                        " " + n(28 * k) + " Z")
                  .end());
#pragma GCC diagnostic pop
    body.add(caption("D", style(face::title, 72 * k, ink::white, ink::violetDark, 4 * k, 3 * k), 0, 22 * k, s, 86 * k));
    return body;
}

// The start-up picture: the app icon over a deep violet night with a few sparkles, at any screen size.
Sym splash(double w, double h) {
    Sym s(w, h);
    s.draw(G().noLine().vgrad(0x3B2A80, 0x140B33, 0, h).rect(0, 0, w, h).end());
    // The smaller of the two ratios decides, so the icon fits both ways. For 320 by 480 they are
    // 0.417 and 0.469, so k is 0.417 and the icon about 133 wide; for 1536 by 2048 k is 2 and the
    // icon 640.
    const double k = std::min(w / 768.0, h / 1024.0);
    for (int i = 0; i < 24; ++i) {
        // The steps of 131 and 197, wrapped at the width and height, scatter the sparkles in a
        // fixed pattern. On 320 by 480, number 3 lands at (430 mod 320, 644 mod 480), which is
        // (110, 164). The pattern differs between screen sizes, since only the radius is scaled by
        // k.
        s.draw(sparkle(std::fmod(37.0 + i * 131.0, w), std::fmod(53.0 + i * 197.0, h), (6 + (i % 4) * 4) * k,
                       ink::white, 0.35));
    }
    const double icon = 320 * k;
    // The icon is centred and then lifted by 60 * k, and it is added last to cover the sparkles
    // behind it.
    s.add(placed(clipChild(appIcon(icon).body()), (w - icon) / 2, (h - icon) / 2 - 60 * k));
    return s;
}

Sym banner(double w, double h, const Tone& t, const std::string& title, const G& art) {
    Sym s(w, h);
    s.draw(button(w, h, 26, t, true));
    for (int i = 0; i < 12; ++i) {
        // The rows wrap at h - 40 to keep clear of the lower edge: with h 150, number 3 gives 20 +
        // 111 % 110, so 21. The whole part of h - 40 is the divisor and must not be 0.
        s.draw(sparkle(20 + i * 47, 20 + (i * 37) % (int)(h - 40), 5 + (i % 3) * 3, ink::white, 0.5));
    }
    s.draw(art);
    // The title box starts at x 190 and leaves 20 free on the right, so the art given by the
    // caller should stay left of 190. The outline takes the rim colour of the banner's own tone.
    s.add(caption(title, style(face::title, 52, ink::white, t.rim, 4, 3), 190, (h - 70) / 2, w - 210, 70));
    return s;
}

} // namespace

std::vector<Picture> pictures() {
    std::vector<Picture> list;
    auto add = [&](Picture p) { list.push_back(std::move(p)); };

    // Language flags.
    for (const char* code : {"fr", "us", "gb", "es", "it", "de", "cn", "at", "bg", "br", "ct", "cz", "dk",  "ec",
                             "ee", "eg", "fi", "gr", "hk", "hu", "id", "in", "jo", "jp", "kr", "lt", "lu",  "lv",
                             "nl", "no", "ph", "pl", "pt", "ro", "rs", "ru", "se", "th", "tr", "ua", "usk", "vn"}) {
        // The code serves twice, as the file name and as the key for flag(). A code added to this
        // list without its own branch there gives the grey tile instead of failing.
        add(drawn(code, 64, 64, flag(code)));
    }

    // Dice faces of rich text: yellow, red, blue (the green kind) and black.
    struct Face {
        const char* file;
        Tone tone;
    };
    const Face faces[] = {{"jaune_64x64", {0xFFF07A, 0xE8C80A, 0x7A6200}},
                          {"rouge_64x64", {0xFF6A5A, 0xD11E1E, 0x6E1010}},
                          {"bleu_64x64", {0x6A8CFF, 0x2231D8, 0x0E1470}},
                          {"noir_64x64", {0x5A5F73, 0x15171F, 0x000000}}};
    for (const auto& f : faces) {
        // The same die for each tone; the dot in the middle takes the tone's bottom colour, so it
        // matches the face around the white star.
        G g = button(64, 64, 14, f.tone, true);
        g.line(1.5, ink::dark, 0.7, false)
            .fill(ink::white, 0.92)
            .star(32, 30, 6, 14, 8)
            .noLine()
            .fill(f.tone.bottom)
            .circle(32, 30, 5.5)
            .end();
        add(drawn(f.file, 64, 64, g));
    }

    // Menu icons of the player panel.
    add(drawn("ico_deco", 128, 128, tile(128, tone::red).append(doorOut(14, 10, 100))));
    // The tile comes first and the icon is appended over it. The trophy of side 92 at x 18 ends at
    // 110, which leaves 18 on both sides of the 128 tile.
    add(drawn("ico_classement", 128, 128, tile(128, tone::gold).append(trophy(18, 14, 92))));
    add(drawn("ico_communaute", 128, 128, tile(128, tone::blue).append(people(20, 22, 88, ink::white, 0xCFE8FF))));
    add(drawn("ico_tuto2", 128, 128, tile(128, tone::green).append(book(14, 10, 100))));
    add(drawn("ico_historique2", 128, 128, tile(128, tone::violet).append(hourglass(14, 10, 100))));
    add(drawn("ico_aide2", 128, 128,
              tile(128, tone::blue)
                  .append(G().fill(ink::blueDark, 0.5).circle(64, 60, 40).end())
                  .append(questionMark(14, 10, 100))));
    add(drawn(
        "ico_parrainage", 128, 128,
        tile(128, tone::pink).append(silhouette(14, 22, 80, ink::white)).append(plusSign(70, 62, 44, tone::green))));
    add(drawn("ico_liaison", 128, 128, tile(128, tone::grey).append(chain(14, 14, 100))));
    // The administrators' friends tool.
    add(drawn("friend", 128, 128, tile(128, tone::green).append(people(20, 22, 88, ink::white, 0xD8FFD0))));
    add(drawn("googleplay", 128, 128, tile(128, tone::night).append(playTriangle(14, 12, 100))));
    G appStore = button(128, 128, 28, {0x6AC8FF, 0x1E6FE8, 0x0C3E78}, true);
    // The ring around the letter is a bare line, so the fill is set to alpha 0 here and back to
    // white before the strokes of the letter are drawn.
    appStore.line(3, ink::white, 1, false).fill(0, 0).circle(64, 62, 38).noLine();
    appStore.fill(ink::white)
        .poly({{60, 34}, {68, 34}, {88, 88}, {80, 88}})
        .poly({{60, 34}, {68, 34}, {48, 88}, {40, 88}})
        .rect(46, 70, 36, 7)
        .end();
    add(drawn("appstore", 128, 128, appStore));
    G stars;
    stars.append(button(100, 100, 22, tone::night, false));
    for (int i = 0; i < 5; ++i) {
        // Five stars of side 20 in steps of 18.4 overlap slightly and run from x 4 to 97.6, which
        // just fits the tile of 100.
        stars.append(goldStar(4 + i * 18.4, 36, 20));
    }
    add(drawn("ico_note", 100, 100, stars));
    // Social marks, the same drawings as the symbols of the interface.
    Sym gameCenter(128, 128);
    // The marks are drawn in a box of 100, so this one is scaled by 1.28 to fill 128. The next
    // three pictures are 100 wide and take their marks as they are.
    gameCenter.add(placed(shape(gameCenterMark()), 0, 0, 1.28, 1.28));
    add(pic("gamecenter", 128, 128, gameCenter));
    add(drawn("ico_fb", 100, 100, facebookMark()));
    add(drawn("ico_twitter", 100, 100, twitterMark()));
    add(drawn("ico_gplus", 100, 100, googleMark()));
    G mail =
        G().line(2, ink::dark, 0.8, false).vgrad(0xFFD27A, 0xF08A24, 0, 100).rrect(0, 0, 100, 100, 22).noLine().end();
    mail.append(envelope(16, 28, 68, 46, ink::white, 0xE6E9F2));
    add(drawn("ico_mail", 100, 100, mail));
    add(drawn("facebook", 64, 64,
              G().line(2, ink::dark, 0.8, false)
                  .vgrad(0x4C7BE8, 0x2A56B8, 0, 64)
                  .circle(32, 32, 30)
                  .noLine()
                  .fill(ink::white)
                  .path("M36 56 L36 36 L43 36 L44 28 L36 28 L36 23 C36 21 37 20 40 20 L44 20 L44 12 C42 11.8 40 11.5 "
                        "37 11.5 C31 11.5 27 15 27 22 L27 28 L20 28 L20 36 L27 36 L27 56 Z")
                  .end()));
    G smallTw = G().line(2, ink::dark, 0.8, false)
                    .vgrad(0x6CC7FF, 0x2A9BE8, 0, 64)
                    .circle(32, 32, 30)
                    .noLine()
                    .fill(ink::white)
                    .path("M52 22 C50.5 22.7 49 23.1 47.5 23.3 C49.1 22.3 50.2 20.9 50.8 19 C49.3 19.9 47.6 20.5 45.9 "
                          "20.9 C44.5 19.4 42.5 18.5 40.3 18.5 "
                          "C36 18.5 32.6 21.9 32.6 26.1 C32.6 26.7 32.7 27.3 32.8 27.9 C26.5 27.6 20.8 24.5 17.1 19.9 "
                          "C16.4 21 16 22.4 16 23.8 "
                          "C16 26.4 17.4 28.8 19.4 30.1 C18.2 30.1 17 29.7 16 29.2 C16 33 18.6 36 22.2 36.7 C21.5 36.9 "
                          "20.8 37 20.1 37 "
                          "C19.6 37 19.1 37 18.7 36.9 C19.6 40 22.5 42.2 25.9 42.2 C23.2 44.3 19.9 45.5 16.3 45.5 "
                          "C15.7 45.5 15.1 45.5 14.5 45.4 "
                          "C17.9 47.6 21.9 48.9 26.3 48.9 C40.3 48.9 48 37.3 48 27.2 C48 26.8 48 26.5 48 26.2 C49.5 "
                          "25.1 50.8 23.7 52 22 Z")
                    .end();
    add(drawn("twitter", 64, 64, smallTw));
    G smallMail = G().line(2, ink::dark, 0.8, false).vgrad(0xFFD27A, 0xF08A24, 0, 64).circle(32, 32, 30).noLine().end();
    smallMail.append(envelope(14, 20, 36, 26, ink::white, 0xE6E9F2));
    add(drawn("email", 64, 64, smallMail));

    // Small icons of the shell.
    add(drawn("accepted_48", 48, 48,
              G().append(roundBadge(0, 0, 48, tone::green)).append(check(10, 7, 29, ink::white))));
    add(drawn("cancel_48", 48, 48, G().append(roundBadge(0, 0, 48, tone::red)).append(cross(12, 10, 24, ink::white))));
    add(drawn("warning_48", 48, 48,
              G().line(2.5, ink::dark, 1, false)
                  .vgrad(ink::gold, ink::goldDeep, 2, 44)
                  .poly({{24, 2}, {47, 44}, {1, 44}})
                  .noLine()
                  .fill(ink::dark)
                  .rect(21.5, 14, 5, 17)
                  .circle(24, 37.5, 3)
                  .end()));
    G emote = speechBubble(2, 2, 44, 44, ink::white);
    emote.fill(ink::dark).circle(17, 16, 3).circle(31, 16, 3).end();
    // The mouth is an open curve, so the fill is turned off first; otherwise the area between its
    // ends would be filled.
    emote.line(2.5, ink::dark, 1, false).fill(0, 0).path("M15 23 C19 29 29 29 33 23").noLine().end();
    add(drawn("bubble_48", 48, 48, emote));
    // Two cards of the same width, the violet one first and the gold one 4 units to the left and
    // lower, so a strip of the violet one stays visible behind.
    add(drawn("ptit_clip", 48, 48,
              G().line(2, ink::dark, 1, false)
                  .vgrad(ink::violet, ink::violetDeep, 4, 42)
                  .rrect(10, 4, 30, 42, 5)
                  .fill(ink::gold)
                  .rrect(6, 8, 30, 38, 5)
                  .noLine()
                  .fill(ink::white, 0.4)
                  .rect(10, 12, 22, 8)
                  .end()
                  .append(goldStar(12, 20, 18))));
    add(drawn("clipNiveau", 64, 64,
              G().line(2.5, ink::dark, 1, false)
                  .vgrad(ink::gold, ink::goldDeep, 2, 60)
                  .poly({{32, 2}, {60, 14}, {60, 44}, {32, 62}, {4, 44}, {4, 14}})
                  .noLine()
                  .fill(ink::white, 0.3)
                  .poly({{32, 8}, {54, 18}, {54, 28}, {10, 28}, {10, 18}})
                  .end()
                  .append(goldStar(18, 20, 28))));
    Sym sp(64, 64);
    sp.draw(G().append(roundBadge(0, 0, 64, tone::violet)).append(bolt(16, 10, 34)));
    add(pic("sp_ico", 64, 64, sp));
    Sym avatar(128, 128);
    avatar.draw(G().vgrad(0x5B6DA8, 0x2A3466, 0, 128).rrect(0, 0, 128, 128, 20).end())
        .draw(silhouette(16, 20, 96, 0xC9D2E6));
    add(pic("avatar_defaut", 128, 128, avatar));
    // Only translucent white, with no ground of its own, so that it can lie over another picture.
    // It fades out in two steps, and nothing is drawn below the curve.
    add(drawn("reflet_avatar_sansbord", 128, 128,
              G().gradient("linear", {{ink::white, 0.55, 0}, {ink::white, 0.08, 140}, {ink::white, 0, 255}}, 128, 128,
                           60, 0, 0)
                  .path("M0 0 L128 0 L128 40 C90 70 40 70 0 56 Z")
                  .end()));
    // The tuples must all deduce to the same type, here a C string, an int and a Tone, or the
    // braced list won't compile. The middle value is the number of stars: three for 10, two for 11
    // and one for 12.
    for (const auto& [file, rank, t] : {std::tuple{"slot_vide_10_SD", 3, tone::gold},
                                        std::tuple{"slot_vide_11_SD", 2, Tone{0xE4E9F2, 0x9EA8BC, 0x4A5266}},
                                        std::tuple{"slot_vide_12_SD", 1, Tone{0xF2B27A, 0xB8692E, 0x5E2E0C}}}) {
        G g;
        g.line(3, t.rim, 1, false).fill(ink::nightDeep, 0.85).rrect(2, 2, 84, 84, 16).noLine();
        g.fill(t.top, 0.35).rect(41, 28, 6, 32).rect(28, 41, 32, 6).end();
        for (int i = 0; i < rank; ++i) {
            // The start moves left by 10 for each star, so the row keeps its centre at x 42
            // whatever the rank: three stars start at 12, 32 and 52, a single one at 32.
            g.append(goldStar(44 - rank * 10 + i * 20 - 2, 62, 20));
        }
        add(drawn(file, 88, 88, g));
    }
    Sym fresh(96, 48);
    // The ribbon's ends are notched by 10 units, to x 10 and 86. The "EXCLU" ribbon below repeats
    // the shape 24 wider with the same notches.
    fresh.draw(G().line(2, ink::dark, 1, false)
                   .vgrad(ink::green, ink::greenDeep, 0, 44)
                   .poly({{0, 4}, {96, 4}, {86, 24}, {96, 44}, {0, 44}, {10, 24}})
                   .end());
    fresh.add(caption("NEW", style(face::impact, 26, ink::white, ink::greenDark, 3, 1), 8, 8, 80, 32));
    add(pic("new", 96, 48, fresh));
    Sym exclusive(120, 48);
    exclusive.draw(G().line(2, ink::dark, 1, false)
                       .vgrad(ink::pink, ink::pinkDeep, 0, 44)
                       .poly({{0, 4}, {120, 4}, {110, 24}, {120, 44}, {0, 44}, {10, 24}})
                       .end());
    exclusive.add(caption("EXCLU", style(face::impact, 26, ink::white, 0x5E0F50, 3, 1), 8, 8, 104, 32));
    add(pic("exclusive", 120, 48, exclusive));

    // Duel buttons of the maintenance marks.
    Sym combat(128, 128);
    combat.draw(tile(128, tone::red));
    G swords = swordIcon(18, 18, 92);
    combat.draw(swords);
    add(pic("bouton_combat", 128, 128, combat));
    Sym game(128, 128);
    // The attack face is drawn second, so it covers the corner of the yellow one where the two
    // dice overlap.
    game.draw(tile(128, tone::blue)).draw(dieFace(18, 26, 62, 2)).draw(dieFace(54, 44, 58, 3));
    add(pic("bouton_tolmire", 128, 128, game));

    // The app icon, small and large.
    add(pic("icon128", 128, 128, appIcon(128)));
    add(pic("icon512", 512, 512, appIcon(512)));

    // The splash pictures of the start-up, one per screen family.
    for (const auto& [file, w, h] :
         std::initializer_list<std::tuple<const char*, int, int>>{{"Default", 320, 480},
                                                                  {"Default2X", 640, 960},
                                                                  {"DefaultPortrait", 768, 1024},
                                                                  {"DefaultPortrait2X", 1536, 2048},
                                                                  {"Default568h2X", 640, 1136}}) {
        add(pic(file, w, h, splash(w, h)));
    }

    // The frame of the waiting screen's picture and its two built-in pictures.
    Sym frame(535, 600);
    // The inner rounded rectangle is inset by 10, which leaves 515 by 580, the very size of
    // IMAGE_01 and IMAGE_02. The three sizes have to change together.
    frame.draw(G().line(3, ink::dark, 1, false)
                   .vgrad(ink::gold, ink::goldDeep, 0, 600)
                   .rrect(0, 0, 535, 600, 26)
                   .rrect(10, 10, 515, 580, 18)
                   .noLine()
                   .fill(ink::white, 0.35)
                   .rrect(8, 3, 519, 5, 3)
                   .end());
    // The first entry names the pair type, and the others take it over. With a side of 40, each
    // star has its centre 14 units in from both edges: -6 + 20 is 14, and 501 + 20 is 535 - 14.
    for (auto [x, y] : {std::pair{-6.0, -6.0}, {501.0, -6.0}, {-6.0, 566.0}, {501.0, 566.0}}) {
        frame.draw(goldStar(x, y, 40));
    }
    add(pic("cadre_lancement_combat", 535, 600, frame));
    // The two pictures of the waiting screen: two heroes face to face, and dice thrown on the felt.
    {
        // Painted from back to front: night, beam of light, ground shadow, the heroes, their eyes
        // and weapons, the burst between them, and the letters on top.
        Sym s(515, 580);
        s.draw(
            G().gradient("radial", {{0x8A48B0, 1, 0}, {0x3A1858, 1, 150}, {0x12061E, 1, 255}}, 820, 820, 0, -152, -140)
                .rect(0, 0, 515, 580)
                .end());
        // The beam is a triangle whose tip and base lie outside the picture, at y -40 and 640, so
        // it is cut to the picture's rectangle first.
        s.draw(G().fill(ink::white, 0.07)
                   .poly(clipTo({{257, -40}, {90, 640}, {424, 640}}, rectPoly(0, 0, 515, 580)))
                   .end());
        s.draw(G().fill(0x000000, 0.4).ellipse(30, 500, 455, 70).end());
        // The warrior on the left, lit in orange from behind, the mage on the right in cyan.
        auto warrior = [](double dx, std::uint32_t c) {
            // The figure is one flat silhouette made of shoulders, helmet and crest. dx moves
            // every x and no y, so a second call gives exactly the same outline beside the first;
            // a new coordinate needs + dx as well.
            G g;
            // NOTE: GCC 12 at -O3 sees an overlapping copy in the inlined concatenation (GCC bug 105329).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
            g.fill(c).path("M" + n(10 + dx) + " 580 C" + n(16 + dx) + " 470 " + n(70 + dx) + " 418 " + n(160 + dx) +
                           " 408 C" + n(246 + dx) + " 418 " + n(296 + dx) + " 470 " + n(300 + dx) + " 580 Z");
#pragma GCC diagnostic pop
            g.circle(160 + dx, 318, 74);
            // NOTE: GCC 12 at -O3 sees an overlapping copy in the inlined concatenation (GCC bug 105329).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
            g.path("M" + n(150 + dx) + " 250 C" + n(150 + dx) + " 196 " + n(196 + dx) + " 176 " + n(236 + dx) +
                   " 190 C" + n(206 + dx) + " 204 " + n(186 + dx) + " 226 " + n(176 + dx) + " 252 Z");
#pragma GCC diagnostic pop
            g.end();
            return g;
        };
        auto mage = [](double dx, std::uint32_t c) {
            G g;
            // NOTE: GCC 12 at -O3 sees an overlapping copy in the inlined concatenation (GCC bug 105329).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
            g.fill(c).path("M" + n(215 + dx) + " 580 C" + n(222 + dx) + " 472 " + n(276 + dx) + " 424 " + n(350 + dx) +
                           " 416 C" + n(424 + dx) + " 424 " + n(478 + dx) + " 472 " + n(505 + dx) + " 580 Z");
            g.path("M" + n(352 + dx) + " 196 C" + n(300 + dx) + " 256 " + n(282 + dx) + " 330 " + n(288 + dx) +
                   " 392 C" + n(322 + dx) + " 414 " + n(382 + dx) + " 414 " + n(414 + dx) + " 392 C" + n(420 + dx) +
                   " 330 " + n(404 + dx) + " 256 " + n(352 + dx) + " 196 Z");
#pragma GCC diagnostic pop
            g.end();
            return g;
        };
        // The rim of light comes from drawing each figure twice: first in colour and moved by 5,
        // then dark in its true place. Only a thin edge of the first stays visible, on the left
        // for the warrior and on the right for the mage. Swapping the two calls would hide the
        // dark body instead.
        s.draw(warrior(-5, ink::orange)).draw(warrior(0, 0x140A22));
        s.draw(mage(5, ink::cyan)).draw(mage(0, 0x140A22));
        // The visor and the eyes under the hood.
        s.draw(G().fill(ink::orange, 0.9).rrect(118, 310, 84, 12, 6).end());
        s.draw(G().fill(ink::cyan).circle(336, 338, 6).circle(368, 338, 6).end());
        // The glow around the top of the staff goes under the staff and its orb; all three share
        // the centre (460, 300) or start just below it.
        s.draw(G().radial(ink::cyan, 0.9, ink::cyan, 0, 460, 300, 40).circle(460, 300, 40).end());
        s.draw(G().line(8, 0x6B4A2A, 1, false)
                   .move(460, 320)
                   .to(440, 560)
                   .noLine()
                   .fill(0xDFFBFF)
                   .circle(460, 300, 14)
                   .end());
        // The sword is drawn around the origin, from -70 to 70, because the child is turned about
        // that point: this way it tilts by -10 degrees around its middle, which lands on (92,
        // 380).
        s.add(placed(clipChild(Sym().draw(swordIcon(-70, -70, 140)).body()), 92, 380, 1, 1, -10));
        G spark = sparkle(0, 0, 60, ink::white);
        spark.append(sparkle(0, 0, 30, ink::gold));
        // The gradient box of 260 starts at (127, 40), so its middle is (257, 170), the centre of
        // the circle of radius 130 and of the sparkle placed next. Moving the burst means changing
        // all three.
        s.draw(G().gradient("radial", {{0xFFF2A0, 0.8, 0}, {0xFFB040, 0, 255}}, 260, 260, 0, 127, 40)
                   .circle(257, 170, 130)
                   .end());
        s.add(placed(clipChild(Sym().draw(spark).body()), 257, 170));
        s.add(caption("VS", style(face::impact, 120, ink::white, ink::redDark, 5, 4), 0, 90, 515, 150));
        add(pic("IMAGE_01", 515, 580, s));
    }
    {
        Sym s(515, 580);
        s.draw(
            G().gradient("radial", {{0x36A062, 1, 0}, {0x1B5E36, 1, 150}, {0x0A2414, 1, 255}}, 820, 820, 0, -152, -120)
                .rect(0, 0, 515, 580)
                .end());
        for (int i = 0; i < 6; ++i) {
            for (int j = 0; j < 7; ++j) {
                // Odd rows are shifted by 45, half the step of 90, which gives a staggered
                // pattern. The diamonds are cut to the picture because those of the odd rows would
                // run over the right edge.
                double cx = 40 + i * 90 + (j % 2) * 45, cy = 30 + j * 86;
                s.draw(G().fill(ink::white, 0.035)
                           .poly(clipTo({{cx, cy - 20}, {cx + 20, cy}, {cx, cy + 20}, {cx - 20, cy}},
                                        rectPoly(0, 0, 515, 580)))
                           .end());
            }
        }
        // Dice thrown across the table, each with its shadow.
        struct Throw {
            double x, y, size, angle;
            int face;
        };
        // x and y are the centre of the die, and face is the number dieFace expects; each of the
        // five faces appears once. The order is also the painting order, so a later die lies over
        // an earlier one.
        const Throw throws[] = {{150, 200, 150, -14, 3},
                                {360, 250, 140, 18, 0},
                                {190, 410, 130, 8, 2},
                                {390, 440, 110, -24, 1},
                                {90, 470, 90, 30, 4}};
        for (const auto& t : throws) {
            // The shadow is drawn before its own die and is not turned with it. For the first die,
            // of size 150 at (150, 200), it is an ellipse from (75, 248), 150 wide and 51 high, so
            // it shows mostly below the die.
            s.draw(
                G().fill(0x000000, 0.35).ellipse(t.x - t.size * 0.5, t.y + t.size * 0.32, t.size, t.size * 0.34).end());
            // The die is drawn centred on the origin, so the angle turns it about its own middle
            // and not about a corner.
            s.add(placed(clipChild(Sym().draw(dieFace(-t.size / 2, -t.size / 2, t.size, t.face)).body()), t.x, t.y, 1,
                         1, t.angle));
        }
        s.draw(sparkle(70, 110, 22, ink::white))
            .draw(sparkle(450, 120, 16, ink::gold))
            .draw(sparkle(470, 540, 14, ink::white));
        add(pic("IMAGE_02", 515, 580, s));
    }

    // The closed door of the chest screen.
    Sym door(300, 260);
    door.draw(G().line(3, ink::dark, 1, false)
                  .vgrad(0x8A5A36, 0x4A2A12, 0, 260)
                  .path("M20 260 L20 90 C20 20 280 20 280 90 L280 260 Z")
                  .noLine()
                  .fill(0x000000, 0.25)
                  .rect(146, 40, 8, 220)
                  .end());
    // Three iron bands at y 100, 155 and 210, as wide as the door itself, from x 20 to 280. They
    // lie below the arch, where the sides are straight, so no band sticks out.
    for (int i = 0; i < 3; ++i) {
        door.draw(G().fill(0x5A5F73).rect(20, 100.0 + i * 55, 260, 12).end());
    }
    // The chains go over the bands and the padlock over the chains. The chains keep 40 units to
    // either side of the picture, and the padlock sits on the middle line, x 150, over the gap
    // between the two halves of the door.
    door.draw(chain(40, 150, 90)).draw(chain(170, 150, 90)).draw(padlock(120, 130, 60));
    add(pic("coffre_porte_ferme", 300, 260, door));

    // Shop headers.
    G crystals = gem(40, 20, 110);
    crystals.append(gem(14, 64, 70)).append(gem(110, 70, 64));
    // No title in the pictures: the app writes it in the player's language.
    add(pic("bank_ban_LD", 540, 150, banner(540, 150, tone::blue, "", crystals)));
    add(pic("ban_team", 540, 150, banner(540, 150, tone::pink, "", people(30, 18, 130, ink::white, 0xFFD6F2))));
    return list;
}

} // namespace artgen
