/*
 * Drives the die's art between two states, rolling and still. A face given during a roll waits in
 * face_ until stopAnim shows it, while a still die shows it at once. The constructor starts the
 * roll, so a new die shows no face before stopAnim.
 */
#include "app/gui/game/Dice2dDozuzeZO.h"

#include "app/assets/Assets.h"
#include "platform/core/Error.h"
#include "platform/display/MovieClip.h"

namespace app {

// Face 3 gives frame 2. Frames count from 1, so 0 can mean "no frame", as for the initial face -1,
// and showFace then leaves the clip where it is.
int Dice2dDozuzeZO::frameOf(int face) {
    if (face < 0 || face >= static_cast<int>(DICE_CARACT_TO_FRAME.size())) {
        return 0;
    }
    return DICE_CARACT_TO_FRAME[static_cast<std::size_t>(face)];
}

Dice2dDozuzeZO::Dice2dDozuzeZO() {
    art_ = std::dynamic_pointer_cast<platform::MovieClip>(Assets::get("swfDice"));
    if (!art_) {
        throw platform::Error("l'art \"swfDice\" manque");
    }
    anim_ = std::dynamic_pointer_cast<platform::MovieClip>(art_->getChildByName("anim"));
    lock_ = std::dynamic_pointer_cast<platform::MovieClip>(art_->getChildByName("cadre_select"));
    if (!anim_ || !lock_) {
        throw platform::Error("l'art \"swfDice\" n'a pas \"anim\" ou \"cadre_select\"");
    }
    addChild(art_);
    lock_->stop();
    lock_->setMouseEnabled(false);
    anim_->setMouseEnabled(false);
    setMouseEnabled(false);
    startAnim();
}

void Dice2dDozuzeZO::valeurDe(int face) {
    face_ = face;
    if (!rolling_) {
        showFace();
    }
}

void Dice2dDozuzeZO::showFace() {
    if (int frame = frameOf(face_); frame > 0) {
        anim_->gotoAndStop(frame);
    }
}

void Dice2dDozuzeZO::startAnim() {
    rolling_ = true;
    anim_->play();
}

void Dice2dDozuzeZO::stopAnim() {
    anim_->stop();
    rolling_ = false;
    if (selected_) {
        lock_->setVisible(true);
    }
    // Without a face yet, the clip rests on whichever frame the roll had reached.
    if (face_ != -1) {
        showFace();
    }
}

void Dice2dDozuzeZO::setSelected(bool on) {
    selected_ = on;
    lock_->setVisible(on);
}

void Dice2dDozuzeZO::setLock(int frame) {
    lock_->gotoAndStop(frame);
}

// Null when the art has no tap zone. Both parents must let the mouse through to their children, or
// the zone would get no taps.
std::shared_ptr<platform::Sprite> Dice2dDozuzeZO::getClipClick() {
    auto zone = std::dynamic_pointer_cast<platform::Sprite>(art_->getChildByName("zone_click"));
    if (zone) {
        art_->setMouseChildren(true);
        setMouseChildren(true);
        zone->setMouseEnabled(true);
    }
    return zone;
}

} // namespace app
