#pragma once

#include "ondrel/core/UIElementLeaf.h"

namespace ondrel {

// A childless widget whose four paddings are honoured (the base of the button).
class UIElementLeafWithPadding : public UIElementLeaf {
public:
    // Registers the class and its properties in the class registry, its base first; does nothing
    // once registered.
    static void registerClass(platform::ClassRegistry& registry);

protected:
    bool supportsPadding() const override { return true; }
};

} // namespace ondrel
