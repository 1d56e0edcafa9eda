/*
 * Sets the rounded corners and state colours that the button and checker renderers build on.
 */
#include "ondrel/skins/base/BaseInteractiveSkinRenderer.h"

#include "ondrel/core/UIInteractiveState.h"
#include "ondrel/utils/StyleUtils.h"

namespace ondrel {

void BaseInteractiveSkinRenderer::initMetrics() {
    UISkinMetrics& m = editableMetrics();
    m.setNumericMetric("cornerRadius", 5);
    m.setNumericMetric("backgroundAlpha", 1);
    m.setNumericMetric("backgroundColor", StyleUtils::getColorFromName("red"));
    // Adds an entry beside red: without a variant, red scores 1 and a shared state bit brings
    // yellow to 2 or more.
    m.setNumericMetric("backgroundColor", StyleUtils::getColorFromName("yellow"), UIInteractiveState::HOVERED);
    m.setNumericMetric("backgroundColor", StyleUtils::getColorFromName("blue"), UIInteractiveState::SELECTED);
}

} // namespace ondrel
