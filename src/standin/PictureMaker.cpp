#include "standin/PictureMaker.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace standin {

namespace {

// Straight ARGB colours.
struct Colour {
    double r = 0, g = 0, b = 0, a = 1;
};

Colour hsv(double h, double s, double v, double a = 1) {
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

using Inside = std::function<bool(double x, double y)>;
using Paint = std::function<Colour(double x, double y)>;

// A canvas that fills shapes with 4 x 4 samples a pixel and blends them over what is there.
struct Canvas {
    int w, h;
    std::vector<Colour> px;
    Canvas(int width, int height) : w(width), h(height), px(static_cast<std::size_t>(width) * height, {0, 0, 0, 0}) {}

    void fill(const Inside& inside, const Paint& paint) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy) {
                    for (int sx = 0; sx < 4; ++sx) {
                        hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) ? 1 : 0;
                    }
                }
                if (hits == 0) {
                    continue;
                }
                Colour c = paint(x + 0.5, y + 0.5);
                double a = c.a * hits / 16.0;
                Colour& d = px[static_cast<std::size_t>(y) * w + x];
                double out = a + d.a * (1 - a);
                if (out > 0) {
                    d.r = (c.r * a + d.r * d.a * (1 - a)) / out;
                    d.g = (c.g * a + d.g * d.a * (1 - a)) / out;
                    d.b = (c.b * a + d.b * d.a * (1 - a)) / out;
                }
                d.a = out;
            }
        }
    }
    void fill(const Inside& inside, const Colour& c) {
        fill(inside, [c](double, double) { return c; });
    }
};

Inside circle(double cx, double cy, double r) {
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

Inside ellipse(double cx, double cy, double rx, double ry) {
    return [=](double x, double y) { return std::pow((x - cx) / rx, 2) + std::pow((y - cy) / ry, 2) <= 1; };
}

Inside roundRect(double x0, double y0, double x1, double y1, double r) {
    return [=](double x, double y) {
        if (x < x0 || x > x1 || y < y0 || y > y1) {
            return false;
        }
        double dx = std::max({x0 + r - x, 0.0, x - (x1 - r)});
        double dy = std::max({y0 + r - y, 0.0, y - (y1 - r)});
        return dx * dx + dy * dy <= r * r;
    };
}

Inside rect(double x0, double y0, double x1, double y1) {
    return roundRect(x0, y0, x1, y1, 0);
}

// A regular polygon (every second corner pulled in for a star), by the crossing rule.
Inside polygon(double cx, double cy, double r, int corners, bool star, double turn) {
    std::vector<std::pair<double, double>> pts;
    const int n = star ? corners * 2 : corners;
    for (int i = 0; i < n; ++i) {
        double radius = star && (i % 2 == 1) ? r * 0.45 : r;
        double angle = turn + i * 2 * std::numbers::pi / n - std::numbers::pi / 2;
        pts.emplace_back(cx + radius * std::cos(angle), cy + radius * std::sin(angle));
    }
    return [pts](double x, double y) {
        bool in = false;
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            auto [xi, yi] = pts[i];
            auto [xj, yj] = pts[j];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) {
                in = !in;
            }
        }
        return in;
    };
}

Inside minus(Inside a, Inside b) {
    return [a = std::move(a), b = std::move(b)](double x, double y) { return a(x, y) && !b(x, y); };
}

// Digits of a 3 x 5 grid, one bit a cell, rows from the top.
constexpr std::uint16_t kDigits[10] = {0x7B6F, 0x2C97, 0x73E7, 0x72CF, 0x5BC9, 0x79CF, 0x79EF, 0x7249, 0x7BEF, 0x7BCF};

Inside digits(const std::string& text, double cx, double cy, double cell) {
    const double width = text.size() * 4 * cell - cell;
    const double left = cx - width / 2, top = cy - 2.5 * cell;
    return [=](double x, double y) {
        int col = static_cast<int>(std::floor((x - left) / cell));
        int row = static_cast<int>(std::floor((y - top) / cell));
        if (x < left || y < top || row >= 5 || col < 0 || col / 4 >= static_cast<int>(text.size()) || col % 4 == 3) {
            return false;
        }
        int bit = 14 - (row * 3 + col % 4);
        return ((kDigits[text[col / 4] - '0'] >> bit) & 1) != 0;
    };
}

