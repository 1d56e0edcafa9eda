/*
 * A BtnAction whose NaN width and height become 300 and 75 instead.
 */
#include "app/gui/common/BtnSmall.h"

#include <cmath>

namespace app {

BtnSmall::BtnSmall(const std::string& txt, double pWidth, double pHeigth, const std::string& pColor)
    : BtnAction(txt, std::isnan(pWidth) ? 300 : pWidth, std::isnan(pHeigth) ? 75 : pHeigth, pColor) {}

} // namespace app
