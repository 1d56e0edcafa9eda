/*
 * Builds a tooltip as a button and registers its class after UIButton, which it names as base; a
 * repeated call finds the name and stops.
 */
#include "ondrel/utils/ToolTip.h"
#include "platform/reflect/ClassRegistry.h"

namespace ondrel {

ToolTip::ToolTip(std::optional<std::string> label) : UIButton(std::move(label), NaN, NaN, false) {}

void ToolTip::registerClass(platform::ClassRegistry& registry) {
    UIButton::registerClass(registry);
    if (registry.find("ondrel.utils::ToolTip") != nullptr) {
        return;
    }
    registry.define<ToolTip, UIButton>("ondrel.utils::ToolTip").factory();
}

} // namespace ondrel
