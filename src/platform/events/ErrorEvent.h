#pragma once

#include "platform/events/TextEvent.h"

namespace platform {

// A failure reported as an event: the text says what went wrong, `errorID` is the runtime's number
// for the kind of failure. Error events do not bubble.
class ErrorEvent : public TextEvent {
public:
    static constexpr const char* ERROR = "error";

    ErrorEvent(std::string type, std::string message, int id = 0)
        : TextEvent(std::move(type), std::move(message), false, false), errorID(id) {}

    int errorID = 0;

    std::unique_ptr<Event> clone() const override { return std::make_unique<ErrorEvent>(*this); }
};

} // namespace platform
