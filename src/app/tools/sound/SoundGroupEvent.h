#pragma once

#include "platform/events/Event.h"

#include <memory>
#include <string>

namespace app {

// Sent by a volume group to the groups and sounds below it.
class SoundGroupEvent : public platform::Event {
public:
    static constexpr const char* UPDATE_VOLUME = "update_volume";
    static constexpr const char* STOP = "stop";

    explicit SoundGroupEvent(std::string type, std::string text = "")
        : Event(std::move(type)), description(std::move(text)) {}

    std::string description;

    std::unique_ptr<Event> clone() const override { return std::make_unique<SoundGroupEvent>(*this); }
};

} // namespace app
