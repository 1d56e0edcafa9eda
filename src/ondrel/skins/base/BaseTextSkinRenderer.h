#pragma once

#include "ondrel/skins/base/BaseRootSkinRenderer.h"

namespace ondrel {

// Default font, size and alpha of the text controls.
class BaseTextSkinRenderer : public BaseRootSkinRenderer {
protected:
    void initMetrics() override;
};

} // namespace ondrel
