#pragma once

#include "platform/events/Event.h"

#include <any>
#include <memory>
#include <string>

namespace framework {

// An event that carries a free payload (the emote chooser sends the chosen emote's id in it). It
// neither bubbles nor can be cancelled.
class CustomEvent : public platform::Event {
public:
    CustomEvent(std::string type, std::any payload)
        : platform::Event(std::move(type), false, false), data(std::move(payload)) {}

    std::any data;

    std::unique_ptr<platform::Event> clone() const override { return std::make_unique<CustomEvent>(*this); }
};

} // namespace framework
