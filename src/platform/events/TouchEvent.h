/*
 * Describes one touch contact for listeners, much as MouseEvent does for the pointer, with a
 * contact number and a pressure added. The constructor sets only the type and flags; the other
 * fields keep their defaults until the sender fills them in.
 */
#pragma once

#include "platform/events/Event.h"

namespace platform {

class InteractiveObject;

class TouchEvent : public Event {
public:
    static constexpr const char* TOUCH_BEGIN = "touchBegin";
    static constexpr const char* TOUCH_END = "touchEnd";
    static constexpr const char* TOUCH_MOVE = "touchMove";
    static constexpr const char* TOUCH_TAP = "touchTap";
    static constexpr const char* TOUCH_OVER = "touchOver";
    static constexpr const char* TOUCH_OUT = "touchOut";
    static constexpr const char* TOUCH_ROLL_OVER = "touchRollOver";
    static constexpr const char* TOUCH_ROLL_OUT = "touchRollOut";

    explicit TouchEvent(std::string type, bool bubbles = true, bool cancelable = false)
        : Event(std::move(type), bubbles, cancelable) {}

    // Tells simultaneous contacts apart.
    int touchPointID = 0;
    bool isPrimaryTouchPoint = true;
    double localX = 0;
    double localY = 0;
    double stageX = 0;
    double stageY = 0;
    double pressure = 1;
    bool ctrlKey = false;
    bool shiftKey = false;
    bool altKey = false;
    // A bare pointer that the event does not own; clones share it, and it is null by default.
    InteractiveObject* relatedObject = nullptr;

    std::unique_ptr<Event> clone() const override { return std::make_unique<TouchEvent>(*this); }
};

} // namespace platform
