/*
 * Draws, measures and hit-tests a line from its shaped glyphs, in coordinates where the baseline
 * is y = 0 and the ascent reaches up to -ascent_.
 */
#include "platform/text/TextLine.h"

namespace platform {

void TextLine::renderContent(cairo_t* cr, const ColorTransform& ct) const {
    shaped_.draw(cr, 0, 0, ct);
}

Rectangle TextLine::contentBounds(bool) const {
    Rectangle logical{0, -ascent_, shaped_.width(), ascent_ + descent_};
    if (logical.width <= 0) {
        return shaped_.inkBounds();
    }
    return logical.united(shaped_.inkBounds());
}

bool TextLine::hitTestContent(double x, double y) const {
    return Rectangle{0, -ascent_, shaped_.width(), ascent_ + descent_}.contains(x, y);
}

} // namespace platform
