#pragma once

#include "ondrel/skins/base/BaseRootSkinRenderer.h"

namespace ondrel {

// Gaps of 6 and centred alignment, for the stack groups.
class BaseStackGroupSkinRenderer : public BaseRootSkinRenderer {
protected:
    void initMetrics() override;
};

} // namespace ondrel
