/*
 * Describes one pointer action for listeners: where it happened, which keys were held and how far
 * the wheel turned. The constructor sets only the type and the dispatch flags; the public fields
 * start neutral and are filled in afterwards.
 */
#pragma once

#include "platform/events/Event.h"

namespace platform {

class InteractiveObject;

class MouseEvent : public Event {
public:
    static constexpr const char* MOUSE_DOWN = "mouseDown";
    static constexpr const char* MOUSE_UP = "mouseUp";
    static constexpr const char* MOUSE_MOVE = "mouseMove";
    static constexpr const char* CLICK = "click";
    static constexpr const char* MOUSE_OVER = "mouseOver";
    static constexpr const char* MOUSE_OUT = "mouseOut";
    static constexpr const char* ROLL_OVER = "rollOver";
    static constexpr const char* ROLL_OUT = "rollOut";
    static constexpr const char* MOUSE_WHEEL = "mouseWheel";
    static constexpr const char* RELEASE_OUTSIDE = "releaseOutside";

    // Bubbles unless told otherwise, and is not cancelable by default.
    explicit MouseEvent(std::string type, bool bubbles = true, bool cancelable = false)
        : Event(std::move(type), bubbles, cancelable) {}

    double localX = 0;
    double localY = 0;
    double stageX = 0;
    double stageY = 0;
    bool buttonDown = false;
    bool ctrlKey = false;
    bool shiftKey = false;
    bool altKey = false;
    int delta = 0;
    // The object the pointer came from or went to (over/out, roll over/out); null for none.
    InteractiveObject* relatedObject = nullptr;

    // The copy constructor carries over each field, `relatedObject` as a bare pointer, so both
    // events refer to the same object.
    std::unique_ptr<Event> clone() const override { return std::make_unique<MouseEvent>(*this); }
};

} // namespace platform
