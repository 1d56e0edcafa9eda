/*
 * Adds an opaque background to the text metrics, after the base call has filled in font, size and
 * text alpha.
 */
#include "ondrel/skins/base/BaseTextInputSkinRenderer.h"

#include "ondrel/utils/StyleUtils.h"

namespace ondrel {

void BaseTextInputSkinRenderer::initMetrics() {
    BaseTextSkinRenderer::initMetrics();
    UISkinMetrics& m = editableMetrics();
    m.setNumericMetric("backgroundColor", StyleUtils::getColorFromName("lightgray"));
    m.setNumericMetric("backgroundAlpha", 1);
}

} // namespace ondrel
