/*
 * Takes one die from its rolling start to a shown face, a lock and a lit state. A face set on a
 * rolling die is only stored by the graphic until endRoll stops the animation, at once or through
 * a delayed call. A tap flips the lock, then tells the listeners. The delayed calls hold a plain
 * pointer to the die, so they test life_ first, and onDestroy ends it.
 */
#include "app/gui/game/Dice.h"

#include "app/core/ClipPoolMgr.h"
#include "app/defines/CommonDef.h"
#include "app/gui/game/Dice2dDozuzeZO.h"
#include "app/gui/game/GameAnimMcMgr.h"
#include "app/gui/game/GameSound.h"
#include "framework/events/ListenerMgr.h"
#include "platform/display/MovieClip.h"
#include "platform/events/Event.h"
#include "platform/events/MouseEvent.h"
#include "platform/tween/Tween.h"

namespace app {

namespace {
constexpr const char* kListenerGroup = "dice";
}

Dice::Dice(int index, double scale, bool showDelay, StopCallback onStop) : onStop_(std::move(onStop)), index_(index) {
    delayIndex = index;
    graphic_ = std::make_shared<Dice2dDozuzeZO>();
    graphic_->setScaleX(scale);
    graphic_->setScaleY(scale);
    // Read after the scaling. The width gives both sides, so the die's own box is a square 10 px
    // narrower than the graphic.
    const double side = graphic_->width() - 10;
    setWidth(side);
    setHeight(side);
    addChild(graphic_);
    setMouseEnabled(false);
    setMouseChildren(true);
    if (auto zone = graphic_->getClipClick()) {
        zone_ = zone;
        framework::ListenerMgr::addListener(zone_, platform::MouseEvent::CLICK, this, &Dice::onTap, kListenerGroup);
    }
    if (showDelay) {
        setVisible(false);
        const double delay = static_cast<double>(index + 1) / CommonDef::DICE_ANIM_COEFF_DELAY;
        showCall_ = platform::Tween::delayedCall(delay, [this, life = std::weak_ptr<bool>(life_)] {
            if (!life.expired()) {
                setVisible(true);
            }
        });
    }
}

double Dice::stopDelay() const {
    return static_cast<double>(delayIndex + CommonDef::DICE_ANIM_INC_DELAY) / CommonDef::DICE_ANIM_COEFF_DELAY;
}

void Dice::setCaract(int face) {
    caract_ = face;
    graphic_->valeurDe(face);
    // A second face during the wait starts the wait again, so endRoll runs once, with the last
    // face.
    if (stopCall_) {
        stopCall_->kill();
        stopCall_.reset();
    }
    if (!isAnimed) {
        endRoll();
        return;
    }
    stopCall_ = platform::Tween::delayedCall(stopDelay(), [this, life = std::weak_ptr<bool>(life_)] {
        if (!life.expired()) {
            stopCall_.reset();
            endRoll();
        }
    });
}

void Dice::endRoll() {
    if (onStop_) {
        // The copy stays callable even if the callback leads to onDestroy, which empties onStop_.
        // The graphic still rolls while it runs.
        auto callback = onStop_;
        callback();
    }
    graphic_->stopAnim();
    if (keepOnStop) {
        setKeep(true);
    }
}

void Dice::setKeep(bool value) {
    keep_ = value;
    graphic_->setSelected(value);
    if (value && !keepOnStop) {
        GameSound::play("_des_block");
    }
}

// Only the cursor changes here; the tap listener stays attached and onTap tests active_.
void Dice::setActive(bool value) {
    active_ = value;
    if (auto* zone = dynamic_cast<platform::Sprite*>(zone_.get())) {
        zone->setButtonMode(value);
        zone->setUseHandCursor(value);
    }
}

void Dice::setState(int value) {
    state_ = value;
    if (value != STATE_BRIGHTNESS) {
        return;
    }
    GameSound::play("_activation_des");
    auto clip = std::dynamic_pointer_cast<platform::MovieClip>(ClipPoolMgr::getClips("fxDesActivation"));
    if (!clip) {
        return;
    }
    GameAnimMcMgr::startAnim(clip, clip, false);
    const auto bounds = clip->getBounds(clip.get());
    // Puts the centre of the clip's own bounds on the die's centre: with a width of 60 and bounds
    // from -10 to 30, x is 30 - 10 = 20.
    clip->setX(width() / 2 - (bounds.x + bounds.width / 2));
    clip->setY(height() / 2 - (bounds.y + bounds.height / 2) + 2);
    addChild(clip);
}

void Dice::startAnim() {
    graphic_->startAnim();
}

void Dice::onTap(platform::Event& /*event*/) {
    if (!active_) {
        return;
    }
    // Flipped before the event goes out, so listeners read the new value from keep().
    setKeep(!keep_);
    platform::Event change(CHANGE);
    dispatchEvent(change);
}

void Dice::onDestroy() {
    if (zone_) {
        framework::ListenerMgr::removeAllOnTarget(zone_);
    }
    onStop_ = nullptr;
    life_.reset();
    if (stopCall_) {
        stopCall_->kill();
    }
    if (showCall_) {
        showCall_->kill();
    }
    ondrel::UIGroup::onDestroy();
}

} // namespace app
