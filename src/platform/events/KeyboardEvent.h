/*
 * Defines key code constants and the bubbling, cancelable event that carries a key code, a
 * character code and modifier flags to listeners.
 */
#pragma once

#include "platform/events/Event.h"

#include <cstdint>

namespace platform {

// Key codes of the runtime (the device keys of phones included).
struct Keyboard {
    static constexpr std::uint32_t BACKSPACE = 8;
    static constexpr std::uint32_t TAB = 9;
    static constexpr std::uint32_t ENTER = 13;
    static constexpr std::uint32_t SHIFT = 16;
    static constexpr std::uint32_t CONTROL = 17;
    static constexpr std::uint32_t ESCAPE = 27;
    static constexpr std::uint32_t SPACE = 32;
    static constexpr std::uint32_t PAGE_UP = 33;
    static constexpr std::uint32_t PAGE_DOWN = 34;
    static constexpr std::uint32_t END = 35;
    static constexpr std::uint32_t HOME = 36;
    static constexpr std::uint32_t LEFT = 37;
    static constexpr std::uint32_t UP = 38;
    static constexpr std::uint32_t RIGHT = 39;
    static constexpr std::uint32_t DOWN = 40;
    static constexpr std::uint32_t DELETE = 46;
    // This code and the two below exceed 65535, so key codes must not be narrowed to 16 bits.
    static constexpr std::uint32_t MENU = 16777234;
    static constexpr std::uint32_t BACK = 16777238;
    static constexpr std::uint32_t SEARCH = 16777247;
};

class KeyboardEvent : public Event {
public:
    static constexpr const char* KEY_DOWN = "keyDown";
    static constexpr const char* KEY_UP = "keyUp";

    // Cancelable: preventing the default of the back key keeps the app from closing.
    explicit KeyboardEvent(std::string type, std::uint32_t code = 0, std::uint32_t character = 0)
        : Event(std::move(type), true, true), keyCode(code), charCode(character) {}

    std::uint32_t keyCode = 0;
    std::uint32_t charCode = 0;
    // The constructor takes no modifiers: a sender sets these three before dispatching, or
    // listeners see them as false.
    bool ctrlKey = false;
    bool shiftKey = false;
    bool altKey = false;

    // Dispatching an event again from a listener sends this clone. Without the override it would
    // be a plain Event, and handlers bound through Listener::member that take a KeyboardEvent
    // would be skipped with a warning.
    std::unique_ptr<Event> clone() const override { return std::make_unique<KeyboardEvent>(*this); }
};

} // namespace platform
