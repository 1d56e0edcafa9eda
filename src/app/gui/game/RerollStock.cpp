/*
 * Keeps a counter and its on-screen text in step: set() stores the number and writes it into the
 * holder's "txt" child, then announces a real change with a floating difference and a sound.
 */
#include "app/gui/game/RerollStock.h"

#include "app/gui/cards/CardBaseMc.h"
#include "app/gui/game/GameAnim.h"
#include "app/gui/game/GameSound.h"

namespace app {

RerollStock::RerollStock(std::shared_ptr<platform::DisplayObject> holder) : holder_(std::move(holder)) {}

std::string RerollStock::differenceText(int delta) {
    // Appended, not "+" + a temporary: GCC 12 warns falsely on that at -O3 (GCC bug 105329).
    std::string text = delta > 0 ? "+" : "";
    text += std::to_string(delta);
    return text;
}

void RerollStock::set(int value, GameAnim* anim) {
    const int before = value_;
    const bool first = !written_;
    value_ = value;
    written_ = true;
    if (holder_) {
        std::string text = "X";
        text += std::to_string(value);
        CardBaseMc::setFieldText(CardBaseMc::child(holder_.get(), "txt").get(), text);
    }
    // Both old states were read before being overwritten: a first set(3) stays silent, a following
    // set(5) floats "+2".
    if (first || value == before) {
        return;
    }
    if (anim != nullptr) {
        anim->launchTxtClipValueAnimPlus(holder_, 0, differenceText(value - before), "clipTxtRelanceAnim", 0.5);
    }
    GameSound::play("_moins_plus_1");
}

} // namespace app
