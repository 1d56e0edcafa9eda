/*
 * Builds on UITextInput, which has already set up the field and the width by the time the body
 * runs; only the height is added here.
 */
#include "ondrel/controls/UITextArea.h"
#include "platform/reflect/ClassRegistry.h"

namespace ondrel {

namespace {
constexpr double kAreaHeight = 100;
}

UITextArea::UITextArea(std::string_view text, double fontSize, std::optional<std::string> font)
    : UITextInput(Kind::Area, text, fontSize, std::move(font)) {
    setHeight(kAreaHeight);
}

void UITextArea::registerClass(platform::ClassRegistry& registry) {
    UITextInput::registerClass(registry);
    if (registry.find("ondrel.controls::UITextArea") != nullptr) {
        // Makes repeated registration harmless, base classes included.
        return;
    }
    registry.define<UITextArea, UITextInput>("ondrel.controls::UITextArea").factory();
}

} // namespace ondrel
