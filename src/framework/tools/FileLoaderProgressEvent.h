/*
 * Carries a loader's progress to its listeners as an event with one added number.
 */
#pragma once

#include "platform/events/Event.h"

#include <memory>
#include <string>

namespace framework {

// Overall progress of a FileLoaderLite, 0 to 1.
class FileLoaderProgressEvent : public platform::Event {
public:
    static constexpr const char* PROGRESS = "FileLoaderProgressEvent_PROGRESS";

    FileLoaderProgressEvent(std::string type, double value) : Event(std::move(type)), progress(value) {}

    double progress = 0;

    // Copies the full type, so progress survives a copy made through Event.
    std::unique_ptr<Event> clone() const override { return std::make_unique<FileLoaderProgressEvent>(*this); }
};

} // namespace framework
