/*
 * Builds a button from a background clip, a text clip with a symbolic label and an optional icon,
 * and fits the label to the space left. Changes of text, font size or icon only invalidate the
 * layout; updateLayout then calls fitLabel, which scales and places everything from the button's
 * current size. The click sound is a listener added when the button reaches the stage, in a group
 * of its own.
 */
#include "app/gui/common/BtnAction.h"

#include "app/core/GameSymbols.h"
#include "app/gui/common/WidgetArt.h"
#include "app/tools/sound/SoundMgrGetTimer.h"
#include "app/tools/sound/WSoundGetTimer.h"
#include "framework/events/ListenerMgr.h"
#include "ondrel/controls/UISymbolicText.h"
#include "ondrel/core/InvalidationTypes.h"
#include "platform/core/Error.h"
#include "platform/display/MovieClip.h"
#include "platform/events/MouseEvent.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// These three colours choose the booster art; every other value starts from the plain panel.
bool isBoosterColor(const std::string& color) {
    return color == BtnAction::COLOR_BOOSTER_NORMAL || color == BtnAction::COLOR_BOOSTER_RARE ||
           color == BtnAction::COLOR_BOOSTER_EXTRA;
}

// Lets setColor test a label before it jumps to it.
bool hasLabel(const platform::MovieClip& clip, const std::string& label) {
    const auto& labels = clip.currentLabels();
    return std::any_of(labels.begin(), labels.end(), [&](const auto& l) { return l.name == label; });
}

} // namespace

std::shared_ptr<platform::MovieClip> BtnAction::background(const std::string& color) {
    auto clip = WidgetArt::clip(isBoosterColor(color) ? "clipBtnBooster" : "clipFondMenu");
    clip->setMouseEnabled(true);
    return clip;
}

BtnAction::BtnAction(const std::string& txt, double pWidth, double pHeigth, const std::string& pColor) {
    // The colour is set before the height is read, since setColor may put another clip in place
    // and a NaN height takes the clip's own.
    clip_ = background(pColor);
    setColor(pColor);
    double w = std::isnan(pWidth) ? kDefaultWidth : pWidth;
    double h = std::isnan(pHeigth) ? clip_->height() : pHeigth;
    UIGroup::setWidth(w);
    UIGroup::setHeight(h);
    clip_->setWidth(w);
    clip_->setHeight(h);
    addChild(clip_);

    setMouseEnabled(true);
    setMouseChildren(false);
    setButtonMode(true);
    setUseHandCursor(true);

    clipTxt_ = WidgetArt::clip("clipTxtBtnVert");
    addChild(clipTxt_);
    // Without a "txt" label in the art clipTextField_ stays null; the text setters then leave the
    // text alone and getTxt gives "".
    if (auto label = std::dynamic_pointer_cast<ondrel::UIFTEText>(clipTxt_->getChildByName("txt"))) {
        clipTextField_ = ondrel::UISymbolicText::replaceUIFTEText(*label, GameSymbols::mapCardSymbolsForUISymbolicText,
                                                                  std::string("btnaction"));
    }
    setTxt(txt);
}

BtnAction::~BtnAction() = default;

// The replacement is not searched for the label: it stops on frame 1 whatever the value was.
void BtnAction::setColor(const std::string& value) {
    if (hasLabel(*clip_, value)) {
        clip_->gotoAndStop(value);
        return;
    }
    // Art without that colour: a plain panel on its first frame, in the old one's place and size.
    auto replacement = WidgetArt::clip("clipFondMenu");
    replacement->setMouseEnabled(true);
    replacement->gotoAndStop(1);
    // False during construction, when the clip has no parent yet; the constructor then sizes and
    // adds the new clip itself.
    if (clip_->DisplayObject::parent() == &childContainer()) {
        replacement->setWidth(clip_->width());
        replacement->setHeight(clip_->height());
        // The index is read before the removal, so the new panel stays behind the label and the
        // icon.
        int index = getChildIndex(clip_.get());
        removeChild(clip_.get());
        addChildAt(replacement, index);
    }
    clip_ = std::move(replacement);
}

void BtnAction::setTxt(const std::optional<std::string>& txt, bool megaSize) {
    if (!clipTextField_) {
        return;
    }
    clipTextField_->setText(txt.value_or(""));
    // initFont_ is 0 at normal size and otherwise holds the size to return to. From size 40, a
    // mega text stores 40 and sets 70, a second one changes nothing, and a normal text restores 40
    // and stores 0.
    if (megaSize && initFont_ == 0) {
        initFont_ = clipTextField_->fontSize();
        clipTextField_->setFontSize(kMegaFontSize);
    } else if (!megaSize && initFont_ != 0) {
        clipTextField_->setFontSize(initFont_);
        initFont_ = 0;
    }
    invalidate(ondrel::InvalidationTypes::LAYOUT);
}

