/*
 * Builds a colour matrix of four rows, red, green, blue and alpha, with the same weights in the
 * three colour rows.
 */
#include "framework/filters/ColorMatrixFilterUtils.h"

#include "platform/filters/ColorMatrixFilter.h"

namespace framework {

std::shared_ptr<platform::ColorMatrixFilter> ColorMatrixFilterUtils::grayscaleFilter(double multiplier) {
    // The weights add up to 1, so a multiplier of 1 keeps white white; 0.5 turns it mid-grey.
    const double r = 0.3086 * multiplier;
    const double g = 0.6094 * multiplier;
    const double b = 0.082 * multiplier;
    return std::make_shared<platform::ColorMatrixFilter>(platform::ColorMatrixFilter::Values{r, g, b, 0, 0, //
                                                                                             r, g, b, 0, 0, //
                                                                                             r, g, b, 0, 0, //
                                                                                             0, 0, 0, 1, 0});
}

} // namespace framework
