/*
 * Fixes the stack's direction to vertical and registers the class by name; all measuring and
 * placing is done by UIStackGroup for that axis.
 */
#include "ondrel/containers/UIVGroup.h"
#include "platform/reflect/ClassRegistry.h"

namespace ondrel {

UIVGroup::UIVGroup(double width, double height) : UIStackGroup(Axis::Vertical, width, height) {}

void UIVGroup::registerClass(platform::ClassRegistry& registry) {
    UIStackGroup::registerClass(registry);
    if (registry.find("ondrel.containers::UIVGroup") != nullptr) {
        return;
    }
    registry.define<UIVGroup, UIStackGroup>("ondrel.containers::UIVGroup").factory();
}

} // namespace ondrel
