/*
 * Builds a wide button once, from the panel width at that moment: background, separator at one
 * third and label clip to its right. The width comes from the first source that exists, beginning
 * with the replaceable function. Later changes of the panel do not resize a button already built.
 */
#include "app/gui/common/BtnActionDegrad.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/gui/common/WidgetArt.h"
#include "ondrel/controls/UISymbolicText.h"
#include "ondrel/core/Application.h"
#include "platform/core/Error.h"
#include "platform/display/MovieClip.h"

namespace app {

namespace {

constexpr double kDesignWidth = 768;

// One function shared by all buttons, created on first use. While it is empty, panelWidth goes on
// to the application; setting an empty one restores that.
BtnActionDegrad::PanelWidthSource& source() {
    static BtnActionDegrad::PanelWidthSource held;
    return held;
}

} // namespace

void BtnActionDegrad::setPanelWidthSource(PanelWidthSource panelWidthSource) {
    source() = std::move(panelWidthSource);
}

double BtnActionDegrad::panelWidth() {
    if (source()) {
        return source()();
    }
    if (Globals::app != nullptr && Globals::app->playerPanel()) {
        return Globals::app->playerPanel()->width();
    }
    ondrel::Application* root = ondrel::Application::instance();
    if (root != nullptr && root->boundsScaled()) {
        return root->boundsScaled()->width;
    }
    return kDesignWidth;
}

BtnActionDegrad::BtnActionDegrad(const std::string& txt) {
    // The fraction is dropped. A width of 768 puts the separator and the label at 256 and makes
    // the label clip 512 wide.
    double w = static_cast<int>(panelWidth());
    clip_ = WidgetArt::clip("clipFondMenu");
    clip_->gotoAndStop("fond_menu_vert");
    clip_->setMouseEnabled(true);
    double h = clip_->height();
    clip_->setWidth(w);
    UIGroup::setWidth(w);
    UIGroup::setHeight(h);
    addChild(clip_);

    clipSeparation_ = WidgetArt::clip("clipSeparationOmbre");
    clipSeparation_->setHeight(h);
    clipSeparation_->setX(w / 3);
    addChild(clipSeparation_);

    clipTxt_ = WidgetArt::clip("clipTxtBtnVert");
    clipTxt_->setWidth(w - w / 3);
    clipTxt_->setX(w / 3);
    clipTxt_->setY((h - clipTxt_->height()) / 2);
    clipTxt_->setMouseEnabled(false);
    clipTxt_->setMouseChildren(false);
    addChild(clipTxt_);
    // Without this label textField_ stays null and setTxt does nothing.
    if (auto label = std::dynamic_pointer_cast<ondrel::UIFTEText>(clipTxt_->getChildByName("txt"))) {
        textField_ = ondrel::UISymbolicText::replaceUIFTEText(*label);
    }
    if (!txt.empty()) {
        setTxt(txt);
    }
}

BtnActionDegrad::~BtnActionDegrad() = default;

void BtnActionDegrad::setTxt(const std::string& txt) {
    if (textField_) {
        textField_->setText(txt);
    }
}

} // namespace app
