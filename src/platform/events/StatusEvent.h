#pragma once

#include "platform/events/Event.h"

namespace platform {

// A change of a service's state, as a code and a level; the availability monitor sets `available`.
class StatusEvent : public Event {
public:
    static constexpr const char* STATUS = "status";

    StatusEvent(std::string type, std::string statusCode, std::string statusLevel, bool isAvailable = false)
        : Event(std::move(type), false, false), code(std::move(statusCode)), level(std::move(statusLevel)),
          available(isAvailable) {}

    std::string code;
    std::string level;
    bool available = false;

    std::unique_ptr<Event> clone() const override { return std::make_unique<StatusEvent>(*this); }
};

} // namespace platform
