#pragma once

#include "ondrel/skins/UIAbstractSkinRenderer.h"

namespace ondrel {

// The default painting: the element's background and border, from its style values, under its
// children. It holds no metrics, so an element without style values gets a transparent box.
class BaseRootSkinRenderer : public UIAbstractSkinRenderer {
public:
    void draw(UIElement& element, double measuredWidth, double measuredHeight) override;

protected:
    virtual void drawBackground(UIElement& element, double w, double h);
    virtual void drawContent(UIElement& /*element*/, double /*w*/, double /*h*/) {}
    virtual void drawForeground(UIElement& /*element*/, double /*w*/, double /*h*/) {}
};

} // namespace ondrel
