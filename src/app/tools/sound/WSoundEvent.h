#pragma once

#include "platform/events/Event.h"

#include <memory>
#include <string>

namespace app {

class SoundChannelMgr;

// A sound's channel played to its end ("complete", with the channel), or a fade reached its target.
class WSoundEvent : public platform::Event {
public:
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* FADING_COMPLETE = "fading_complete";
    // Declared; never sent.
    static constexpr const char* SWITCHING_COMPLETE = "switching_complete";
    static constexpr const char* STARTING = "starting";

    WSoundEvent(std::string type, std::string text = "", std::shared_ptr<SoundChannelMgr> onChannel = nullptr)
        : Event(std::move(type)), description(std::move(text)), channel(std::move(onChannel)) {}

    std::string description;
    std::shared_ptr<SoundChannelMgr> channel;

    std::unique_ptr<Event> clone() const override { return std::make_unique<WSoundEvent>(*this); }
};

} // namespace app