// The id written light on a dark outline.
void number(Canvas& c, std::int64_t id, double cx, double cy, double cell, const Colour& ink) {
    std::string text = std::to_string(id);
    for (double dx : {-1.0, 1.0}) {
        for (double dy : {-1.0, 1.0}) {
            c.fill(digits(text, cx + dx * cell * 0.35, cy + dy * cell * 0.35, cell), Colour{0.08, 0.08, 0.12, 0.85});
        }
    }
    c.fill(digits(text, cx, cy, cell), ink);
}

struct Look {
    double hue;
    int corners;
    bool star;
    double turn;
    Colour main, dark, light, accent;
};

Look lookOf(std::string_view type, std::int64_t id) {
    // The golden angle spreads the hues of neighbouring ids; the type shifts the whole wheel.
    std::uint32_t typeHash = 2166136261u;
    for (char ch : type) {
        typeHash = (typeHash ^ static_cast<unsigned char>(ch)) * 16777619u;
    }
    Look l{};
    l.hue = std::fmod(static_cast<double>(id) * 137.508 + typeHash % 360, 360);
    l.corners = 3 + static_cast<int>(id % 5);
    l.star = (id / 5) % 2 == 1;
    l.turn = (id % 7) * 0.15;
    l.main = hsv(l.hue, 0.62, 0.86);
    l.dark = hsv(l.hue, 0.72, 0.38);
    l.light = hsv(l.hue, 0.28, 1.0);
    l.accent = hsv(l.hue + 160, 0.75, 0.98);
    return l;
}

Paint vertical(const Colour& top, const Colour& bottom, double y0, double y1) {
    return [=](double, double y) { return mix(top, bottom, (y - y0) / (y1 - y0)); };
}

Paint radial(const Colour& inner, const Colour& outer, double cx, double cy, double r) {
    return [=](double x, double y) { return mix(inner, outer, std::hypot(x - cx, y - cy) / r); };
}

void emblem(Canvas& c, const Look& l, double cx, double cy, double r) {
    c.fill(circle(cx, cy, r), l.dark);
    c.fill(circle(cx, cy, r * 0.86), radial(l.light, l.main, cx - r * 0.3, cy - r * 0.3, r * 1.5));
    c.fill(polygon(cx, cy + r * 0.04, r * 0.62, l.corners, l.star, l.turn), l.dark);
    c.fill(polygon(cx, cy, r * 0.56, l.corners, l.star, l.turn), l.accent);
}

