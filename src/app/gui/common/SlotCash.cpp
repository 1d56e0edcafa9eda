/*
 * Builds a badge from an icon and an amount laid over it. Both constructors end in build, so a
 * subclass changes the look by passing other Arts; the icon is placed first because its size
 * becomes the badge's size, which the text is then fitted to.
 */
#include "app/gui/common/SlotCash.h"

#include "app/assets/Assets.h"
#include "app/gui/common/WidgetArt.h"
#include "ondrel/controls/UIFTEText.h"
#include "platform/core/Error.h"
#include "platform/display/MovieClip.h"

#include <string>

namespace app {

SlotCash::SlotCash(std::int64_t amount, bool big) {
    build(amount, artsFor(big));
}

SlotCash::SlotCash(std::int64_t amount, const Arts& arts) {
    build(amount, arts);
}

SlotCash::~SlotCash() = default;

SlotCash::Arts SlotCash::artsFor(bool big) {
    return {big ? "clipIcoCashBig" : "clipIcoCash", "clipTxtWinCombat", 0};
}

void SlotCash::build(std::int64_t amount, const Arts& arts) {
    setMouseEnabled(false);
    setMouseChildren(false);
    icon_ = Assets::get(arts.icon);
    if (!icon_) {
        throw platform::Error(std::string("no art ") + arts.icon);
    }
    if (arts.iconSize > 0) {
        icon_->setWidth(arts.iconSize);
        icon_->setHeight(arts.iconSize);
    }
    // Read after the optional resize, so a forced icon size also sets the badge's size.
    setWidth(icon_->width());
    setHeight(icon_->height());
    addChild(icon_);

    clipTxt_ = WidgetArt::clip(arts.text);
    clipTxt_->setMouseEnabled(false);
    clipTxt_->setMouseChildren(false);
    label_ = std::dynamic_pointer_cast<ondrel::UIFTEText>(clipTxt_->getChildByName("txt"));
    if (label_) {
        label_->setWidth(width());
        label_->setText(std::to_string(amount));
    }
    addChild(clipTxt_);
    const double textHeight = label_ ? label_->measuredHeight() : clipTxt_->height();
    // Added to the art's own y, not replacing it: a badge 175 high with a text of 35 moves the
    // clip down by 70.
    clipTxt_->setY(clipTxt_->y() + (height() - textHeight) / 2);
}

} // namespace app
