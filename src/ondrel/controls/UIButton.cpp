/*
 * Shows a push button whose parts are set one by one and arranged later. The setters store a
 * label, an icon or an alignment and mark size or layout as out of date. The two measuring methods
 * add up label, icon, gap and padding and keep the result. The layout pass then redraws the hit
 * area, widens the label into the free space and places label and icon. Pointer listeners,
 * attached while the button is enabled, only switch the hovered and pressed state bits.
 */
#include "ondrel/controls/UIButton.h"

#include "ondrel/controls/UIText.h"
#include "ondrel/core/InvalidationTypes.h"
#include "ondrel/core/UIInteractiveState.h"
#include "platform/reflect/ClassRegistry.h"

#include "framework/events/ListenerMgr.h"
#include "framework/tools/MathUtils.h"
#include "framework/tools/system/DeviceInfo.h"
#include "platform/core/Error.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/events/MouseEvent.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ondrel {

namespace {

constexpr const char* kBadIcon =
    "Le paramètre source doit être une classe ou une instance de Bitmap, de BitmapData ou de UIBitmap";

constexpr std::uint32_t SIZE = InvalidationTypes::SIZE;
constexpr std::uint32_t LAYOUT = InvalidationTypes::LAYOUT;

// One NaN padding would turn every sum it enters into NaN, so it counts as 0 here.
double orZero(double value) {
    return framework::MathUtils::ZeroIfNaN(value);
}

using framework::MathUtils;

} // namespace

UIButton::UIButton(std::optional<std::string> label, double x, double y, bool active)
    : hitArea_(std::make_shared<platform::Sprite>()) {
    // NaN is the default argument and means no position was given, so the setter is not called.
    if (!std::isnan(x)) {
        setX(x);
    }
    if (!std::isnan(y)) {
        setY(y);
    }
    // Pointer events then name the button itself as their target, not the label or the icon inside
    // it.
    setMouseChildren(false);
    setLabel(std::move(label));
    hitArea_->setVisible(false);
    hitArea_->setMouseEnabled(false);
    _addChild(hitArea_);
    setHitArea(hitArea_);
    setEnabled(active);
}

UIButton::~UIButton() = default;

void UIButton::setEnabled(bool value) {
    if (value == enabled()) {
        return;
    }
    UIElementLeafWithPadding::setEnabled(value);
    setMouseEnabled(value);
    setButtonMode(value);
}

// The label element is made once, by the first text, and reused for later ones. Null and empty
// text compare as different values, so going from one to the other is not skipped.
void UIButton::setLabel(std::optional<std::string> value) {
    if (value == label_) {
        return;
    }
    if (!uiText_) {
        if (value.has_value()) {
            uiText_ = std::make_shared<UIText>(*value);
            _addChild(uiText_);
        }
    } else {
        // A label set to null leaves nothing shown.
        uiText_->setText(value.value_or(""));
    }
    label_ = std::move(value);
    invalidateTree(LAYOUT | SIZE);
}

void UIButton::setLabelAlignment(std::string value) {
    if (value == labelAlignment_) {
        return;
    }
    labelAlignment_ = std::move(value);
    // Alignment only moves text inside a width that is already given, so the measured size stays
    // valid and layout alone is redone.
    invalidate(LAYOUT);
}

void UIButton::setIcon(const std::shared_ptr<platform::DisplayObject>& source) {
    // The element test comes first, so an image control is used as it is and only a bare bitmap
    // gets wrapped.
    auto icon = std::dynamic_pointer_cast<UIElement>(source);
    if (!icon) {
        auto bitmap = std::dynamic_pointer_cast<platform::Bitmap>(source);
        if (!bitmap) {
            // A null source fails both casts and therefore ends here too.
            throw platform::Error(kBadIcon);
        }
        icon = std::make_shared<UIBitmap>(std::move(bitmap));
    }
    useIcon(std::move(icon));
}

void UIButton::setIcon(const std::shared_ptr<platform::BitmapData>& source) {
    if (!source) {
        throw platform::Error(kBadIcon);
    }
    useIcon(std::make_shared<UIBitmap>(source));
}

void UIButton::setIcon(const UIBitmap::BitmapClass& source) {
    // Calling an empty std::function throws std::bad_function_call, so one is refused before an
    // image control receives it.
    if (!source.make) {
        throw platform::Error(kBadIcon);
    }
    useIcon(std::make_shared<UIBitmap>(source));
}

// The setIcon overloads hand over a non-null element, and the code below relies on that when it
// asks the new icon for its parent.
void UIButton::useIcon(std::shared_ptr<UIElement> icon) {
    if (icon == icon_) {
        return;
    }
    // The previous icon leaves: left in place it would show under or beside the new one.
    if (icon_ && icon_->DisplayObject::parent() == this) {
        // The local pointer keeps the old icon alive during its removal, and icon_ is emptied
        // first so that nothing running meanwhile finds it as the current icon.
        std::shared_ptr<UIElement> previous = icon_;
        icon_.reset();
        _removeChild(previous.get());
    }
    icon_ = std::move(icon);
    // An element that already sits in a container is not added again and stays where it is.
    if (icon_->DisplayObject::parent() == nullptr) {
        _addChild(icon_);
    }
    invalidateTree(SIZE | LAYOUT);
}

