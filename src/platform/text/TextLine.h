#pragma once

#include "platform/display/DisplayObjectContainer.h"
#include "platform/text/ShapedLine.h"

#include <cstdint>

namespace platform {

class TextBlock;

// One line made by a text block: a display object whose origin is the line's start on its roman
// baseline. The inline graphics of the line are its children, placed by their baselines. It keeps
// its glyph runs and draws without the block.
class TextLine : public DisplayObjectContainer {
public:
    // The first character of the line in its block's text, and the number of characters it holds
    // (a trailing line break included).
    int textBlockBeginIndex() const { return begin_; }
    int rawTextLength() const { return length_; }
    // The width given to createTextLine.
    double specifiedWidth() const { return specifiedWidth_; }
    // The advance of the line's content without trailing white space.
    double textWidth() const { return textWidth_; }
    // Of the line's fonts.
    double ascent() const { return ascent_; }
    double descent() const { return descent_; }
    double textHeight() const { return ascent_ + descent_; }
    // Of everything on the line, inline graphics included.
    double totalAscent() const { return totalAscent_; }
    double totalDescent() const { return totalDescent_; }
    double totalHeight() const { return totalAscent_ + totalDescent_; }
    bool hasGraphicElement() const { return hasGraphic_; }

    void renderContent(cairo_t* cr, const ColorTransform& ct) const override;
    Rectangle contentBounds(bool withStrokes) const override;
    bool hasContent() const override { return !shaped_.runs().empty(); }
    bool hitTestContent(double x, double y) const override;

private:
    friend class TextBlock;
    TextLine() = default;

    ShapedLine shaped_;
    std::uint64_t blockId_ = 0;
    int begin_ = 0;
    int length_ = 0;
    double specifiedWidth_ = 0;
    double textWidth_ = 0;
    double ascent_ = 0;
    double descent_ = 0;
    double totalAscent_ = 0;
    double totalDescent_ = 0;
    bool hasGraphic_ = false;
};

} // namespace platform
