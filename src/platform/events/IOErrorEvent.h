#pragma once

#include "platform/events/ErrorEvent.h"

namespace platform {

// A transfer that failed: no answer, a time-out, an answer too large or an HTTP error status.
class IOErrorEvent : public ErrorEvent {
public:
    static constexpr const char* IO_ERROR = "ioError";
    // The runtime's number for a failed stream.
    static constexpr int kStreamError = 2032;

    IOErrorEvent(std::string type, std::string message, int id = kStreamError)
        : ErrorEvent(std::move(type), std::move(message), id) {}

    std::unique_ptr<Event> clone() const override { return std::make_unique<IOErrorEvent>(*this); }
};

} // namespace platform
