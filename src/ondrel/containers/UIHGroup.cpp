#include "ondrel/containers/UIHGroup.h"
#include "platform/reflect/ClassRegistry.h"

namespace ondrel {

UIHGroup::UIHGroup(double width, double height) : UIStackGroup(Axis::Horizontal, width, height) {}

void UIHGroup::registerClass(platform::ClassRegistry& registry) {
    UIStackGroup::registerClass(registry);
    if (registry.find("ondrel.containers::UIHGroup") != nullptr) {
        return;
    }
    registry.define<UIHGroup, UIStackGroup>("ondrel.containers::UIHGroup").factory();
}

} // namespace ondrel
