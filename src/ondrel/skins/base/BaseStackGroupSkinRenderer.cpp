/*
 * Supplies the default spacing and alignment for stack groups; the inherited initMetrics() is
 * empty, so there are no base values to fill in first.
 */
#include "ondrel/skins/base/BaseStackGroupSkinRenderer.h"

#include "ondrel/core/HorizontalAlign.h"
#include "ondrel/core/VerticalAlign.h"

namespace ondrel {

void BaseStackGroupSkinRenderer::initMetrics() {
    UISkinMetrics& m = editableMetrics();
    m.setNumericMetric("horizontalGap", 6);
    m.setNumericMetric("verticalGap", 6);
    m.setStringMetric("horizontalAlign", HorizontalAlign::CENTER);
    m.setStringMetric("verticalAlign", VerticalAlign::MIDDLE);
}

} // namespace ondrel
