#pragma once

#include "platform/text/TextFormat.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform {
class DisplayObject;
class TextField;
} // namespace platform

namespace app {

// The texts of the friends screens' art: a named child of a clip is a classic text field, or a toolkit text once the
// art's fields were converted; both are written and read alike here.
class AmisText final {
public:
    AmisText() = delete;

    // Writes the text into the child of that name; false when the clip has no such text.
    static bool set(const platform::DisplayObject* clip, std::string_view child, const std::string& text);
    // The text of the child of that name; empty without one.
    static std::string get(const platform::DisplayObject* clip, std::string_view child);
    // The translated text of a key whose default is the key itself.
    static std::string key(std::string_view key);
    // The width of a button label's text in the buttons' face, plus the margin.
    static double labelWidth(const std::string& text, double fontSize, double margin);
    // The screens' body face: white, centred in the width when asked.
    static platform::TextFormat format(double size, bool centred);
    // A text of the screens in that face.
    static std::shared_ptr<platform::TextField> field(double width, double size, bool centred);
};

} // namespace app
