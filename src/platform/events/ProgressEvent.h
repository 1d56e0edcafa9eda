#pragma once

#include "platform/events/Event.h"

#include <cstdint>

namespace platform {

// How much of a download has arrived. `bytesTotal` is 0 while the size is unknown.
class ProgressEvent : public Event {
public:
    static constexpr const char* PROGRESS = "progress";

    ProgressEvent(std::string type, std::uint64_t loaded, std::uint64_t total)
        : Event(std::move(type), false, false), bytesLoaded(loaded), bytesTotal(total) {}

    std::uint64_t bytesLoaded = 0;
    std::uint64_t bytesTotal = 0;

    std::unique_ptr<Event> clone() const override { return std::make_unique<ProgressEvent>(*this); }
};

} // namespace platform