void UIButton::setIconAlignment(std::string value) {
    if (value == iconAlignment_) {
        return;
    }
    iconAlignment_ = std::move(value);
    // Moving from beside to above swaps which axis adds the icon and which takes the larger part,
    // so the size changes as well as the layout.
    invalidateTree(SIZE | LAYOUT);
}

void UIButton::setName(std::string value) {
    if (uiText_) {
        uiText_->DisplayObject::setName("txt" + value);
    }
    DisplayObject::setName(std::move(value));
}

// The label element outlives its text, so its existence is not enough: a null or empty label adds
// no width or height of its own.
bool UIButton::labelShown() const {
    return uiText_ && label_.has_value() && !label_->empty();
}

// True only with an icon present, as is the test below, so callers may use icon_ without checking
// it. An unknown alignment makes both false.
bool UIButton::iconBeside() const {
    return icon_ && (iconAlignment_ == ICON_LEFT || iconAlignment_ == ICON_RIGHT);
}

bool UIButton::iconAboveOrBelow() const {
    return icon_ && (iconAlignment_ == ICON_TOP || iconAlignment_ == ICON_BOTTOM);
}

// NaN in _measuredWidth means not measured yet. With a label 60 wide, an icon 20 wide and paddings
// of 8, an icon beside gives 60 + 20 + 5 + 16 = 101, and one above gives max(60, 20) + 16 = 76.
double UIButton::measuredWidth() const {
    if (std::isnan(_measuredWidth)) {
        double w = labelShown() ? uiText_->measuredWidth() : 0;
        if (iconAboveOrBelow()) {
            w = std::max(w, icon_->width());
        } else if (iconBeside()) {
            w += icon_->width() + (label_.has_value() ? ICON_GAP : 0);
        }
        _measuredWidth = w + orZero(paddingLeft()) + orZero(paddingRight());
    }
    return _measuredWidth;
}

// The axes swap roles against the width. With a label 18 high, an icon 20 high and paddings of 4,
// an icon beside gives max(18, 20) + 8 = 28, and one above gives 18 + 20 + 5 + 8 = 51.
double UIButton::measuredHeight() const {
    if (std::isnan(_measuredHeight)) {
        double h = labelShown() ? uiText_->measuredHeight() : 0;
        if (iconAboveOrBelow()) {
            h += icon_->height() + (label_.has_value() ? ICON_GAP : 0);
        } else if (iconBeside()) {
            h = std::max(h, icon_->height());
        }
        _measuredHeight = h + orZero(paddingTop()) + orZero(paddingBottom());
    }
    return _measuredHeight;
}

void UIButton::drawHitArea(double w, double h) {
    platform::Graphics& g = hitArea_->graphics();
    // Without the clear, each layout would add its shape to the earlier ones, and a button that
    // shrank would keep its old, larger hit area.
    g.clear();
    g.beginFill(0, 1);
    // The shape the skin draws: corner ellipses cornerRadius wide and high.
    std::uint32_t radius = cornerRadius();
    if (radius > 0) {
        g.drawRoundRect(0, 0, w, h, radius, radius);
    } else {
        g.drawRect(0, 0, w, h);
    }
    g.endFill();
}

void UIButton::updateLayout(double w, double h) {
    drawHitArea(w, h);
    double left = orZero(paddingLeft()), top = orZero(paddingTop());
    // The space inside the padding, as a whole number: a width of 101 with paddings of 8 leaves
    // 85.
    std::int32_t innerWidth = MathUtils::toInt32(width() - (left + orZero(paddingRight())));
    std::int32_t innerHeight = MathUtils::toInt32(height() - (top + orZero(paddingBottom())));
    std::int32_t labelWidth = innerWidth;
    if (iconBeside()) {
        // An icon beside takes its width and the gap from the label: 85 - (20 + 5) = 60. An icon
        // above or below leaves the label the full inner width.
        labelWidth = MathUtils::toInt32(innerWidth - (icon_->width() + ICON_GAP));
    }
    // The label is only ever widened; one that already fills the space or exceeds it keeps its
    // width.
    if (label_.has_value() && uiText_ && uiText_->width() < labelWidth) {
        uiText_->setWidth(labelWidth);
        uiText_->setAlignment(labelAlignment_);
    }
    if (icon_) {
        placeIcon(innerWidth, innerHeight);
    } else if (label_.has_value() && uiText_) {
        // Placed as beside an icon: at the left padding, centred in the inner height.
        uiText_->setX(left);
        uiText_->setY(top + (innerHeight - uiText_->height()) / 2);
    }
}

