/*
 * Fills a renderer's metrics on first request and hands back the same object afterwards.
 */
#include "ondrel/skins/UIAbstractSkinRenderer.h"

#include "platform/core/Error.h"

namespace ondrel {

const UISkinMetrics& UIAbstractSkinRenderer::metrics() const {
    if (!initialised_) {
        // Set before the call, so metrics() used inside initMetrics() does not recurse.
        initialised_ = true;
        const_cast<UIAbstractSkinRenderer*>(this)->initMetrics();
    }
    return metrics_;
}

void UIAbstractSkinRenderer::draw(UIElement& /*element*/, double /*measuredWidth*/, double /*measuredHeight*/) {
    throw platform::Error("La classe UIAbstractSkinRenderer doit être dérivée.");
}

} // namespace ondrel
