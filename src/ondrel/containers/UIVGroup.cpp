#include "ondrel/containers/UIVGroup.h"

#include <cmath>

namespace ondrel {

UIVGroup::UIVGroup(double width, double height) : UIStackGroup(width, height) {}

double UIVGroup::measuredWidth() const {
    if (std::isnan(_measuredWidth)) {
        _measuredWidth = measureAcross(Axis::Vertical);
    }
    return _measuredWidth;
}

double UIVGroup::measuredHeight() const {
    if (std::isnan(_measuredHeight)) {
        _measuredHeight = measureAlong(Axis::Vertical);
    }
    return _measuredHeight;
}

void UIVGroup::updateLayout(double w, double h) {
    layoutStack(Axis::Vertical, w, h);
}

} // namespace ondrel
