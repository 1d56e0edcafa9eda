#pragma once

#include "platform/events/EventDispatcher.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class DisplayObject;
class DisplayObjectContainer;
class Stage;
} // namespace platform

namespace framework {

// Lets the user drag a container (the target) inside the area of a mask, a fixed margin beyond the
// content's edges at most; an axis whose content is too small to scroll is centred and locked. An
// optional background inside the target travels 90 % of the content's movement on the screen.
class DragScrollControler : public platform::EventDispatcher {
public:
    DragScrollControler(std::shared_ptr<platform::DisplayObjectContainer> target,
                        std::shared_ptr<platform::DisplayObject> mask,
                        std::shared_ptr<platform::DisplayObject> background = nullptr, std::string listenerGroup = {},
                        bool autoInit = true);
    ~DragScrollControler() override;

    // Computes the bounds still missing, places the target and (re)registers the listeners. The target
    // must be on the stage, where the release listener goes.
    virtual void manualInit(bool reposAtMax = true);
    void destroy();

    int POSMARGIN_W = 50;
    int POSMARGIN_TOP = 13;
    int POSMARGIN_BOT = 13;
    // Computed by manualInit when missing, so an owner may set them first.
    std::optional<platform::Point> minPos;
    std::optional<platform::Point> maxPos;
    std::shared_ptr<platform::DisplayObjectContainer> targetClick;
    bool offsetWithCurrentX = false;
    bool offsetWithCurrentY = false;
    // Set during a drag once the pointer has left the reference point by more than hasMouseMovedMinPix;
    // cleared by the first frame without a drag. Click handlers ignore the click that ends a drag.
    bool hasMouseMoved = false;
    int hasMouseMovedMinPix = 2;

    const std::shared_ptr<platform::DisplayObjectContainer>& target() const { return target_; }
    bool constX() const { return constX_; }
    bool constY() const { return constY_; }

protected:
    virtual void onMouseDown(platform::Event& event);
    virtual void onMouseUp(platform::Event& event);
    virtual void startScrolling();
    virtual void endScrolling();
    // Bounds of the target's content in its own coordinates, the background left out.
    virtual void updateMinMaxPos(const platform::Rectangle& bounds);
    virtual void checkBounds(bool shiftReference);
    virtual void framing(platform::Event& event);
    virtual void removeListeners();

    double x() const;
    double y() const;
    void setPosition(double x, double y);
    platform::Stage* stage() const;

    std::shared_ptr<platform::DisplayObjectContainer> target_;
    std::shared_ptr<platform::DisplayObject> mask_;
    std::shared_ptr<platform::DisplayObject> background_;
    std::string listenerGroup_;
    std::optional<platform::Point> reference_;
    platform::Point dragStart_;
    bool constX_ = false;
    bool constY_ = false;

private:
    void onFrame(platform::Event& event) { framing(event); }
    // Where the listeners went, so that they come off the same objects whatever has moved since.
    std::weak_ptr<platform::EventDispatcher> pressTarget_;
    std::weak_ptr<platform::EventDispatcher> releaseTarget_;
    std::weak_ptr<platform::EventDispatcher> frameTarget_;
};

} // namespace framework
