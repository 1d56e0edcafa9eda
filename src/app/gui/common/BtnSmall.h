#pragma once

#include "app/gui/common/BtnAction.h"

#include <string>

namespace app {

// The action button with smaller defaults: 300 by 75 where the size is left unset.
class BtnSmall : public BtnAction {
public:
    explicit BtnSmall(const std::string& txt = "", double pWidth = NaN, double pHeigth = NaN,
                      const std::string& pColor = COLOR_VERT);
};

} // namespace app
