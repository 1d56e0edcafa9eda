#include "ondrel/controls/UITextArea.h"

namespace ondrel {

namespace {
constexpr double kAreaHeight = 100;
}

UITextArea::UITextArea(std::string_view text, double fontSize, std::optional<std::string> font)
    : UITextInput(Kind::Area, text, fontSize, std::move(font)) {
    setHeight(kAreaHeight);
}

} // namespace ondrel
