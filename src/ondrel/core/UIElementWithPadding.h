#pragma once

#include "ondrel/core/UIElement.h"

namespace ondrel {

// An element whose four paddings are honoured (the base of the groups).
class UIElementWithPadding : public UIElement {
protected:
    bool supportsPadding() const override { return true; }
};

} // namespace ondrel
