#pragma once

#include "platform/display/BitmapData.h"
#include "platform/display/BitmapFilter.h"
#include "platform/display/BlendMode.h"
#include "platform/display/Graphics.h"
#include "platform/geom/ColorTransform.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace platform {

struct ClipModel;

// One recorded Graphics call, replayed on every instance.
struct GraphicsCommand {
    struct BeginFill {
        std::uint32_t color = 0;
        double alpha = 1;
    };
    struct BeginGradientFill {
        GradientStyle gradient;
    };
    struct BeginBitmapFill {
        std::shared_ptr<BitmapData> bitmap;
        Matrix matrix;
        bool repeat = true;
        bool smooth = false;
    };
    struct EndFill {};
    struct LineStyle {
        double thickness = std::numeric_limits<double>::quiet_NaN();
        std::uint32_t color = 0;
        double alpha = 1;
        bool pixelHinting = false;
        LineScaleMode scaleMode = LineScaleMode::Normal;
        CapsStyle caps = CapsStyle::Round;
        JointStyle joints = JointStyle::Round;
        double miterLimit = 3;
    };
    struct LineGradientStyle {
        GradientStyle gradient;
    };
    struct MoveTo {
        double x = 0, y = 0;
    };
    struct LineTo {
        double x = 0, y = 0;
    };
    struct CurveTo {
        double controlX = 0, controlY = 0, anchorX = 0, anchorY = 0;
    };
    struct CubicCurveTo {
        double control1X = 0, control1Y = 0, control2X = 0, control2Y = 0, anchorX = 0, anchorY = 0;
    };
    struct DrawRect {
        double x = 0, y = 0, width = 0, height = 0;
    };
    struct DrawRoundRect {
        double x = 0, y = 0, width = 0, height = 0, ellipseWidth = 0;
        double ellipseHeight = std::numeric_limits<double>::quiet_NaN();
    };
    struct DrawCircle {
        double x = 0, y = 0, radius = 0;
    };
    struct DrawEllipse {
        double x = 0, y = 0, width = 0, height = 0;
    };

    std::variant<BeginFill, BeginGradientFill, BeginBitmapFill, EndFill, LineStyle, LineGradientStyle, MoveTo, LineTo,
                 CurveTo, CubicCurveTo, DrawRect, DrawRoundRect, DrawCircle, DrawEllipse>
        op;

    static void replay(const std::vector<GraphicsCommand>& commands, Graphics& graphics);
};

// A text field of the art. The text layer turns it into a field through the factory hook of
// MovieClip; the display layer only carries it.
struct TextModel {
    std::string text;
    bool html = false;
    // The format of the whole text.
    std::string font;
    double size = 12;
    std::uint32_t color = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::string align = "left"; // "left", "center", "right", "justify"
    double leading = 0;
    double letterSpacing = 0;
    // The field.
    double width = 100;
    double height = 100;
    bool input = false; // an input field rather than a dynamic one
    bool multiline = false;
    bool wordWrap = false;
    bool embedFonts = false;
    bool selectable = false;
    bool password = false;
    int maxChars = 0;
};

// Where and how a timeline child shows on one keyframe. With `tween` the values move evenly towards
// the next keyframe's.
struct ClipKeyframe {
    int frame = 1;
    double x = 0, y = 0;
    double scaleX = 1, scaleY = 1;
    double rotation = 0; // degrees
    double alpha = 1;
    ColorTransform colorTransform;
    bool visible = true;
    bool tween = false;
};

// A child that the timeline shows from `firstFrame` to `lastFrame` (inclusive). Its instance lives
// while the playhead stays within those frames; leaving them removes it, coming back makes a new one.
struct ClipChild {
    struct ShapeContent {
        std::vector<GraphicsCommand> graphics;
    };
    struct BitmapContent {
        std::shared_ptr<BitmapData> bitmap; // shared by every instance
        bool smoothing = false;
    };
    using Content = std::variant<ShapeContent, TextModel, BitmapContent, std::shared_ptr<const ClipModel>>;

    std::string name;
    Content content;
    int firstFrame = 1;
    int lastFrame = std::numeric_limits<int>::max();
    // In frame order; none: the child stands at the origin unchanged.
    std::vector<ClipKeyframe> keyframes;
    std::vector<std::shared_ptr<BitmapFilter>> filters; // copied into each instance
    BlendMode blendMode = BlendMode::Normal;
    bool cacheAsBitmap = false;
};

struct FrameLabel {
    std::string name;
    int frame = 1;
};

// The description of an animated symbol: its frames with labels, the frames whose own action is to
// stop, its drawing and its children in stacking order (the first lowest).
struct ClipModel {
    int totalFrames = 1;
    std::vector<FrameLabel> labels; // in frame order
    std::vector<int> stopFrames;
    std::vector<GraphicsCommand> graphics;
    std::vector<ClipChild> children;
};

} // namespace platform
