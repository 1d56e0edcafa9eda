/*
 * Paints a box from the element's style values in three steps: background, content, foreground.
 * The background step clears the element's graphics, so it has to run first or it would erase what
 * the others drew there.
 */
#include "ondrel/skins/base/BaseRootSkinRenderer.h"

#include "ondrel/core/UIElement.h"

#include <cmath>
#include <cstdint>

namespace ondrel {

namespace {
// Keeps the low 24 bits, so 0xFF336699 becomes 0x336699; NaN and infinity become black, as they
// have no integer value.
std::uint32_t colorOf(double value) {
    return std::isfinite(value) ? static_cast<std::uint32_t>(static_cast<std::int64_t>(value)) & 0xFFFFFFu : 0u;
}
double alphaOf(double value) {
    return std::isnan(value) ? 0.0 : value;
}
} // namespace

void BaseRootSkinRenderer::draw(UIElement& element, double measuredWidth, double measuredHeight) {
    drawBackground(element, measuredWidth, measuredHeight);
    drawContent(element, measuredWidth, measuredHeight);
    drawForeground(element, measuredWidth, measuredHeight);
}

void BaseRootSkinRenderer::drawBackground(UIElement& element, double w, double h) {
    std::uint32_t radius = element.cornerRadius();
    std::uint32_t background = colorOf(element.backgroundColor());
    double backgroundAlpha = alphaOf(element.backgroundAlpha());
    std::uint32_t border = colorOf(element.borderColor());
    double borderAlpha = alphaOf(element.borderAlpha());
    std::uint32_t thickness = element.borderThickness();

    platform::Graphics& g = element.graphics();
    g.clear();
    g.beginFill(background, backgroundAlpha);
    // A NaN border alpha arrives here as 0, so it sets no outline.
    if (thickness > 0 && borderAlpha > 0) {
        g.lineStyle(thickness, border, borderAlpha);
    }
    if (radius == 0) {
        g.drawRect(0, 0, w, h);
    } else {
        // The corner ellipses are radius wide and high: the visible radius is half the value.
        g.drawRoundRect(0, 0, w, h, radius, radius);
    }
    g.endFill();
}

} // namespace ondrel
