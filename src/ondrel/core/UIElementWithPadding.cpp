/*
 * Registers the padded element after UIElement, its base, and skips the definition when the
 * registry already knows the name.
 */
#include "ondrel/core/UIElementWithPadding.h"

#include "platform/reflect/ClassRegistry.h"

namespace ondrel {

void UIElementWithPadding::registerClass(platform::ClassRegistry& registry) {
    UIElement::registerClass(registry);
    if (registry.find("ondrel.core::UIElementWithPadding") == nullptr) {
        registry.define<UIElementWithPadding, UIElement>("ondrel.core::UIElementWithPadding").factory();
    }
}

} // namespace ondrel
