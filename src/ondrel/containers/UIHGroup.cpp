#include "ondrel/containers/UIHGroup.h"

namespace ondrel {

UIHGroup::UIHGroup(double width, double height) : UIStackGroup(Axis::Horizontal, width, height) {}

} // namespace ondrel
