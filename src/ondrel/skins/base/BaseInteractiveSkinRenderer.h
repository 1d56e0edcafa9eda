#pragma once

#include "ondrel/skins/base/BaseRootSkinRenderer.h"

namespace ondrel {

// Rounded coloured boxes whose background follows the state: red, yellow when hovered, blue when selected.
class BaseInteractiveSkinRenderer : public BaseRootSkinRenderer {
protected:
    void initMetrics() override;
};

} // namespace ondrel
