#pragma once

#include "ondrel/core/UIElementLeaf.h"

namespace ondrel {

// A childless widget whose four paddings are honoured (the base of the button).
class UIElementLeafWithPadding : public UIElementLeaf {
protected:
    bool supportsPadding() const override { return true; }
};

} // namespace ondrel
