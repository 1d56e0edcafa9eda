/*
 * Stores the graphic and its size, and stamps each change through touch() so that a block laid out
 * earlier reads a later time.
 */
#include "platform/text/GraphicElement.h"

#include "platform/display/DisplayObject.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Keeps sizes from 0 to 1000000: NaN, infinity and -3 give 0, while 2000000 gives 1000000.
double size(double v) {
    return std::isfinite(v) && v > 0 ? std::min(v, 1.0e6) : 0;
}
} // namespace

GraphicElement::GraphicElement(std::shared_ptr<DisplayObject> graphic, double elementWidth, double elementHeight,
                               std::shared_ptr<ElementFormat> format)
    : ContentElement(std::move(format)), graphic_(std::move(graphic)), width_(size(elementWidth)),
      height_(size(elementHeight)) {}

void GraphicElement::setGraphic(std::shared_ptr<DisplayObject> graphic) {
    graphic_ = std::move(graphic);
    touch();
}

void GraphicElement::setElementWidth(double w) {
    width_ = size(w);
    touch();
}

void GraphicElement::setElementHeight(double h) {
    height_ = size(h);
    touch();
}

} // namespace platform
