#pragma once

#include "ondrel/controls/UIText.h"

namespace ondrel {

// A text the user edits: an input field 200 wide that takes the pointer (the element itself lets
// it through). Its text can be selected exactly while the element is enabled.
class UITextInput : public UIText {
public:
    static void registerClass(platform::ClassRegistry& registry);
    explicit UITextInput(std::string_view text = "", double fontSize = 12,
                         std::optional<std::string> font = std::nullopt);

    // What the field holds now, typed by the user or set.
    std::optional<std::string> text() const override;

    void setEnabled(bool value) override;

    // Most characters the user may bring the text to; 0 is no limit.
    std::uint32_t maxChars() const;
    void setMaxChars(std::uint32_t value);

protected:
    UITextInput(Kind kind, std::string_view text, double fontSize, std::optional<std::string> font);
};

} // namespace ondrel
