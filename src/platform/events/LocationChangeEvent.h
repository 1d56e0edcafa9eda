#pragma once

#include "platform/events/Event.h"

namespace platform {

// A web view moved to another address (a link, a redirect, the end of a sign-in flow).
class LocationChangeEvent : public Event {
public:
    static constexpr const char* LOCATION_CHANGE = "locationChange";

    LocationChangeEvent(std::string type, std::string url)
        : Event(std::move(type), false, false), location(std::move(url)) {}

    std::string location;

    std::unique_ptr<Event> clone() const override { return std::make_unique<LocationChangeEvent>(*this); }
};

} // namespace platform
