#include "ondrel/utils/ToolTip.h"

namespace ondrel {

ToolTip::ToolTip(std::optional<std::string> label) : UIButton(std::move(label), NaN, NaN, false) {}

} // namespace ondrel
