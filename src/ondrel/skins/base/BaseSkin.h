#pragma once

#include "ondrel/skins/UIAbstractSkin.h"

namespace ondrel {

// The default skin: the root renderer for every element, the button, text, text-input and
// stack-group renderers for those classes (a class the program lacks is skipped).
class BaseSkin : public UIAbstractSkin {
public:
    BaseSkin();
};

} // namespace ondrel
