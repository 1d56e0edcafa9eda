#include "app/gui/common/CheckBox.h"

#include "app/gui/common/WidgetArt.h"
#include "framework/events/ListenerMgr.h"
#include "ondrel/controls/UIFTEText.h"
#include "platform/core/Error.h"
#include "platform/display/MovieClip.h"
#include "platform/events/MouseEvent.h"
#include "platform/tween/Tween.h"

#include <string>

namespace app {

CheckBox::CheckBox() {
    clipCarre_ = WidgetArt::clip("clipCheckBoxCarre");
    clipCroix_ = WidgetArt::clip("clipCheckBoxCroix");
    clipCroix_->setAlpha(0);
    // The label clip comes empty; left visible, its wide box would take clicks beside the square.
    clipTxt_ = WidgetArt::clip("clipTxtBtnGris");
    if (auto label = std::dynamic_pointer_cast<ondrel::UIFTEText>(clipTxt_->getChildByName("txt"))) {
        label->setText("");
    }
    clipTxt_->setVisible(false);
    addChild(clipCarre_);
    addChild(clipCroix_);
    addChild(clipTxt_);
    setWidth(clipCarre_->width());
    setHeight(clipCarre_->height());
    // Pressed as a whole: the click's target is the box itself.
    setMouseEnabled(true);
    setMouseChildren(false);
    setButtonMode(true);
    setUseHandCursor(true);
}

CheckBox::~CheckBox() = default;

void CheckBox::addedToStageHandler(platform::Event& event) {
    UIGroup::addedToStageHandler(event);
    // A duplicate is refused, so coming back on screen keeps one listener.
    framework::ListenerMgr::addListener(this, platform::MouseEvent::CLICK, this, &CheckBox::onClick, LISTENER_GROUP);
}

void CheckBox::onClick(platform::Event& event) {
    if (event.target() != this) {
        return;
    }
    setSelected(!selected_);
}

void CheckBox::setSelected(bool value) {
    if (value == selected_) {
        return;
    }
    selected_ = value;
    platform::Tween::to(clipCroix_, 0.1, {.properties = {{"alpha", value ? 1.0 : 0.0}}});
}

} // namespace app
