/*
 * Adds padding to the interactive metrics; the base runs first, so values set here would win over
 * its own.
 */
#include "ondrel/skins/base/BaseButtonSkinRenderer.h"

namespace ondrel {

void BaseButtonSkinRenderer::initMetrics() {
    BaseInteractiveSkinRenderer::initMetrics();
    UISkinMetrics& m = editableMetrics();
    m.setNumericMetric("paddingLeft", 20);
    m.setNumericMetric("paddingTop", 20);
    m.setNumericMetric("paddingRight", 20);
    m.setNumericMetric("paddingBottom", 20);
}

} // namespace ondrel
