/*
 * Lays a symbolic text over two stacked backgrounds and sets the box's height from the measured
 * text. The order matters: the wrap width and the message must be set before the text is measured,
 * and the backgrounds get their height last.
 */
#include "app/gui/common/SlotTxtInfos.h"

#include "app/gui/common/WidgetArt.h"
#include "ondrel/controls/UIFTEText.h"
#include "ondrel/controls/UISymbolicText.h"
#include "platform/display/MovieClip.h"

#include <cmath>

namespace app {

SlotTxtInfos::SlotTxtInfos(const std::string& message, double width, double height) {
    if (!std::isnan(width)) {
        setWidth(width);
    }
    if (!std::isnan(height)) {
        setHeight(height);
    }
    for (auto* fond : {&fond1_, &fond2_}) {
        *fond = WidgetArt::clip("clipFondMenu");
        (*fond)->gotoAndStop("fond_menu_noir");
        if (!std::isnan(width)) {
            (*fond)->setWidth(width);
        }
        addChild(*fond);
    }
    clipTxt_ = WidgetArt::clip("clipTxtMenuActiveCentre");
    addChild(clipTxt_);
    double textHeight = 0;
    if (auto label = std::dynamic_pointer_cast<ondrel::UIFTEText>(clipTxt_->getChildByName("txt"))) {
        text_ = ondrel::UISymbolicText::replaceUIFTEText(*label);
        text_->setX(kMargin);
        text_->setY(kMargin);
        // Without a width the text keeps to one line of its own length.
        if (!std::isnan(width)) {
            // Keeps the margin on both sides: a box 300 wide wraps its text at 270.
            text_->setMaxWidth(width - 2 * kMargin);
        }
        text_->setText(message);
        textHeight = text_->measuredHeight();
    }
    // A text 60 high gives a box of 100: it starts at 15, ends at 75 and leaves 25 below.
    const double boxHeight = textHeight + 40;
    setHeight(boxHeight);
    fond1_->setHeight(boxHeight);
    fond2_->setHeight(boxHeight);
}

SlotTxtInfos::~SlotTxtInfos() = default;

} // namespace app
