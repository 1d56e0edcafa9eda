#include "app/gui/common/CheckBox.h"

#include "app/assets/Assets.h"
#include "framework/events/ListenerMgr.h"
#include "ondrel/controls/UIFTEText.h"
#include "platform/core/Error.h"
#include "platform/display/MovieClip.h"
#include "platform/events/MouseEvent.h"
#include "platform/tween/Tween.h"

#include <string>

namespace app {

namespace {

std::shared_ptr<platform::MovieClip> art(const char* name) {
    auto clip = std::dynamic_pointer_cast<platform::MovieClip>(Assets::get(name));
    if (!clip) {
        throw platform::Error(std::string("CheckBox: no art ") + name);
    }
    return clip;
}

} // namespace

CheckBox::CheckBox() {
    clipCarre_ = art("clipCheckBoxCarre");
    clipCroix_ = art("clipCheckBoxCroix");
    clipCroix_->setAlpha(0);
    // The label clip comes empty; left visible, its wide box would take clicks beside the square.
    clipTxt_ = art("clipTxtBtnGris");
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
