/*
 * Shows a waiting text with a dots clip below it, both borrowed from ClipPoolMgr and handed back
 * in onDestroy. Either clip may be null, and its part is then left out.
 */
#include "app/gui/common/TxtAttente.h"

#include "app/core/ClipPoolMgr.h"
#include "app/gui/cards/CardBaseMc.h"
#include "ondrel/controls/UIFTEText.h"
#include "platform/display/DisplayObject.h"

namespace app {

TxtAttente::TxtAttente(double pWidth, double pHeight, const std::string& text, double scale)
    : ondrel::UIGroup(pWidth, pHeight) {
    clip_ = ClipPoolMgr::getClips("clipTxtCombat");
    if (clip_) {
        auto field = CardBaseMc::child(clip_.get(), "txt");
        CardBaseMc::setFieldText(field.get(), text);
        // The scale is only a switch: anything below 1 selects the one small font size, so 0.9 and
        // 0.5 look the same.
        if (auto* label = dynamic_cast<ondrel::UIFTEText*>(field.get()); label && scale < 1) {
            label->setFontSize(kSmallFontSize);
        }
        clip_->setX(pWidth / 2);
        clip_->setY(pHeight / 3);
        addChild(clip_);
    }
    dots_ = ClipPoolMgr::getClips("clipPointAttente");
    if (dots_) {
        dots_->setX(pWidth / 2);
        dots_->setY(pHeight * 0.8);
        addChild(dots_);
    }
}

std::string TxtAttente::text() const {
    return clip_ ? CardBaseMc::fieldText(CardBaseMc::child(clip_.get(), "txt").get()) : std::string();
}

void TxtAttente::onDestroy() {
    for (auto* clip : {&clip_, &dots_}) {
        if (*clip) {
            ClipPoolMgr::releaseClips(*clip);
            // Dropping the pointer keeps a second call from releasing the same clip twice.
            clip->reset();
        }
    }
    UIGroup::onDestroy();
}

} // namespace app
