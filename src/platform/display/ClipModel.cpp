/*
 * Plays a recorded list of drawing commands back onto a Graphics object. Each command holds one
 * variant alternative, and std::visit picks the lambda that passes its stored fields to the
 * matching Graphics call.
 */
#include "platform/display/ClipModel.h"

namespace platform {

namespace {
// Merges several lambdas into one callable by inheriting each one's call operator, so overload
// resolution picks the handler by the alternative's type. An alternative added to the variant
// without a handler here fails to compile.
template <class... Fs> struct Overloaded : Fs... { using Fs::operator()...; };
template <class... Fs> Overloaded(Fs...) -> Overloaded<Fs...>;
} // namespace

// Commands run strictly in list order, because a fill or line style governs the path calls that
// follow it. Nothing is cleared first, so an empty list leaves g untouched and a second replay
// issues the same calls again.
void GraphicsCommand::replay(const std::vector<GraphicsCommand>& commands, Graphics& g) {
    for (const auto& command : commands) {
        std::visit(
            Overloaded{
                [&](const BeginFill& c) { g.beginFill(c.color, c.alpha); },
                [&](const BeginGradientFill& c) {
                    const GradientStyle& s = c.gradient;
                    g.beginGradientFill(s.type, s.colors, s.alphas, s.ratios, s.matrix, s.spread, s.focalPointRatio);
                },
                [&](const BeginBitmapFill& c) { g.beginBitmapFill(c.bitmap, c.matrix, c.repeat, c.smooth); },
                [&](const EndFill&) { g.endFill(); },
                [&](const LineStyle& c) {
                    g.lineStyle(c.thickness, c.color, c.alpha, c.pixelHinting, c.scaleMode, c.caps, c.joints,
                                c.miterLimit);
                },
                [&](const LineGradientStyle& c) {
                    const GradientStyle& s = c.gradient;
                    g.lineGradientStyle(s.type, s.colors, s.alphas, s.ratios, s.matrix, s.spread, s.focalPointRatio);
                },
                [&](const MoveTo& c) { g.moveTo(c.x, c.y); },
                [&](const LineTo& c) { g.lineTo(c.x, c.y); },
                [&](const CurveTo& c) { g.curveTo(c.controlX, c.controlY, c.anchorX, c.anchorY); },
                [&](const CubicCurveTo& c) {
                    g.cubicCurveTo(c.control1X, c.control1Y, c.control2X, c.control2Y, c.anchorX, c.anchorY);
                },
                [&](const DrawRect& c) { g.drawRect(c.x, c.y, c.width, c.height); },
                [&](const DrawRoundRect& c) {
                    g.drawRoundRect(c.x, c.y, c.width, c.height, c.ellipseWidth, c.ellipseHeight);
                },
                [&](const DrawCircle& c) { g.drawCircle(c.x, c.y, c.radius); },
                [&](const DrawEllipse& c) { g.drawEllipse(c.x, c.y, c.width, c.height); },
            },
            command.op);
    }
}

} // namespace platform
