#pragma once

#include "ondrel/core/UIElement.h"

namespace ondrel {

// An element whose four paddings are honoured (the base of the groups).
class UIElementWithPadding : public UIElement {
public:
    // Registers the class and its properties in the class registry, its base first; does nothing
    // once registered.
    static void registerClass(platform::ClassRegistry& registry);

protected:
    bool supportsPadding() const override { return true; }
};

} // namespace ondrel
