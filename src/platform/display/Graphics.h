#pragma once

#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

typedef struct _cairo cairo_t;

namespace platform {

class BitmapData;
class DisplayObject;
struct RenderCache;

enum class GradientType { Linear, Radial };
enum class SpreadMethod { Pad, Reflect, Repeat };
enum class CapsStyle { None, Round, Square };
enum class JointStyle { Round, Bevel, Miter };
enum class LineScaleMode { Normal, None, Horizontal, Vertical };

struct GradientStyle {
    GradientType type = GradientType::Linear;
    std::vector<std::uint32_t> colors;
    std::vector<double> alphas;
    std::vector<double> ratios; // 0..255
    Matrix matrix;
    SpreadMethod spread = SpreadMethod::Pad;
    double focalPointRatio = 0;

    bool operator==(const GradientStyle&) const = default;
};

// The vector drawing surface of a Shape or Sprite: it records fills, lines and paths, and draws,
// measures and hit-tests them. Fills use the even-odd rule and close their open paths; lines drawn
// while a fill is open are painted over that fill. A fill of alpha 0 still hits.
class Graphics {
public:
    explicit Graphics(DisplayObject* owner = nullptr);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    void clear();
    // Between these two the owner hears of a change only if the drawing that results differs from the
    // one before, so painting the same thing again damages nothing. They may nest.
    void beginRedraw();
    void endRedraw();
    void beginFill(std::uint32_t color, double alpha = 1);
    void beginGradientFill(GradientType type, std::vector<std::uint32_t> colors, std::vector<double> alphas,
                           std::vector<double> ratios, const Matrix& matrix = {},
                           SpreadMethod spread = SpreadMethod::Pad, double focalPointRatio = 0);
    void beginBitmapFill(std::shared_ptr<BitmapData> bitmap, const Matrix& matrix = {}, bool repeat = true,
                         bool smooth = false);
    void endFill();
    // A NaN thickness ends lines; 0 is a hairline of one device pixel.
    void lineStyle(double thickness = std::numeric_limits<double>::quiet_NaN(), std::uint32_t color = 0,
                   double alpha = 1, bool pixelHinting = false, LineScaleMode scaleMode = LineScaleMode::Normal,
                   CapsStyle caps = CapsStyle::Round, JointStyle joints = JointStyle::Round, double miterLimit = 3);
    // Paints the current line with a gradient instead of its colour.
    void lineGradientStyle(GradientType type, std::vector<std::uint32_t> colors, std::vector<double> alphas,
                           std::vector<double> ratios, const Matrix& matrix = {},
                           SpreadMethod spread = SpreadMethod::Pad, double focalPointRatio = 0);

    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double controlX, double controlY, double anchorX, double anchorY);
    void cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double anchorX, double anchorY);
    void drawRect(double x, double y, double width, double height);
    // Corners are ellipses of ellipseWidth x ellipseHeight (NaN height: the same as the width).
    void drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                       double ellipseHeight = std::numeric_limits<double>::quiet_NaN());
    void drawCircle(double x, double y, double radius);
    void drawEllipse(double x, double y, double width, double height);

    bool empty() const;
    Rectangle bounds(bool withStrokes) const;
    bool hitTest(double x, double y) const;
    void render(cairo_t* cr, const ColorTransform& ct) const;

    // Moves with every change of the drawing; a redraw that ends in the same drawing moves it not.
    std::uint64_t version() const { return version_; }
    // Whether a fill paints a bitmap, whose pixels may change under the same drawing.
    bool paintsBitmap() const;
    // The widest line that keeps its width in device pixels (hairlines, unscaled lines), 0 without.
    double deviceLineWidth() const;
    // The renderer's pixels of this drawing, kept with it (see Renderer::drawContent).
    RenderCache* rasterCache() const { return raster_.get(); }
    void setRasterCache(std::unique_ptr<RenderCache> cache) const;
    void dropRasterCache() const;

private:
    struct PathOp {
        enum Kind { Move, Line, Quad, Cubic, Close } kind;
        double p[6];

        bool operator==(const PathOp&) const = default;
    };
    struct FillStyle {
        enum Kind { Solid, Gradient, Bitmap } kind = Solid;
        std::uint32_t color = 0;
        double alpha = 1;
        GradientStyle gradient;
        std::shared_ptr<BitmapData> bitmap;
        Matrix matrix;
        bool repeat = true;
        bool smooth = false;

        // A bitmap's pixels may have changed under the same pointer: such fills never compare equal.
        bool operator==(const FillStyle& o) const {
            return kind == o.kind && kind != Bitmap && color == o.color && alpha == o.alpha &&
                   (kind != Gradient || gradient == o.gradient) && matrix == o.matrix && repeat == o.repeat &&
                   smooth == o.smooth;
        }
    };
    struct LineStyle {
        double thickness = 1;
        std::uint32_t color = 0;
        double alpha = 1;
        LineScaleMode scaleMode = LineScaleMode::Normal;
        CapsStyle caps = CapsStyle::Round;
        JointStyle joints = JointStyle::Round;
        double miterLimit = 3;
        std::optional<GradientStyle> gradient;

        bool operator==(const LineStyle&) const = default;
    };
    struct Item {
        bool isFill = true;
        FillStyle fill;
        LineStyle line;
        std::vector<PathOp> path;

        bool operator==(const Item& o) const {
            return isFill == o.isFill && path == o.path && (isFill ? fill == o.fill : line == o.line);
        }
    };

    void changed();
    void push(PathOp op);
    void flushLine();
    void addPathTo(cairo_t* cr, const std::vector<PathOp>& path) const;
    const std::vector<Item>& items() const; // recorded items, with the open fill and line closed
    static void setFillSource(cairo_t* cr, const FillStyle& fill, const ColorTransform& ct);
    static void setGradientSource(cairo_t* cr, const GradientStyle& g, const ColorTransform& ct, double alpha);

    DisplayObject* owner_;
    std::vector<Item> items_;
    std::optional<FillStyle> fill_;
    std::vector<PathOp> fillPath_;
    std::optional<LineStyle> line_;
    std::vector<PathOp> linePath_;
    std::vector<Item> linesInFill_;
    double penX_ = 0, penY_ = 0;
    int redrawDepth_ = 0;
    std::vector<Item> beforeRedraw_;

    mutable bool finalValid_ = false;
    mutable std::vector<Item> final_;
    mutable std::optional<Rectangle> boundsCache_[2];
    std::uint64_t version_ = 1;
    mutable std::unique_ptr<RenderCache> raster_;
};

} // namespace platform
