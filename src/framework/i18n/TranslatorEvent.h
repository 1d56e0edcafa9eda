#pragma once

#include "platform/events/Event.h"

#include <memory>
#include <string>

namespace framework {

// Tells that a text key was asked for and not found, with the default the caller gave.
class TranslatorEvent : public platform::Event {
public:
    static constexpr const char* NO_KEY_EVENT = "TranslatorNoKey";

    TranslatorEvent(std::string type, std::string key, std::string defaultText, bool bubbles = false,
                    bool cancelable = false)
        : platform::Event(std::move(type), bubbles, cancelable), key(std::move(key)),
          defaultText(std::move(defaultText)) {}

    std::string key;
    std::string defaultText;

    std::unique_ptr<platform::Event> clone() const override { return std::make_unique<TranslatorEvent>(*this); }
};

} // namespace framework
