/*
 * Builds a share button from a panel, a text label and an icon whose size follows the height. The
 * constructor sizes panel and icon, then placeLabel shrinks and places the label, as it does again
 * after each layout.
 */
#include "app/gui/common/BtnFacebook.h"

#include "app/gui/common/WidgetArt.h"
#include "ondrel/controls/UIFTEText.h"
#include "platform/core/Error.h"
#include "platform/display/MovieClip.h"

#include <algorithm>

namespace app {

// Both cases meet at 70, where 70 - 20 is also 50; a height of 60 gives 40.
double BtnFacebook::iconSize(double height) {
    return height >= 70 ? 50 : height - 20;
}

BtnFacebook::BtnFacebook(const std::string& label, double pWidth, double pHeight) : UIGroup(pWidth, pHeight) {
    setMouseEnabled(true);
    setMouseChildren(true);
    setButtonMode(true);
    setUseHandCursor(true);

    clip_ = WidgetArt::clip("clipFondMenu");
    clip_->gotoAndStop("fond_menu_violet");
    clip_->setMouseEnabled(true);
    clip_->setWidth(pWidth);
    clip_->setHeight(pHeight);
    addChild(clip_);

    label_ = std::make_shared<ondrel::UIFTEText>(label);
    label_->setFont(std::string("Lady Copra"));
    label_->setUseEmbedFonts(true);
    label_->setFontSize(kFontSize);
    label_->setFontColor(0xFFFFFF);
    label_->setAlignment(std::string("center"));
    addChild(label_);

    double size = iconSize(pHeight);
    icon_ = WidgetArt::clip("icoFB");
    icon_->setMouseEnabled(true);
    icon_->setWidth(size);
    icon_->setHeight(size);
    // At 400 by 100 the icon is 50 wide and stands at x = 330, y = 23.
    icon_->setX(pWidth - size - 20);
    icon_->setY((pHeight - size) / 2 - 2);
    addChild(icon_);
    placeLabel();
}

BtnFacebook::~BtnFacebook() = default;

void BtnFacebook::updateLayout(double w, double h) {
    UIGroup::updateLayout(w, h);
    placeLabel();
}

void BtnFacebook::placeLabel() {
    double w = width();
    double h = height();
    double size = iconSize(h);
    double labelWidth = label_->measuredWidth();
    double labelHeight = label_->measuredHeight();
    double scale = 1;
    // An empty label may measure 0, which must not be divided by.
    if (labelWidth > 0) {
        scale = std::min(scale, (w - size) / labelWidth);
    }
    if (labelHeight > 0) {
        scale = std::min(scale, (h - 20) / labelHeight);
    }
    // In 400 by 100 a label of 500 by 60 gets min(1, 350 / 500, 80 / 60) = 0.7, which puts it at x
    // = 15, y = 24.
    label_->setScaleX(scale);
    label_->setScaleY(scale);
    label_->setX((w - labelWidth * scale) / 2 - 10);
    label_->setY((h - labelHeight * scale) / 2 - 5);
}

} // namespace app
