#pragma once

#include "platform/geom/ColorTransform.h"
#include "platform/geom/Rectangle.h"

#include <cairo.h>

#include <cstdint>
#include <vector>

typedef struct _PangoLayoutLine PangoLayoutLine;

namespace platform {

// One laid-out line of text turned into glyph runs that draw without Pango: fonts, glyph positions,
// colours and underlines are resolved once, so drawing an unchanged line again costs only the glyph
// painting. Coordinates are relative to the line's start on its baseline (y grows downwards).
class ShapedLine {
public:
    struct Run {
        cairo_scaled_font_t* font = nullptr; // referenced while the line lives
        std::vector<cairo_glyph_t> glyphs;   // positions relative to the line
        std::uint32_t color = 0;             // RGB
        double alpha = 1;
        double x = 0;
        double width = 0;
        // Of the run's font, its rise included; zero for inline objects.
        double ascent = 0;
        double descent = 0;
        bool underline = false;
        double underlineTop = 0; // below the baseline
        double underlineThickness = 0;
        // The data number of an inline object's placeholder, or -1 for text.
        int object = -1;
        int startByte = 0; // in the layout's text
        int endByte = 0;
    };

    ShapedLine() = default;
    explicit ShapedLine(PangoLayoutLine* line);
    ShapedLine(ShapedLine&& other) noexcept;
    ShapedLine& operator=(ShapedLine&& other) noexcept;
    ShapedLine(const ShapedLine&) = delete;
    ShapedLine& operator=(const ShapedLine&) = delete;
    ~ShapedLine();

    const std::vector<Run>& runs() const { return runs_; }
    // The advance of the whole line.
    double width() const { return width_; }
    // Largest ascent and descent of the line's text runs; false when it has none.
    bool hasText() const { return hasText_; }
    double textAscent() const { return textAscent_; }
    double textDescent() const { return textDescent_; }
    // Painted area of the glyphs.
    const Rectangle& inkBounds() const { return ink_; }

    void draw(cairo_t* cr, double x, double baseline, const ColorTransform& ct) const;

    struct Span {
        double left;
        double right;
    };
    // Where the bytes [fromByte, toByte) of a layout's line lie on it, from its start (only the line's
    // own bytes count).
    static std::vector<Span> spans(PangoLayoutLine* line, int fromByte, int toByte);
    static double spanWidth(PangoLayoutLine* line, int fromByte, int toByte);

private:
    void release();

    std::vector<Run> runs_;
    double width_ = 0;
    bool hasText_ = false;
    double textAscent_ = 0;
    double textDescent_ = 0;
    Rectangle ink_;
};

} // namespace platform
