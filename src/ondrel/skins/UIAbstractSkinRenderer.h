#pragma once

#include "ondrel/skins/UISkinMetrics.h"

namespace ondrel {

class UIElement;

// Paints the elements it is registered for and holds their default metrics.
class UIAbstractSkinRenderer {
public:
    UIAbstractSkinRenderer() = default;
    UIAbstractSkinRenderer(const UIAbstractSkinRenderer&) = delete;
    UIAbstractSkinRenderer& operator=(const UIAbstractSkinRenderer&) = delete;
    virtual ~UIAbstractSkinRenderer() = default;

    // Filled by initMetrics() at the first use (a constructor cannot reach the derived hook).
    const UISkinMetrics& metrics() const;

    // Refused ("La classe UIAbstractSkinRenderer doit être dérivée.") unless overridden.
    virtual void draw(UIElement& element, double measuredWidth, double measuredHeight);

protected:
    // Fills the metrics; a renderer that adds to its base's calls the base's first.
    virtual void initMetrics() {}
    UISkinMetrics& editableMetrics() { return metrics_; }

private:
    mutable UISkinMetrics metrics_;
    mutable bool initialised_ = false;
};

} // namespace ondrel
