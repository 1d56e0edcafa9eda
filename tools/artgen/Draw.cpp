/*
 * Turns chained calls into the JSON that describes the art. G gathers drawing commands in order,
 * and they reach a symbol either through shape(), as a child of its own, or through Sym::draw(),
 * as the symbol's own graphics. The child helpers return plain JSON objects, which place(),
 * onFrames(), withFilters() and keys() change in place before Sym::add() stores a copy.
 * Sym::body() then gives the finished symbol, ready to be embedded by clipChild() or kept under a
 * name for symbolRef(). Optional entries are mostly written only when they differ from their
 * default, which keeps the output short.
 */
#include "Draw.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace artgen {

namespace {
// Coordinates are written with at most two decimals, so the files stay small and stable.
double r2(double v) {
    // A small negative such as -0.004 rounds to -0.0, which compares equal to 0 and is replaced by
    // a plain 0 on the next line.
    double r = std::round(v * 100) / 100;
    return r == 0 ? 0 : r; // no "-0"
}
} // namespace

std::string n(double v) {
    char s[32];
    // %g drops trailing zeros (12.50 gives "12.5") and keeps six significant digits, so both
    // decimals survive up to 9999.99. poly() formats its points the same way.
    std::snprintf(s, sizeof s, "%g", r2(v));
    return s;
}

std::string hex(std::uint32_t rgb) {
    char s[8];
    // The mask keeps the number to six digits, so the text with its "#" and closing null exactly
    // fills the eight bytes.
    std::snprintf(s, sizeof s, "#%06X", rgb & 0xFFFFFF);
    return s;
}

G& G::fill(std::uint32_t rgb, double alpha) {
    // An opaque fill leaves its alpha out; 1 and anything above it give the same command.
    if (alpha >= 1) {
        c_.push_back({"fill", hex(rgb)});
    } else {
        c_.push_back({"fill", hex(rgb), r2(alpha)});
    }
    return *this;
}

G& G::gradient(const char* type, std::initializer_list<std::tuple<std::uint32_t, double, double>> stops, double w,
               double h, double rotation, double x, double y) {
    // The stops are split into three parallel arrays, so entry i of each describes the same stop.
    json colors = json::array(), alphas = json::array(), ratios = json::array();
    for (const auto& [c, a, r] : stops) {
        colors.push_back(hex(c));
        alphas.push_back(r2(a));
        ratios.push_back(r2(r));
    }
    c_.push_back({"gradientFill", type, colors, alphas, ratios, {r2(w), r2(h), r2(rotation), r2(x), r2(y)}});
    return *this;
}

G& G::vgrad(std::uint32_t top, std::uint32_t bottom, double y, double h, double alphaTop, double alphaBottom) {
    // The box is a square of side h, so turning it by 90 degrees leaves it covering y to y + h.
    // Its x can stay 0 because the colour changes only with y.
    return gradient("linear", {{top, alphaTop, 0}, {bottom, alphaBottom, 255}}, h, h, 90, 0, y);
}

G& G::hgrad(std::uint32_t left, std::uint32_t right, double x, double w, double alphaLeft, double alphaRight) {
    return gradient("linear", {{left, alphaLeft, 0}, {right, alphaRight, 255}}, w, w, 0, x, 0);
}

G& G::radial(std::uint32_t inner, double alphaInner, std::uint32_t outer, double alphaOuter, double cx, double cy,
             double r, double innerRatio) {
    // The box is given by its corner and full size: a radius of 60 about (0, 0) becomes a 120
    // square starting at (-60, -60).
    return gradient("radial", {{inner, alphaInner, innerRatio}, {outer, alphaOuter, 255}}, 2 * r, 2 * r, 0, cx - r,
                    cy - r);
}

G& G::end() {
    c_.push_back({"endFill"});
    return *this;
}

