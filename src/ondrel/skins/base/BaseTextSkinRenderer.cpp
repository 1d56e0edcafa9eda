/*
 * Supplies font, size and opacity defaults, set for state 0 without a variant.
 */
#include "ondrel/skins/base/BaseTextSkinRenderer.h"

namespace ondrel {

void BaseTextSkinRenderer::initMetrics() {
    UISkinMetrics& m = editableMetrics();
    m.setNumericMetric("textAlpha", 1);
    m.setNumericMetric("fontSize", 12);
    m.setStringMetric("font", "_sans");
}

} // namespace ondrel
