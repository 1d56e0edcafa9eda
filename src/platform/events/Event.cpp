#include "platform/events/Event.h"

namespace platform {

Event::Event(std::string type, bool bubbles, bool cancelable)
    : type_(std::move(type)), bubbles_(bubbles), cancelable_(cancelable) {}

Event::~Event() = default;

std::unique_ptr<Event> Event::clone() const {
    auto copy = std::make_unique<Event>(type_, bubbles_, cancelable_);
    return copy;
}

void Event::beginDispatch(EventDispatcher* target) {
    target_ = target;
    currentTarget_ = nullptr;
    phase_ = EventPhase::None;
    stopped_ = false;
    stoppedImmediately_ = false;
    defaultPrevented_ = false;
}

} // namespace platform