G& G::line(double thickness, std::uint32_t rgb, double alpha, bool keepWidth) {
    json cmd = {"lineStyle", r2(thickness), hex(rgb), r2(alpha)};
    if (keepWidth) {
        // The doubled braces make an object, {"scaleMode": "none"}, appended as the last item of
        // the command.
        cmd.push_back({{"scaleMode", "none"}});
    }
    c_.push_back(cmd);
    return *this;
}

G& G::noLine() {
    // A lineStyle without arguments ends the current line; without it the shapes that follow would
    // keep the earlier outline.
    c_.push_back({"lineStyle"});
    return *this;
}

G& G::rect(double x, double y, double w, double h) {
    c_.push_back({"rect", r2(x), r2(y), r2(w), r2(h)});
    return *this;
}

G& G::rrect(double x, double y, double w, double h, double r) {
    // Callers give the corner radius, but the command holds the corner's full width: r = 30 is
    // written as 60.
    c_.push_back({"roundRect", r2(x), r2(y), r2(w), r2(h), r2(2 * r)});
    return *this;
}

G& G::circle(double x, double y, double r) {
    c_.push_back({"circle", r2(x), r2(y), r2(r)});
    return *this;
}

G& G::ellipse(double x, double y, double w, double h) {
    c_.push_back({"ellipse", r2(x), r2(y), r2(w), r2(h)});
    return *this;
}

G& G::move(double x, double y) {
    c_.push_back({"moveTo", r2(x), r2(y)});
    return *this;
}

G& G::to(double x, double y) {
    c_.push_back({"lineTo", r2(x), r2(y)});
    return *this;
}

G& G::curve(double cx, double cy, double x, double y) {
    c_.push_back({"curveTo", r2(cx), r2(cy), r2(x), r2(y)});
    return *this;
}

G& G::cubic(double c1x, double c1y, double c2x, double c2y, double x, double y) {
    c_.push_back({"cubicTo", r2(c1x), r2(c1y), r2(c2x), r2(c2y), r2(x), r2(y)});
    return *this;
}

G& G::path(const std::string& svg) {
    // The string goes out as it is, so callers round their own numbers, for instance with n().
    c_.push_back({"path", svg});
    return *this;
}

G& G::poly(const std::vector<std::pair<double, double>>& points) {
    // Without this return an empty list would give a path made of "Z" alone. Otherwise {15, 1},
    // {29, 15} becomes "M15 1 L29 15 Z".
    if (points.empty()) {
        return *this;
    }
    std::string s;
    char buf[64];
    for (std::size_t i = 0; i < points.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%s%g %g ", i == 0 ? "M" : "L", r2(points[i].first), r2(points[i].second));
        s += buf;
    }
    s += "Z";
    return path(s);
}

G& G::poly(std::initializer_list<std::pair<double, double>> points) {
    // Building the vector explicitly selects the other overload; passing the list on would call
    // this one again.
    return poly(std::vector<std::pair<double, double>>(points));
}

