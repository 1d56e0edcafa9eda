#pragma once

#include "app/gui/common/InputTxt.h"

#include <string>

namespace app {

// An input over art the caller names; the input and the placeholder keep their art size until the caller stretches
// them with modifyTxt, centred in the background with their line in its middle. The placeholder is drawn at half
// opacity.
class InputTxtCustom : public InputTxt {
public:
    InputTxtCustom(const std::string& defaultText, const std::string& backgroundAsset,
                   const std::string& textAsset = "clipTxtInputGris",
                   const std::string& defaultTextAsset = "clipTxtBtnGris");
};

} // namespace app
