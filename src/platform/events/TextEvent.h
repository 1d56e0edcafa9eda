/*
 * Carries a piece of text, moved in at construction, to listeners of text input and link events.
 */
#pragma once

#include "platform/events/Event.h"

namespace platform {

class TextEvent : public Event {
public:
    static constexpr const char* TEXT_INPUT = "textInput";
    static constexpr const char* LINK = "link";

    // Cancelable by default, unlike the mouse and touch events.
    TextEvent(std::string type, std::string value, bool bubbles = true, bool cancelable = true)
        : Event(std::move(type), bubbles, cancelable), text(std::move(value)) {}

    std::string text; // UTF-8

    std::unique_ptr<Event> clone() const override { return std::make_unique<TextEvent>(*this); }
};

} // namespace platform
