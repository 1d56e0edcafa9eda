#pragma once

#include "ondrel/skins/base/BaseInteractiveSkinRenderer.h"

namespace ondrel {

// The interactive look with a thin black border, for check boxes.
class BaseCheckerSkinRenderer : public BaseInteractiveSkinRenderer {
protected:
    void initMetrics() override;
};

} // namespace ondrel
