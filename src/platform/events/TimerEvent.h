/*
 * Marks timer events by type alone: it adds no data to Event and inherits its constructors
 * unchanged.
 */
#pragma once

#include "platform/events/Event.h"

namespace platform {

class TimerEvent : public Event {
public:
    static constexpr const char* TIMER = "timer";
    static constexpr const char* TIMER_COMPLETE = "timerComplete";

    using Event::Event;
    std::unique_ptr<Event> clone() const override { return std::make_unique<TimerEvent>(*this); }
};

} // namespace platform
