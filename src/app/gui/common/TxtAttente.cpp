#include "app/gui/common/TxtAttente.h"

#include "app/core/ClipPoolMgr.h"
#include "app/gui/cards/CardBaseMc.h"
#include "ondrel/controls/UIFTEText.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/text/TextField.h"

#include <cmath>

namespace app {

TxtAttente::TxtAttente(double pWidth, double pHeight, const std::string& pTxt, double pScale)
    : ondrel::UIGroup(pWidth, pHeight) {
    double textHeight = 0;
    clipChoiceTxt_ = ClipPoolMgr::getClips("clipTxtCombat");
    if (clipChoiceTxt_) {
        textField_ = CardBaseMc::child(clipChoiceTxt_.get(), "txt");
    }
    if (auto* label = dynamic_cast<ondrel::UIFTEText*>(textField_.get())) {
        label->setText(pTxt);
        if (!std::isnan(pWidth)) {
            label->setWidth(pWidth);
        }
        label->setAlignment("center");
        if (pScale < 1) {
            label->setFontSize(kSmallFontSize);
        }
        textHeight = label->textHeight();
    } else if (auto* plain = dynamic_cast<platform::TextField*>(textField_.get())) {
        if (!std::isnan(pWidth)) {
            plain->setWidth(pWidth);
        }
        platform::TextFormat format = plain->defaultTextFormat();
        format.align = platform::TextFormatAlign::Center;
        if (pScale < 1) {
            format.size = kSmallFontSize;
        }
        plain->setDefaultTextFormat(format);
        plain->setText(pTxt);
        textHeight = plain->textHeight();
    }
    if (textField_) {
        textField_->setX(0);
        textField_->setY(0);
        addChild(textField_);
    }
    clipPoint_ = ClipPoolMgr::getClips("clipPointAttente");
    if (clipPoint_) {
        const double groupWidth = std::isnan(pWidth) ? 0 : pWidth;
        clipPoint_->setX((groupWidth - clipPoint_->width()) / 2);
        clipPoint_->setY(textHeight + 5);
        addChild(clipPoint_);
    }
}

std::string TxtAttente::text() const {
    return CardBaseMc::fieldText(textField_.get());
}

TxtAttente::~TxtAttente() {
    releaseClips();
}

void TxtAttente::onDestroy() {
    releaseClips();
    ondrel::UIGroup::onDestroy();
}

void TxtAttente::releaseClips() {
    if (clipChoiceTxt_) {
        // The field goes back into its clip, so that the next user of the pooled clip finds it there.
        if (textField_) {
            if (auto* clip = clipChoiceTxt_->asContainer()) {
                clip->addChild(textField_);
            }
        }
        ClipPoolMgr::releaseClips(clipChoiceTxt_);
    }
    ClipPoolMgr::releaseClips(clipPoint_);
    clipChoiceTxt_.reset();
    clipPoint_.reset();
    textField_.reset();
}

} // namespace app
