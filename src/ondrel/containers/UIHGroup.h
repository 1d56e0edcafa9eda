#pragma once

#include "ondrel/containers/UIStackGroup.h"

namespace ondrel {

// Stacks its children left to right, horizontalGap apart; the row sits by horizontalAlign and each
// child by verticalAlign.
class UIHGroup : public UIStackGroup {
public:
    static void registerClass(platform::ClassRegistry& registry);
    explicit UIHGroup(double width = NaN, double height = NaN);
};

} // namespace ondrel
