#pragma once

#include "ondrel/containers/UIStackGroup.h"

namespace ondrel {

// Stacks its children top to bottom, verticalGap apart; the column sits by verticalAlign and each
// child by horizontalAlign.
class UIVGroup : public UIStackGroup {
public:
    static void registerClass(platform::ClassRegistry& registry);
    explicit UIVGroup(double width = NaN, double height = NaN);
};

} // namespace ondrel
