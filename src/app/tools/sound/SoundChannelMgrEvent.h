#pragma once

#include "platform/events/Event.h"

#include <memory>
#include <string>

namespace app {

// A channel wrapper played to its end, or was stopped.
class SoundChannelMgrEvent : public platform::Event {
public:
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* STOP = "stop";

    explicit SoundChannelMgrEvent(std::string type, std::string text = "")
        : Event(std::move(type)), description(std::move(text)) {}

    std::string description;

    std::unique_ptr<Event> clone() const override { return std::make_unique<SoundChannelMgrEvent>(*this); }
};

} // namespace app
