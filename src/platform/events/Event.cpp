/*
 * Implements how events are copied and how propagation state is reset around a dispatch.
 */
#include "platform/events/Event.h"

namespace platform {

Event::Event(std::string type, bool bubbles, bool cancelable)
    : type_(std::move(type)), bubbles_(bubbles), cancelable_(cancelable) {}

Event::Event(const Event& other) : type_(other.type_), bubbles_(other.bubbles_), cancelable_(other.cancelable_) {}

// The assigned-to event keeps its own target, phase and stop flags.
Event& Event::operator=(const Event& other) {
    if (this != &other) {
        type_ = other.type_;
        bubbles_ = other.bubbles_;
        cancelable_ = other.cancelable_;
    }
    return *this;
}

Event::~Event() = default;

std::unique_ptr<Event> Event::clone() const {
    auto copy = std::make_unique<Event>(type_, bubbles_, cancelable_);
    return copy;
}

// Clears what an earlier dispatch left behind, so one event object can be sent repeatedly.
void Event::beginDispatch(EventDispatcher* target) {
    target_ = target;
    currentTarget_ = nullptr;
    phase_ = EventPhase::None;
    stopped_ = false;
    stoppedImmediately_ = false;
    defaultPrevented_ = false;
    dispatching_ = true;
}

// The target and the stop and default-prevented flags survive, so the sender can still read them.
void Event::endDispatch() {
    phase_ = EventPhase::None;
    currentTarget_ = nullptr;
    dispatching_ = false;
}

} // namespace platform
