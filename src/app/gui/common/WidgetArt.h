#pragma once

#include <memory>
#include <string_view>

namespace ondrel {
class UIFTEText;
}
namespace platform {
class DisplayObject;
class MovieClip;
class TextField;
} // namespace platform

namespace app {

// What the common widgets share: their art symbols, and the fitting of a text into the room it has.
class WidgetArt final {
public:
    WidgetArt() = delete;

    // A new instance of the art symbol; platform::Error naming it when the catalogue has no such clip.
    static std::shared_ptr<platform::MovieClip> clip(std::string_view name);
    // The close button "clipBtnFermer" named "btnClose" (a red square without the art), pressed as a whole with a
    // hand cursor. The art comes with its input switched off down to its root (Assets::get), so a button that did
    // not switch it on again would pass every tap to what lies under it.
    static std::shared_ptr<platform::DisplayObject> closeButton();
    // The even scale that fits a text of that size into the room: below 1 when it is too wide or too tall, never
    // above 1; a side of size 0 does not count.
    static double shrinkFactor(double textWidth, double textHeight, double roomWidth, double roomHeight);
    // Sets a field's text smaller (its format, whole points, 8 at the least) until its widest line and the gutters
    // fit the field's width; a text that fits keeps its size.
    static void fitFieldFont(platform::TextField& field);
    // The same for a toolkit label and the room it may take (its lines and gutters); a side of 0 does not count.
    static void fitLabelFont(ondrel::UIFTEText& label, double roomWidth, double roomHeight = 0);
};

} // namespace app
