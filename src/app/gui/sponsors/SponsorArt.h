#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {
class DisplayObject;
}

namespace app {

// What the deck screens do with their art: text symbols showing a text, the width of that text, and symbols that
// take taps.
class SponsorArt final {
public:
    SponsorArt() = delete;

    // A new, stopped instance of the symbol (null when the catalogue lacks it) showing the frame, when given.
    static std::shared_ptr<platform::DisplayObject> clip(std::string_view name, std::string_view frame = {});
    // A new instance of a text symbol whose "txt" shows the text; null when the catalogue lacks it.
    static std::shared_ptr<platform::DisplayObject> text(std::string_view name, const std::string& txt);
    // The width of the text its "txt" shows (the symbol's own width when it has none).
    static double textWidth(const platform::DisplayObject& textClip);
    // The symbol takes taps (with the hand cursor) or lets them through, its children never.
    static void takeTaps(platform::DisplayObject& object, bool on);
};

} // namespace app
