#pragma once

#include "platform/display/DisplayObject.h"
#include "platform/display/Graphics.h"

namespace platform {

// A display object that only draws vector graphics; it takes no input of its own.
class Shape : public DisplayObject {
public:
    Shape() : graphics_(this) {}

    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }

    void renderContent(cairo_t* cr, const ColorTransform& ct) const override { graphics_.render(cr, ct); }
    Rectangle contentBounds(bool withStrokes) const override { return graphics_.bounds(withStrokes); }
    bool hasContent() const override { return !graphics_.empty(); }
    const Graphics* vectorContent() const override { return &graphics_; }
    bool hitTestContent(double x, double y) const override { return graphics_.hitTest(x, y); }

private:
    Graphics graphics_;
};

} // namespace platform
