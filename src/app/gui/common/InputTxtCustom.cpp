/*
 * Passes the caller's art names to InputTxt with automatic sizing off; the grey colour matters
 * only when the background name is empty.
 */
#include "app/gui/common/InputTxtCustom.h"

namespace app {

InputTxtCustom::InputTxtCustom(const std::string& defaultText, const std::string& backgroundAsset,
                               const std::string& textAsset, const std::string& defaultTextAsset)
    : InputTxt(defaultText, INPUT_TXT_COLOR_GRIS, Arts{backgroundAsset, textAsset, defaultTextAsset, 0.5, true}) {}

} // namespace app
