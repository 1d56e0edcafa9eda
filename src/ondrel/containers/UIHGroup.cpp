#include "ondrel/containers/UIHGroup.h"

#include <cmath>

namespace ondrel {

UIHGroup::UIHGroup(double width, double height) : UIStackGroup(width, height) {}

double UIHGroup::measuredWidth() const {
    if (std::isnan(_measuredWidth)) {
        _measuredWidth = measureAlong(Axis::Horizontal);
    }
    return _measuredWidth;
}

double UIHGroup::measuredHeight() const {
    if (std::isnan(_measuredHeight)) {
        _measuredHeight = measureAcross(Axis::Horizontal);
    }
    return _measuredHeight;
}

void UIHGroup::updateLayout(double w, double h) {
    layoutStack(Axis::Horizontal, w, h);
}

} // namespace ondrel
