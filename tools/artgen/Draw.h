#pragma once

// The small drawing language the art generator writes the art in: builders for drawing commands,
// children and symbols that produce the JSON of docs/art.md.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace artgen {

using json = nlohmann::json;

std::string hex(std::uint32_t rgb);
// A number as path data writes it: at most two decimals.
std::string n(double v);

// Drawing commands of one shape.
class G {
public:
    G& fill(std::uint32_t rgb, double alpha = 1);
    // A vertical gradient over [y, y + h] (top colour first).
    G& vgrad(std::uint32_t top, std::uint32_t bottom, double y, double h, double alphaTop = 1, double alphaBottom = 1);
    G& hgrad(std::uint32_t left, std::uint32_t right, double x, double w, double alphaLeft = 1, double alphaRight = 1);
    // A gradient with stops {colour, alpha, ratio 0..255} over a box (rotation in degrees).
    G& gradient(const char* type, std::initializer_list<std::tuple<std::uint32_t, double, double>> stops, double w,
                double h, double rotation = 0, double x = 0, double y = 0);
    // A radial glow centred on (cx, cy) of radius r.
    G& radial(std::uint32_t inner, double alphaInner, std::uint32_t outer, double alphaOuter, double cx, double cy,
              double r, double innerRatio = 0);
    G& end();
    // Lines that keep their width when the art is stretched.
    G& line(double thickness, std::uint32_t rgb, double alpha = 1, bool keepWidth = true);
    G& noLine();
    G& rect(double x, double y, double w, double h);
    G& rrect(double x, double y, double w, double h, double r);
    G& circle(double x, double y, double r);
    G& ellipse(double x, double y, double w, double h);
    G& move(double x, double y);
    G& to(double x, double y);
    G& curve(double cx, double cy, double x, double y);
    G& cubic(double c1x, double c1y, double c2x, double c2y, double x, double y);
    G& path(const std::string& svg);
    // A closed polygon.
    G& poly(std::initializer_list<std::pair<double, double>> points);
    G& poly(const std::vector<std::pair<double, double>>& points);
    // A star of n points.
    G& star(double cx, double cy, int points, double outer, double inner, double rotationDeg = -90);
    // A ring (donut) as one even-odd fill.
    G& ring(double cx, double cy, double outer, double inner);
    G& append(const G& other);

    const json& commands() const { return c_; }

private:
    json c_ = json::array();
};

// The look of a text field.
struct TextStyle {
    std::string font = "Trebuchet MS";
    double size = 24;
    std::uint32_t color = 0xFFFFFF;
    bool bold = false;
    std::string align = "center";
    // A dark rim round the letters (0: none) and a drop shadow, the look of game captions.
    std::uint32_t outline = 0;
    double outlineWidth = 0;
    double shadow = 0;
    double leading = 0;
    bool multiline = false;
};

// Filters.
json glow(std::uint32_t rgb, double alpha, double blur, double strength, bool inner = false);
json shadow(double distance, double alpha = 0.5, double blur = 4, std::uint32_t rgb = 0, double angle = 90);

// Children.
struct At {
    double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
};
json shape(const G& g, const std::string& name = "");
json text(const std::string& name, const TextStyle& style, double x, double y, double w, double h,
          const std::string& sample, bool input = false);
json symbolRef(const std::string& reference, const std::string& name = "");
json bitmap(const std::string& path, const std::string& name = "");
json clipChild(const json& body, const std::string& name = "");
// Placement of a child on all its frames.
json& place(json& child, double x, double y, double scaleX = 1, double scaleY = 1, double rotation = 0);
json placed(json child, double x, double y, double scaleX = 1, double scaleY = 1, double rotation = 0);
json& onFrames(json& child, int first, int last);
json& withFilters(json& child, std::initializer_list<json> filters);
json& hidden(json& child);

// A symbol body.
class Sym {
public:
    Sym() = default;
    // A catalogue symbol has the size it is drawn at.
    Sym(double w, double h);
    Sym& frames(int n);
    Sym& label(const std::string& name, int frame);
    Sym& stopAll();
    Sym& stop(int frame);
    Sym& draw(const G& g);
    Sym& add(json child);
    Sym& note(const std::string& text);
    const json& body() const { return j_; }

private:
    json j_ = json::object();
};

// Keyframes of a child: {frame, x, y, scaleX, scaleY, rotation, alpha, tween}.
struct Key {
    int frame;
    double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
    bool tween = false;
};
json& keys(json& child, std::initializer_list<Key> list);
json& keys(json& child, const std::vector<Key>& list);

} // namespace artgen