G& G::star(double cx, double cy, int points, double outer, double inner, double rotationDeg) {
    std::vector<std::pair<double, double>> p;
    // Tips and notches alternate, so five points give ten corners 36 degrees apart. With the
    // default rotation of -90 the first tip is straight above the centre, as y grows downwards.
    // Zero points add nothing, since poly() ignores an empty list.
    for (int i = 0; i < 2 * points; ++i) {
        double a = (rotationDeg + 180.0 * i / points) * std::numbers::pi / 180.0;
        double r = i % 2 == 0 ? outer : inner;
        p.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return poly(p);
}

// Sets no fill of its own: open one before the call and end it after, so that both circles belong
// to the same fill.
G& G::ring(double cx, double cy, double outer, double inner) {
    // Even-odd: the inner circle cuts the hole.
    circle(cx, cy, outer);
    return circle(cx, cy, inner);
}

G& G::append(const G& other) {
    // Fill and line settings come along with the copied commands and stay in force for what is
    // added next. The other builder must not be this one, as the array grows while it is read.
    for (const auto& c : other.c_) {
        c_.push_back(c);
    }
    return *this;
}

json glow(std::uint32_t rgb, double alpha, double blur, double strength, bool inner) {
    json f = {{"type", "glow"},    {"color", hex(rgb)},        {"alpha", r2(alpha)}, {"blurX", r2(blur)},
              {"blurY", r2(blur)}, {"strength", r2(strength)}, {"quality", 2}};
    if (inner) {
        f["inner"] = true;
    }
    return f;
}

json shadow(double distance, double alpha, double blur, std::uint32_t rgb, double angle) {
    return {{"type", "dropShadow"}, {"distance", r2(distance)}, {"angle", r2(angle)}, {"color", hex(rgb)},
            {"alpha", r2(alpha)},   {"blurX", r2(blur)},        {"blurY", r2(blur)},  {"quality", 2}};
}

json shape(const G& g, const std::string& name) {
    json c = json::object();
    if (!name.empty()) {
        c["name"] = name;
    }
    c["shape"] = g.commands();
    return c;
}

json text(const std::string& name, const TextStyle& s, double x, double y, double w, double h,
          const std::string& sample, bool input) {
    json t = {{"text", sample},   {"font", s.font}, {"size", r2(s.size)}, {"color", hex(s.color)},
              {"align", s.align}, {"width", r2(w)}, {"height", r2(h)}};
    if (s.bold) {
        t["bold"] = true;
    }
    if (s.leading != 0) {
        t["leading"] = r2(s.leading);
    }
    if (s.multiline) {
        t["multiline"] = true;
        t["wordWrap"] = true;
    }
    if (input) {
        t["input"] = true;
    }
    json c = {{"name", name}, {"text", t}};
    place(c, x, y);
    json filters = json::array();
    if (s.outlineWidth > 0) {
        // A narrow glow of strength 8 hardens into a rim. It goes before the shadow, so the shadow
        // is cast by the outlined letters. An outline of 3 and a shadow of 2 give a glow blurred
        // by 3, then a shadow at distance 2, also blurred by 3.
        filters.push_back(glow(s.outline, 1, s.outlineWidth, 8));
    }
    if (s.shadow > 0) {
        filters.push_back(shadow(s.shadow, 0.45, s.shadow * 1.5));
    }
    if (!filters.empty()) {
        c["filters"] = filters;
    }
    return c;
}

json symbolRef(const std::string& reference, const std::string& name) {
    json c = json::object();
    if (!name.empty()) {
        c["name"] = name;
    }
    c["symbol"] = reference;
    return c;
}

json bitmap(const std::string& path, const std::string& name) {
    json c = json::object();
    if (!name.empty()) {
        c["name"] = name;
    }
    c["bitmap"] = path;
    c["smoothing"] = true;
    return c;
}

json clipChild(const json& body, const std::string& name) {
    json c = json::object();
    if (!name.empty()) {
        c["name"] = name;
    }
    // The whole body is copied into the child, so later changes to the Sym do not show here;
    // symbolRef() stores only a name.
    c["clip"] = body;
    return c;
}

json& place(json& c, double x, double y, double scaleX, double scaleY, double rotation) {
    // A zero position is left out of the JSON, so any earlier x and y must go first or moving a
    // child back to 0 would have no effect.
    c.erase("x");
    c.erase("y");
    if (x != 0) {
        c["x"] = r2(x);
    }
    if (y != 0) {
        c["y"] = r2(y);
    }
    if (scaleX != 1) {
        // Scales keep four decimals because they multiply whole sizes: a step of 0.01 on a width
        // of 700 would already be 7 units.
        c["scaleX"] = std::round(scaleX * 10000) / 10000;
    }
    if (scaleY != 1) {
        c["scaleY"] = std::round(scaleY * 10000) / 10000;
    }
    if (rotation != 0) {
        c["rotation"] = r2(rotation);
    }
    return c;
}

// Works on its own copy, so it accepts temporaries and leaves the caller's child as it was, unlike
// place().
json placed(json c, double x, double y, double scaleX, double scaleY, double rotation) {
    place(c, x, y, scaleX, scaleY, rotation);
    return c;
}

json& onFrames(json& c, int first, int last) {
    c["frames"] = {first, last};
    return c;
}

json& withFilters(json& c, std::initializer_list<json> filters) {
    // New filters go after the ones already there, such as the outline and shadow from text().
    json list = c.contains("filters") ? c["filters"] : json::array();
    for (const auto& f : filters) {
        list.push_back(f);
    }
    c["filters"] = list;
    return c;
}

json& hidden(json& c) {
    c["visible"] = false;
    return c;
}

Sym::Sym(double w, double h) {
    j_["size"] = {r2(w), r2(h)};
}

Sym& Sym::frames(int n) {
    // Frames count from 1, as the labels, stops and keys do.
    j_["frames"] = n;
    return *this;
}

Sym& Sym::label(const std::string& name, int frame) {
    if (!j_.contains("labels")) {
        j_["labels"] = json::array();
    }
    j_["labels"].push_back({name, frame});
    return *this;
}

Sym& Sym::stopAll() {
    j_["stops"] = "all";
    return *this;
}

Sym& Sym::stop(int frame) {
    // stop() collects a list while stopAll() stores the string "all" under the same key, so use
    // one or the other on a symbol: push_back() on a string throws.
    if (!j_.contains("stops")) {
        j_["stops"] = json::array();
    }
    j_["stops"].push_back(frame);
    return *this;
}

Sym& Sym::draw(const G& g) {
    if (!j_.contains("graphics")) {
        j_["graphics"] = json::array();
    }
    // Commands are added to those of earlier calls, so a drawing can be built in a loop, like the
    // eight dots of the loading wheel.
    for (const auto& c : g.commands()) {
        j_["graphics"].push_back(c);
    }
    return *this;
}

Sym& Sym::add(json child) {
    if (!j_.contains("children")) {
        j_["children"] = json::array();
    }
    j_["children"].push_back(std::move(child));
    return *this;
}

Sym& Sym::note(const std::string& t) {
    j_["note"] = t;
    return *this;
}

static json keyJson(const Key& k, const Key* before) {
    json j = {{"frame", k.frame}};
    auto put = [&](const char* name, double v, double def, double prev) {
        // The first key is compared with the defaults, each later one with the key before it. In
        // the loading wheel the first key writes x, y and its tween, and the second only its frame
        // and a rotation of 345.
        if (before != nullptr ? v != prev : v != def) {
            j[name] = std::round(v * 1000) / 1000;
        }
    };
    put("x", k.x, 0, before ? before->x : 0);
    put("y", k.y, 0, before ? before->y : 0);
    put("scaleX", k.scaleX, 1, before ? before->scaleX : 1);
    put("scaleY", k.scaleY, 1, before ? before->scaleY : 1);
    put("rotation", k.rotation, 0, before ? before->rotation : 0);
    put("alpha", k.alpha, 1, before ? before->alpha : 1);
    if (k.tween) {
        j["tween"] = true;
    }
    return j;
}

json& keys(json& c, const std::vector<Key>& list) {
    // The keys now hold the placement, so the fixed values are removed. Whatever place() set
    // before is lost; positions belong in the keys.
    for (const char* k : {"x", "y", "scaleX", "scaleY", "rotation", "alpha", "visible", "color"}) {
        c.erase(k);
    }
    json out = json::array();
    const Key* before = nullptr;
    for (const auto& k : list) {
        out.push_back(keyJson(k, before));
        // This points into the caller's list, which stays unchanged during the loop. Keys are
        // written in the order given, without sorting, so list them by rising frame.
        before = &k;
    }
    c["keys"] = out;
    return c;
}

json& keys(json& c, std::initializer_list<Key> list) {
    return keys(c, std::vector<Key>(list));
}

} // namespace artgen
