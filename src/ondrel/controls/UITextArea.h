#pragma once

#include "ondrel/controls/UITextInput.h"

namespace ondrel {

// A multi-line, word-wrapped input, 200 x 100; its texts keep their line breaks.
class UITextArea : public UITextInput {
public:
    static void registerClass(platform::ClassRegistry& registry);
    explicit UITextArea(std::string_view text = "", double fontSize = 12,
                        std::optional<std::string> font = std::nullopt);
};

} // namespace ondrel
