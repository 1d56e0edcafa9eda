/*
 * Supplies art clips and a close button to the widgets, and makes text fit its room. Both font
 * fitters share one loop, shrinkFont(), which knows the text only through two callbacks: one
 * measures how far it overflows, the other applies a new size. shrinkFactor() stands apart: it
 * computes a scale from plain sizes and changes no object.
 */
#include "app/gui/common/WidgetArt.h"

#include "app/assets/Assets.h"
#include "ondrel/controls/UIFTEText.h"
#include "platform/core/Error.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"
#include "platform/text/TextField.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace app {

std::shared_ptr<platform::MovieClip> WidgetArt::clip(std::string_view name) {
    // The cast gives null both for a missing symbol and for one that is not a MovieClip, so both
    // end in the error.
    auto made = std::dynamic_pointer_cast<platform::MovieClip>(Assets::get(name));
    if (!made) {
        throw platform::Error("no art clip " + std::string(name));
    }
    return made;
}

std::shared_ptr<platform::DisplayObject> WidgetArt::closeButton() {
    auto button = Assets::get("clipBtnFermer", true);
    if (!button) {
        auto plain = std::make_shared<platform::Sprite>();
        plain->graphics().beginFill(0xCC0000);
        plain->graphics().drawRect(0, 0, 60, 60);
        plain->graphics().endFill();
        button = plain;
    }
    button->setName("btnClose");
    if (auto* interactive = button->asInteractive()) {
        interactive->setMouseEnabled(true);
    }
    // With its children out of play, the button itself is the target of a press.
    if (auto* container = button->asContainer()) {
        container->setMouseChildren(false);
    }
    if (auto* sprite = dynamic_cast<platform::Sprite*>(button.get())) {
        sprite->setButtonMode(true);
    }
    return button;
}

double WidgetArt::shrinkFactor(double textWidth, double textHeight, double roomWidth, double roomHeight) {
    // A 200 by 50 text in a 100 by 40 room gives 0.5 and 0.8, so the result is 0.5.
    double horizontal = textWidth > 0 && textWidth > roomWidth ? roomWidth / textWidth : 1;
    double vertical = textHeight > 0 && textHeight > roomHeight ? roomHeight / textHeight : 1;
    return std::min(horizontal, vertical);
}

namespace {

constexpr double kSmallestFont = 8;

// Sets the size down, a step at a time, while the text is too big: over() is how many times too wide or too tall it
// is. The measures are not quite proportional to the size (hinting, spacing): a step or two more may be needed.
template <class Over, class Resize> void shrinkFont(double size, const Over& over, const Resize& resize) {
    for (int step = 0; step < 8 && over() > 1 && size > kSmallestFont; ++step) {
        // Size 40 at 1.6 times too wide goes straight to 25. Taking at least one point off keeps
        // the loop moving when the overflow is slight. After eight steps, or at size 8, the text
        // may still be too big; a size that starts at 8 or less is left alone.
        size = std::max(kSmallestFont, std::min(size - 1, std::floor(size / over())));
        resize(size);
    }
}

} // namespace

void WidgetArt::fitFieldFont(platform::TextField& field) {
    platform::TextFormat format = field.defaultTextFormat();
    // Without a size in the format there is nothing to start shrinking from.
    if (!format.size) {
        return;
    }
    const double room = field.width() - 2 * platform::TextField::kGutter;
    // A field with no room reports 0, which counts as fitting and avoids a division by zero.
    shrinkFont(
        *format.size, [&field, room] { return room > 0 ? field.textWidth() / room : 0; },
        [&field, &format](double size) {
            format.size = size;
            // The default format serves text set later; setTextFormat changes the text already
            // there, which the next step measures.
            field.setDefaultTextFormat(format);
            field.setTextFormat(format);
        });
}

void WidgetArt::fitLabelFont(ondrel::UIFTEText& label, double roomWidth, double roomHeight) {
    shrinkFont(
        label.fontSize(),
        [&label, roomWidth, roomHeight] {
            const double wide = roomWidth > 0 ? label.textWidth() / roomWidth : 0;
            const double tall = roomHeight > 0 ? label.measuredHeight() / roomHeight : 0;
            // The worse side decides: 1.2 times too wide and 1.5 times too tall counts as 1.5.
            return std::max(wide, tall);
        },
        [&label](double size) { label.setFontSize(size); });
}

} // namespace app
