/*
 * Registers the padded leaf after UIElementLeaf, so that the base named in define is already known
 * when this class is added.
 */
#include "ondrel/core/UIElementLeafWithPadding.h"

#include "platform/reflect/ClassRegistry.h"

namespace ondrel {

void UIElementLeafWithPadding::registerClass(platform::ClassRegistry& registry) {
    UIElementLeaf::registerClass(registry);
    if (registry.find("ondrel.core::UIElementLeafWithPadding") == nullptr) {
        registry.define<UIElementLeafWithPadding, UIElementLeaf>("ondrel.core::UIElementLeafWithPadding").factory();
    }
}

} // namespace ondrel
