#pragma once

#include "ondrel/controls/UIButton.h"

namespace ondrel {

// The default tooltip box: an inert button (it takes no pointer input) showing the text.
class ToolTip : public UIButton {
public:
    static void registerClass(platform::ClassRegistry& registry);
    explicit ToolTip(std::optional<std::string> label = std::nullopt);
};

} // namespace ondrel
