/*
 * Turns the UIText label into an editable field by switching its text field to input type, then
 * reads text and limits straight from that field.
 */
#include "ondrel/controls/UITextInput.h"

#include "platform/reflect/ClassRegistry.h"
#include "platform/text/TextField.h"

#include <limits>

namespace ondrel {

namespace {
constexpr double kInputWidth = 200;
}

UITextInput::UITextInput(std::string_view text, double fontSize, std::optional<std::string> font)
    : UITextInput(Kind::Input, text, fontSize, std::move(font)) {}

UITextInput::UITextInput(Kind kind, std::string_view text, double fontSize, std::optional<std::string> font)
    : UIText(kind, text, fontSize, std::move(font), false) {
    // The pointer must reach the field inside, not the element around it, so the element is off
    // and its children are on.
    setMouseEnabled(false);
    setMouseChildren(true);
    textField->setType(platform::TextFieldType::Input);
    textField->setMouseEnabled(true);
    textField->setSelectable(true);
    setWidth(kInputWidth);
}

std::optional<std::string> UITextInput::text() const {
    // Typing changes the field without passing through setText, so the text stored by the base
    // could be out of date.
    return textField->text();
}

void UITextInput::setEnabled(bool value) {
    if (value == enabled()) {
        return;
    }
    UIText::setEnabled(value);
    textField->setSelectable(value);
}

std::uint32_t UITextInput::maxChars() const {
    return static_cast<std::uint32_t>(textField->maxChars());
}

void UITextInput::setMaxChars(std::uint32_t value) {
    // The field counts in int: 4294967295 becomes 2147483647 here, where a bare cast would turn it
    // into -1.
    constexpr auto kLargest = static_cast<std::uint32_t>(std::numeric_limits<int>::max());
    textField->setMaxChars(static_cast<int>(value > kLargest ? kLargest : value));
}

void UITextInput::registerClass(platform::ClassRegistry& registry) {
    UIText::registerClass(registry);
    if (registry.find("ondrel.controls::UITextInput") != nullptr) {
        return;
    }
    registry.define<UITextInput, UIText>("ondrel.controls::UITextInput")
        .factory()
        .property("maxChars", &UITextInput::maxChars, &UITextInput::setMaxChars);
}

} // namespace ondrel
