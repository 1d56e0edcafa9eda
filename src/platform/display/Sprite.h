#pragma once

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Graphics.h"

#include <optional>

namespace platform {

// A container with its own vector graphics, an optional separate hit area and dragging.
class Sprite : public DisplayObjectContainer {
public:
    Sprite() : graphics_(this) {}
    ~Sprite() override;

    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }

    bool buttonMode() const { return buttonMode_; }
    void setButtonMode(bool on) { buttonMode_ = on; }
    bool useHandCursor() const { return useHandCursor_; }
    void setUseHandCursor(bool on) { useHandCursor_ = on; }
    bool wantsHandCursor() const override { return buttonMode_ && useHandCursor_; }

    // Another object whose shape decides where this sprite is hit, even while it is invisible; the
    // hit area itself then takes no input.
    const std::shared_ptr<DisplayObject>& hitArea() const { return hitArea_; }
    void setHitArea(std::shared_ptr<DisplayObject> area);
    bool isHitArea() const { return hitAreaOwner_ != nullptr; }

    // Follows the pointer until stopDrag; `bounds` (in the parent's space) limits the position.
    void startDrag(bool lockCenter = false, std::optional<Rectangle> bounds = std::nullopt);
    void stopDrag();

    void renderContent(cairo_t* cr, const ColorTransform& ct) const override { graphics_.render(cr, ct); }
    Rectangle contentBounds(bool withStrokes) const override { return graphics_.bounds(withStrokes); }
    bool hasContent() const override { return !graphics_.empty(); }
    const Graphics* vectorContent() const override { return &graphics_; }
    bool hitTestContent(double x, double y) const override { return graphics_.hitTest(x, y); }

private:
    Graphics graphics_;
    bool buttonMode_ = false;
    bool useHandCursor_ = true;
    std::shared_ptr<DisplayObject> hitArea_;
    Sprite* hitAreaOwner_ = nullptr;
};

} // namespace platform
