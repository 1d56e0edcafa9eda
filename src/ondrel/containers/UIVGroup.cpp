#include "ondrel/containers/UIVGroup.h"

namespace ondrel {

UIVGroup::UIVGroup(double width, double height) : UIStackGroup(Axis::Vertical, width, height) {}

} // namespace ondrel
