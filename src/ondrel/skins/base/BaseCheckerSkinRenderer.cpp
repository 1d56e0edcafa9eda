#include "ondrel/skins/base/BaseCheckerSkinRenderer.h"

#include "ondrel/utils/StyleUtils.h"

namespace ondrel {

namespace {
// The image control's stretch factor, which the border follows.
constexpr double kBitmapStretchFactor = 1;
} // namespace

void BaseCheckerSkinRenderer::initMetrics() {
    BaseInteractiveSkinRenderer::initMetrics();
    UISkinMetrics& m = editableMetrics();
    m.setNumericMetric("borderColor", StyleUtils::getColorFromName("black"));
    m.setNumericMetric("borderThickness", kBitmapStretchFactor);
    m.setNumericMetric("borderAlpha", 1);
}

} // namespace ondrel