void drawType(Canvas& c, std::string_view type, std::int64_t id, const Look& l) {
    const double w = c.w, h = c.h, s = std::min(w, h);
    const double cell = std::max(1.5, s / 22);
    const Colour white{1, 1, 1, 1};
    if (type == "aggregats") {
        emblem(c, l, w / 2, h / 2, s * 0.48);
    } else if (type == "capacites") {
        c.fill(roundRect(s * 0.04, s * 0.04, w - s * 0.04, h - s * 0.04, s * 0.2), l.dark);
        c.fill(roundRect(s * 0.1, s * 0.1, w - s * 0.1, h - s * 0.1, s * 0.15), vertical(l.light, l.main, 0, h));
        c.fill(polygon(w / 2, h / 2, s * 0.32, l.corners, l.star, l.turn), l.accent);
    } else if (type == "boosters" || type == "boosters/big") {
        const double band = h * 0.1;
        c.fill(roundRect(0, 0, w, h, s * 0.08), l.dark);
        c.fill(roundRect(s * 0.04, s * 0.04, w - s * 0.04, h - s * 0.04, s * 0.06), vertical(l.light, l.main, 0, h));
        c.fill(rect(0, band, w, band + s * 0.05), l.dark);
        c.fill(rect(0, h - band - s * 0.05, w, h - band), l.dark);
        emblem(c, l, w / 2, h * 0.45, s * 0.34);
        number(c, id, w / 2, h * 0.76, cell * 1.2, white);
    } else if (type == "cards_bg") {
        c.fill(roundRect(0, 0, w, h, s * 0.08), vertical(l.main, l.dark, 0, h));
        c.fill([&](double x,
                   double y) { return roundRect(0, 0, w, h, s * 0.08)(x, y) && std::fmod(x + y, s * 0.2) < s * 0.06; },
               Colour{l.light.r, l.light.g, l.light.b, 0.22});
        c.fill(minus(roundRect(s * 0.05, s * 0.05, w - s * 0.05, h - s * 0.05, s * 0.06),
                     roundRect(s * 0.08, s * 0.08, w - s * 0.08, h - s * 0.08, s * 0.05)),
               l.accent);
        number(c, id, w / 2, h * 0.88, cell, white);
    } else if (type == "shibi" || type == "avatars") {
        c.fill(circle(w / 2, h / 2, s * 0.48), radial(l.light, l.main, w / 2, h * 0.3, s * 0.6));
        auto clip = circle(w / 2, h / 2, s * 0.46);
        c.fill([&](double x, double y) { return clip(x, y) && ellipse(w / 2, h * 0.98, s * 0.36, s * 0.3)(x, y); },
               l.dark);
        c.fill(circle(w / 2, h * 0.42, s * 0.2), l.dark);
        if (type == "avatars") {
            c.fill(circle(w / 2 - s * 0.07, h * 0.4, s * 0.035), l.light);
            c.fill(circle(w / 2 + s * 0.07, h * 0.4, s * 0.035), l.light);
        }
        number(c, id, w / 2, h * 0.82, cell, white);
    } else if (type == "shibi_bg") {
        c.fill(rect(0, 0, w, h), radial(l.light, l.dark, w / 2, h / 2, s * 0.75));
        for (int ring = 1; ring <= 3; ++ring) {
            double r = s * 0.14 * ring;
            c.fill(minus(circle(w / 2, h / 2, r + s * 0.025), circle(w / 2, h / 2, r)),
                   Colour{l.accent.r, l.accent.g, l.accent.b, 0.5});
        }
        number(c, id, w / 2, h * 0.86, cell, white);
    } else if (type == "trophees") {
        const Colour gold = mix(hsv(45, 0.8, 0.95), l.main, 0.35);
        const Colour deep = mix(hsv(35, 0.85, 0.55), l.dark, 0.35);
        c.fill(minus(circle(w * 0.22, h * 0.32, s * 0.14), circle(w * 0.22, h * 0.32, s * 0.08)), deep);
        c.fill(minus(circle(w * 0.78, h * 0.32, s * 0.14), circle(w * 0.78, h * 0.32, s * 0.08)), deep);
        c.fill([&](double x, double y) { return y >= h * 0.12 && ellipse(w / 2, h * 0.12, s * 0.3, s * 0.5)(x, y); },
               vertical(gold, deep, h * 0.1, h * 0.62));
        c.fill(rect(w * 0.44, h * 0.58, w * 0.56, h * 0.76), deep);
        c.fill(roundRect(w * 0.26, h * 0.76, w * 0.74, h * 0.92, s * 0.04), deep);
        number(c, id, w / 2, h * 0.34, cell, white);
    } else if (type == "ligues") {
        auto shield = [&](double m) {
            return [=](double x, double y) {
                double top = h * 0.06 + m, mid = h * 0.55;
                if (y < top || x < w * 0.12 + m || x > w * 0.88 - m) {
                    return false;
                }
                if (y <= mid) {
                    return true;
                }
                double half = (w * 0.38 - m) * (1 - (y - mid) / (h * 0.4 - m));
                return std::fabs(x - w / 2) <= half;
            };
        };
        c.fill(shield(0), l.dark);
        c.fill(shield(s * 0.06), vertical(l.light, l.main, 0, h));
        c.fill(polygon(w / 2, h * 0.42, s * 0.2, l.corners, l.star, l.turn), l.accent);
        number(c, id, w / 2, h * 0.7, cell, white);
    } else if (type == "emotes") {
        const Colour face = mix(hsv(50, 0.75, 1.0), l.main, 0.3);
        c.fill(circle(w / 2, h / 2, s * 0.46), l.dark);
        c.fill(circle(w / 2, h / 2, s * 0.41), radial(hsv(55, 0.3, 1.0), face, w * 0.4, h * 0.35, s * 0.55));
        c.fill(ellipse(w * 0.36, h * 0.4, s * 0.05, s * 0.08), l.dark);
        c.fill(ellipse(w * 0.64, h * 0.4, s * 0.05, s * 0.08), l.dark);
        const double mood = (id % 3) - 1.0; // smile, flat, frown
        c.fill(
            [&](double x, double y) {
                double u = (x - w / 2) / (s * 0.22);
                double curve = h * 0.66 + mood * -s * 0.08 * (1 - u * u);
                return std::fabs(u) <= 1 && std::fabs(y - curve) <= s * 0.035;
            },
            l.dark);
    } else { // bannieres
        c.fill(roundRect(0, 0, w, h, s * 0.12), vertical(l.main, l.dark, 0, h));
        for (int i = 0; i < 5; ++i) {
            c.fill(polygon(w * (0.1 + i * 0.2), h * 0.5, s * 0.22, l.corners, l.star, l.turn + i * 0.4),
                   Colour{l.light.r, l.light.g, l.light.b, 0.25});
        }
        emblem(c, l, h * 0.55, h / 2, s * 0.36);
        number(c, id, w * 0.62, h / 2, cell * 2, white);
    }
}