std::string BtnAction::getTxt() const {
    return clipTextField_ ? clipTextField_->text().value_or("") : "";
}

// During a mega text the stored size is not touched, so the next normal setTxt goes back to that
// one, not to this value.
void BtnAction::setFontSize(double value) {
    if (clipTextField_) {
        clipTextField_->setFontSize(value);
    }
    invalidate(ondrel::InvalidationTypes::LAYOUT);
}

void BtnAction::setTextFilters(const std::vector<std::shared_ptr<platform::BitmapFilter>>& filters) {
    if (clipTextField_) {
        clipTextField_->setFilters(filters);
    }
}

void BtnAction::setTextAlpha(double value) {
    if (clipTextField_) {
        clipTextField_->setAlpha(value);
    }
}

void BtnAction::setIcon(const std::shared_ptr<platform::DisplayObject>& value) {
    if (value == icon_) {
        return;
    }
    // The old icon may have been moved to another parent since, so it is removed only if it is
    // still here.
    if (icon_ && contains(icon_.get())) {
        removeChild(icon_.get());
    }
    icon_ = value;
    if (icon_) {
        addChild(icon_);
    }
    invalidate(ondrel::InvalidationTypes::LAYOUT);
}

// The fraction is cut off, not rounded: 580.7 gives 580.
int BtnAction::btnWidth() const {
    return static_cast<int>(clip_->width());
}

void BtnAction::setBtnWidth(double value) {
    clip_->setWidth(value);
    UIGroup::setWidth(value);
    // Must follow both widths, as fitLabel reads the button's own width.
    fitLabel();
}

int BtnAction::btnHeight() const {
    return static_cast<int>(clip_->height());
}

void BtnAction::setBtnHeight(double value) {
    clip_->setHeight(value);
    UIGroup::setHeight(value);
}

void BtnAction::playSoundById(const std::string& soundId) {
    SoundMgrGetTimer* manager = SoundMgrGetTimer::getInstance();
    if (manager == nullptr) {
        return;
    }
    if (auto sound = manager->getSoundById(soundId)) {
        sound->play(0);
    }
}

void BtnAction::playSound(platform::Event& /*event*/) {
    playSoundById(soundClick_);
}

// The click sound is registered in this class's own group, not the kept one, so it goes too until
// registerClickSound is called.
void BtnAction::releaseUsers() {
    framework::ListenerMgr::removeAllOnTargetBut(this, {ondrel::UIElement::LISTENER_GROUP});
}

void BtnAction::registerClickSound() {
    framework::ListenerMgr::addListener(this, platform::MouseEvent::CLICK, this, &BtnAction::playSound, LISTENER_GROUP);
}

void BtnAction::addedToStageHandler(platform::Event& event) {
    UIGroup::addedToStageHandler(event);
    // Registered here since the registry takes only targets a shared pointer owns; a duplicate is refused.
    registerClickSound();
}

// The base class lays out first, so that the label is fitted to the resulting size.
void BtnAction::updateLayout(double w, double h) {
    UIGroup::updateLayout(w, h);
    fitLabel();
}

void BtnAction::fitLabel() {
    double w = width();
    double h = height();
    double iconWidth = 0;
    if (icon_) {
        iconWidth = icon_->width();
        // The icon stands 20 from the left and 5 above the middle: 60 high in a button of 100, it
        // gets y = 15. This happens before the return below, so it needs no label.
        icon_->setX(20);
        icon_->setY((h - icon_->height()) / 2 - 5);
    }
    if (!clipTextField_) {
        return;
    }
    // The text's measures do not depend on its scale, so the scale is only set, never reset first.
    double availableWidth = w * 0.9 - (icon_ ? iconWidth + 20 : 0);
    double availableHeight = h * 0.9;
    double textHeight = clipTextField_->textHeight();
    // A button of 580 by 100 offers the text 522 by 90; an icon 60 wide takes 80 of that width and
    // leaves 442.
    double scale = WidgetArt::shrinkFactor(clipTextField_->textWidth(), textHeight, availableWidth, availableHeight);
    clipTextField_->setScaleX(scale);
    clipTextField_->setScaleY(scale);
    // Centred by the art's text box, in which the art centres the text.
    double box = clipTextField_->maxWidth();
    // With a box of 500 and a scale of 0.87 in a width of 580, x is (580 - 435) / 2 = 72.5. A NaN
    // box counts as 0, which gives w / 2.
    double x = (w - (std::isnan(box) ? 0 : box) * scale) / 2;
    // Half of the space the icon takes, so the text is centred in the rest: 40 for an icon 60
    // wide.
    if (icon_) {
        x += (20 + iconWidth) / 2;
    }
    // The clip is moved while the scale sits on the field inside it, so the offsets use scaled
    // sizes.
    clipTxt_->setX(x);
    clipTxt_->setY((h - textHeight * scale) / 2);
}

} // namespace app
