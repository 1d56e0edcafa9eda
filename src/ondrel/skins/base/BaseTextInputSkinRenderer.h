#pragma once

#include "ondrel/skins/base/BaseTextSkinRenderer.h"

namespace ondrel {

// The text look on a light grey background, for text inputs.
class BaseTextInputSkinRenderer : public BaseTextSkinRenderer {
protected:
    void initMetrics() override;
};

} // namespace ondrel
