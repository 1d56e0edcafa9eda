#pragma once

#include "platform/events/Event.h"

#include <memory>
#include <string>

namespace app {

// What the sound manager reports: a file-set load done, or failed (with a description).
class SoundMgrEvent : public platform::Event {
public:
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* ERROR = "error";
    // Declared; never sent.
    static constexpr const char* ON_READY = "ON_READY";

    explicit SoundMgrEvent(std::string type, std::string text = "")
        : Event(std::move(type)), description(std::move(text)) {}

    std::string description;

    std::unique_ptr<Event> clone() const override { return std::make_unique<SoundMgrEvent>(*this); }
};

} // namespace app
