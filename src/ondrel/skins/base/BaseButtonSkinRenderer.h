#pragma once

#include "ondrel/skins/base/BaseInteractiveSkinRenderer.h"

namespace ondrel {

// The interactive look with 20 pixels of padding on every side, for buttons.
class BaseButtonSkinRenderer : public BaseInteractiveSkinRenderer {
protected:
    void initMetrics() override;
};

} // namespace ondrel
