#include "app/gui/game/RerollStock.h"

#include "app/gui/cards/CardBaseMc.h"
#include "app/gui/game/GameAnim.h"
#include "app/gui/game/GameSound.h"

namespace app {

RerollStock::RerollStock(std::shared_ptr<platform::DisplayObject> holder, std::weak_ptr<GameAnim> anim)
    : holder_(std::move(holder)), anim_(std::move(anim)) {}

std::string RerollStock::differenceText(int delta) {
    return delta > 0 ? "+" + std::to_string(delta) : std::to_string(delta);
}

void RerollStock::set(int value) {
    const int before = value_;
    const bool first = !written_;
    value_ = value;
    written_ = true;
    if (holder_) {
        CardBaseMc::setFieldText(CardBaseMc::child(holder_.get(), "txt").get(), "X" + std::to_string(value));
    }
    if (first || value == before) {
        return;
    }
    if (auto anim = anim_.lock()) {
        anim->launchTxtClipValueAnimPlus(holder_, 0, differenceText(value - before), "clipTxtRelanceAnim", 0.5);
    }
    GameSound::play("_moins_plus_1");
}

} // namespace app
