#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// The small rasteriser of the server's pictures: shapes are signed distance functions (negative inside, in
// drawing units), so one evaluation a pixel gives anti-aliased edges, and the distance's gradient gives the
// bulge, the light, the rim light and the outline of a shaded, flat-coloured look. No graphics library.
namespace standin::picture {

struct Colour {
    double r = 0, g = 0, b = 0, a = 1;
};

Colour hsv(double h, double s, double v, double a = 1);
Colour mix(const Colour& p, const Colour& q, double t);
// The colour darker (f < 1) or lighter (f > 1), its alpha kept.
Colour scaled(const Colour& c, double f);
Colour withAlpha(const Colour& c, double a);

struct Point {
    double x = 0, y = 0;
};

struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// A shape in drawing units: its signed distance and a box that holds it.
struct Shape {
    std::function<double(double x, double y)> distance;
    Box box;
};

Shape circle(double cx, double cy, double r);
Shape ellipse(double cx, double cy, double rx, double ry);
// A box of half sizes hw, hh, its corners rounded by r, turned by `turn` radians about its centre.
Shape roundBox(double cx, double cy, double hw, double hh, double r, double turn = 0);
// A stroke from a to b whose radius goes from ra to rb.
Shape capsule(Point a, Point b, double ra, double rb);
// A quadratic curve through a, bent towards c, ending at b, its radius going from ra to rb.
Shape curve(Point a, Point c, Point b, double ra, double rb);
// A polygon by its corners, rounded by r.
Shape polygon(std::vector<Point> corners, double r = 0);
// A star (or, with inner == 1, a regular polygon) of n points, rounded by r.
Shape star(double cx, double cy, double outer, double inner, int n, double turn, double r = 0);

// Smooth union (k: the width of the blend), cut and intersection.
Shape unite(const Shape& a, const Shape& b, double k = 0);
Shape cut(const Shape& a, const Shape& b);
Shape intersect(const Shape& a, const Shape& b);
// The shape mirrored about the vertical line x = axis.
Shape mirrored(const Shape& s, double axis);

// How a shape takes the light.
struct Material {
    Colour base;
    double bulge = 1;     // 0 flat, 1 round as a pebble
    double gloss = 0.2;   // the sharp highlight
    double outline = 0.9; // the dark outline's width in units, 0 none
    double rim = 1;       // how much of the scene's rim light it catches
};

// A picture being drawn: drawing units map to pixels by one scale and offset (view), so a drawing is the same at
// both densities. The light comes from the top left; the rim light from behind on the right.
class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return w_; }
    int height() const { return h_; }

    // Units (x, y) fall on pixel (ox + k x, oy + k y).
    void view(double ox, double oy, double k);
    double scale() const { return k_; }
    void setRimColour(const Colour& c) { rim_ = c; }

    // A shaded, outlined shape.
    void paint(const Shape& s, const Material& m);
    // A flat shape, anti-aliased.
    void flat(const Shape& s, const Colour& c);
    // A shape filled by a colour that depends on the place (in units).
    void fill(const Shape& s, const std::function<Colour(double x, double y)>& paint);
    // A soft shape: its edge blurred over `blur` units (shadows, glows).
    void soft(const Shape& s, const Colour& c, double blur);

    // Keeps only what lies inside the shape (in units), its edge anti-aliased.
    void mask(const Shape& s);

    // Straight 0xAARRGGBB pixels, row after row.
    std::vector<std::uint32_t> pixels() const;

private:
    template <typename Pixel> void each(const Shape& s, double margin, const Pixel& pixel);
    void blend(int x, int y, const Colour& c, double coverage);

    int w_, h_;
    double ox_ = 0, oy_ = 0, k_ = 1;
    Colour rim_{1, 1, 1, 1};
    std::vector<Colour> px_;
};

} // namespace standin::picture