struct Size {
    const char* type;
    int width;
    int height;
};

// Low-density sizes; high density doubles them. Card backgrounds have the card art's proportions (420 x 700).
constexpr Size kSizes[] = {
    {"cards_bg", 150, 250}, {"shibi", 96, 96},     {"shibi_bg", 96, 96},       {"capacites", 48, 48},
    {"aggregats", 64, 64},  {"boosters", 73, 115}, {"boosters/big", 150, 236}, {"trophees", 64, 64},
    {"ligues", 64, 64},     {"avatars", 80, 80},   {"emotes", 64, 64},         {"bannieres", 288, 96},
};

void appendChunk(std::string& out, const char* type, const std::string& data) {
    auto be32 = [&out](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            out.push_back(static_cast<char>((v >> shift) & 0xFF));
        }
    };
    be32(static_cast<std::uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    be32(static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

} // namespace

const std::vector<std::string>& PictureMaker::types() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& s : kSizes) {
            out.emplace_back(s.type);
        }
        return out;
    }();
    return names;
}

bool PictureMaker::knows(std::string_view type) {
    return std::any_of(std::begin(kSizes), std::end(kSizes), [type](const Size& s) { return type == s.type; });
}

std::optional<PictureMaker::Image> PictureMaker::draw(std::string_view type, std::int64_t id, bool highDensity) {
    const auto* size =
        std::find_if(std::begin(kSizes), std::end(kSizes), [type](const Size& s) { return type == s.type; });
    if (size == std::end(kSizes) || id < 1 || id > 999999999) {
        return std::nullopt;
    }
    const int scale = highDensity ? 2 : 1;
    Canvas canvas(size->width * scale, size->height * scale);
    drawType(canvas, type, id, lookOf(type, id));
    Image image{canvas.w, canvas.h, {}};
    image.pixels.reserve(canvas.px.size());
    auto channel = [](double v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    for (const Colour& c : canvas.px) {
        image.pixels.push_back(channel(c.a) << 24 | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b));
    }
    return image;
}

std::string PictureMaker::encodePng(const Image& image) {
    std::string raw;
    raw.reserve(static_cast<std::size_t>(image.height) * (image.width * 4 + 1));
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0); // no filter
        for (int x = 0; x < image.width; ++x) {
            std::uint32_t p = image.pixels[static_cast<std::size_t>(y) * image.width + x];
            raw.push_back(static_cast<char>((p >> 16) & 0xFF));
            raw.push_back(static_cast<char>((p >> 8) & 0xFF));
            raw.push_back(static_cast<char>(p & 0xFF));
            raw.push_back(static_cast<char>((p >> 24) & 0xFF));
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 9);
    packed.resize(packedSize);

    std::string header;
    for (std::uint32_t v : {static_cast<std::uint32_t>(image.width), static_cast<std::uint32_t>(image.height)}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            header.push_back(static_cast<char>((v >> shift) & 0xFF));
        }
    }
    header += std::string("\x08\x06\x00\x00\x00", 5); // 8 bits, RGBA, deflate, no filter, no interlace
    std::string out("\x89PNG\r\n\x1a\n", 8);
    appendChunk(out, "IHDR", header);
    appendChunk(out, "IDAT", packed);
    appendChunk(out, "IEND", "");
    return out;
}

} // namespace standin