void UIButton::placeIcon(double innerWidth, double innerHeight) {
    double left = orZero(paddingLeft()), top = orZero(paddingTop());
    double iconWidth = icon_->width(), iconHeight = icon_->height();
    // The element may still exist after the label became null. Treating it as absent lets the icon
    // be placed without a gap.
    UIText* text = label_.has_value() ? uiText_.get() : nullptr;
    double labelHeight = text != nullptr ? text->height() : 0;
    if (iconAlignment_ == ICON_LEFT || iconAlignment_ == ICON_RIGHT) {
        bool onLeft = iconAlignment_ == ICON_LEFT;
        if (text != nullptr) {
            text->setX(onLeft ? left + iconWidth + ICON_GAP : left);
            text->setY(top + (innerHeight - labelHeight) / 2);
        }
        // With width 101, paddings of 8 and an icon 20 wide, the left position puts the icon at 8
        // and the text at 8 + 20 + 5 = 33. The right position puts the icon at 101 - 8 - 20 = 73
        // and the text at 8.
        icon_->setX(onLeft ? left : width() - orZero(paddingRight()) - iconWidth);
        icon_->setY(top + (innerHeight - iconHeight) / 2);
    } else if (iconAlignment_ == ICON_TOP || iconAlignment_ == ICON_BOTTOM) {
        // Top of the stacked pair, centred as one block. With inner height 63, top padding 4,
        // label 18 and icon 20, it is 4 + (63 - 18 - 5 - 20) / 2 = 14. An icon on top then has its
        // text at 14 + 20 + 5 = 39; an icon below sits at 14 + 18 + 5 = 37.
        std::int32_t start = text != nullptr
                                 ? MathUtils::toInt32(top + (innerHeight - labelHeight - ICON_GAP - iconHeight) / 2)
                                 : MathUtils::toInt32(top + (innerHeight - iconHeight) / 2);
        icon_->setX(left + (innerWidth - iconWidth) / 2);
        if (iconAlignment_ == ICON_TOP) {
            icon_->setY(start);
            if (text != nullptr) {
                text->setX(left);
                text->setY(start + iconHeight + ICON_GAP);
            }
        } else if (text != nullptr) {
            text->setX(left);
            text->setY(start);
            icon_->setY(text->y() + labelHeight + ICON_GAP);
        } else {
            icon_->setY(start);
        }
    }
}

void UIButton::updateEvents() {
    using framework::ListenerMgr;
    using platform::MouseEvent;
    using Handler = void (UIButton::*)(platform::Event&);
    // One table serves adding and removing, so a removal names the same type, handler and group as
    // the addition it undoes.
    struct Binding {
        const char* type;
        Handler handler;
        bool hoverOnly;
    };
    // A release away from the button ends the press too.
    static constexpr std::array<Binding, 5> kBindings{{{MouseEvent::ROLL_OVER, &UIButton::onOver, true},
                                                       {MouseEvent::ROLL_OUT, &UIButton::onOut, true},
                                                       {MouseEvent::MOUSE_DOWN, &UIButton::onDown, false},
                                                       {MouseEvent::MOUSE_UP, &UIButton::onUp, false},
                                                       {MouseEvent::RELEASE_OUTSIDE, &UIButton::onUp, false}}};
    // On mobile AIR the two roll events are left out, so the hovered bit is not set from here.
    bool hover = !framework::DeviceInfo::isAirMobile();
    for (const Binding& b : kBindings) {
        if (b.hoverOnly && !hover) {
            continue;
        }
        if (enabled()) {
            ListenerMgr::addListener(this, b.type, this, b.handler, LISTENER_GROUP);
        } else {
            ListenerMgr::removeListener(this, b.type, this, b.handler, LISTENER_GROUP);
        }
    }
}

void UIButton::onOver(platform::Event& /*event*/) {
    setInteractiveStateBit(UIInteractiveState::HOVERED);
}
// The two bits are independent: leaving with the button held clears the hovered bit, while the
// pressed one stays until the release.
void UIButton::onOut(platform::Event& /*event*/) {
    unsetInteractiveStateBit(UIInteractiveState::HOVERED);
}
void UIButton::onDown(platform::Event& /*event*/) {
    setInteractiveStateBit(UIInteractiveState::PRESSED);
}
void UIButton::onUp(platform::Event& /*event*/) {
    unsetInteractiveStateBit(UIInteractiveState::PRESSED);
}

void UIButton::registerClass(platform::ClassRegistry& registry) {
    // The base class is registered first because the definition below names it as parent. The
    // lookup makes a second call harmless.
    UIElementLeafWithPadding::registerClass(registry);
    if (registry.find("ondrel.controls::UIButton") != nullptr) {
        return;
    }
    // Through the registry a null label reads as empty text, and a write sets a text, so null
    // cannot be given this way.
    registry.define<UIButton, UIElementLeafWithPadding>("ondrel.controls::UIButton")
        .factory()
        .property(
            "label", [](const UIButton& b) { return b.label().value_or(""); },
            [](UIButton& b, const std::string& v) { b.setLabel(v); })
        .property("labelAlignment", &UIButton::labelAlignment,
                  [](UIButton& b, const std::string& v) { b.setLabelAlignment(v); })
        .property("iconAlignment", &UIButton::iconAlignment,
                  [](UIButton& b, const std::string& v) { b.setIconAlignment(v); });
}

} // namespace ondrel
