/*
 * Defines the bubbling, non-cancelable focus event, on which preventDefault() has no effect.
 */
#pragma once

#include "platform/events/Event.h"

namespace platform {

class InteractiveObject;

class FocusEvent : public Event {
public:
    static constexpr const char* FOCUS_IN = "focusIn";
    static constexpr const char* FOCUS_OUT = "focusOut";

    explicit FocusEvent(std::string type, InteractiveObject* related = nullptr)
        : Event(std::move(type), true, false), relatedObject(related) {}

    // Not owned: a clone copies the same bare pointer, and neither keeps the object alive.
    InteractiveObject* relatedObject = nullptr;

    std::unique_ptr<Event> clone() const override { return std::make_unique<FocusEvent>(*this); }
};

} // namespace platform
