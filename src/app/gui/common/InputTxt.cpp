/*
 * Stacks three clips, a background, an editable input and a placeholder, and hides or shows the
 * placeholder as editing starts and stops. The constructor runs build, which creates the clips,
 * lays them out and then starts listening. At rest the input waits for a press or a focus gain,
 * and while editing for a focus loss; each handler removes its own listeners before adding the
 * next ones. setWidth and setHeight end in updateTxt, which sizes the texts from the background
 * or, with disableUpdateTxt, leaves the work to centreText.
 */
#include "app/gui/common/InputTxt.h"

#include "app/gui/common/WidgetArt.h"
#include "framework/events/ListenerMgr.h"
#include "ondrel/controls/UIFTEText.h"
#include "platform/core/Error.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/events/FocusEvent.h"
#include "platform/events/MouseEvent.h"
#include "platform/reflect/ObjectRef.h"
#include "platform/text/TextField.h"

#include <fmt/format.h>

namespace app {

namespace {

using framework::ListenerMgr;

// The height of one line in the field's format, whether or not it holds a text yet.
double lineHeightOf(const platform::TextField& field) {
    // Measured on a separate field, so the real one keeps its text. The probe needs the same font
    // source and format to give the same height, and "Hg" has both a tall letter and a descending
    // one.
    platform::TextField probe;
    probe.setEmbedFonts(field.embedFonts());
    probe.setDefaultTextFormat(field.defaultTextFormat());
    probe.setText("Hg");
    return probe.textHeight();
}

} // namespace

InputTxt::InputTxt(const std::string& defaultText, const std::string& color) : InputTxt(defaultText, color, Arts{}) {}

// The group name carries the instance's uniqueID, so destroying the group takes away this input's
// listeners and not those of another input.
InputTxt::InputTxt(const std::string& defaultText, const std::string& color, const Arts& arts)
    : defaultText_(defaultText), listenerGroup_(fmt::format("InputTxt#{}", uniqueID())) {
    // Must be set before build, whose updateTxt call already chooses the layout by it.
    disableUpdateTxt = arts.disableUpdateTxt;
    build(color, arts);
}

// Repeats the removal of onDestroy for an input that is released without that call, as the
// listeners are bound to this object.
InputTxt::~InputTxt() {
    removeEditingListeners();
}

void InputTxt::build(const std::string& color, const Arts& arts) {
    if (!arts.background.empty()) {
        clip_ = WidgetArt::clip(arts.background);
    } else {
        clip_ = WidgetArt::clip("clipFondMenu");
        clip_->gotoAndStop("fond_menu_" + color);
    }
    // The base setters take over the art's size as it is; the overrides would also resize the
    // background and run the layout before the texts exist.
    UIGroup::setWidth(clip_->width());
    UIGroup::setHeight(clip_->height());
    addChild(clip_);

    clipTxt_ = WidgetArt::clip(arts.input.empty() ? "clipTxtInputGris" : arts.input);
    // Stays null when the art's "txt" child is not an editable field; the text accessors then read
    // as empty and ignore writes.
    textField_ = std::dynamic_pointer_cast<platform::TextField>(clipTxt_->getChildByName("txt"));
    clipTxt_->setMouseEnabled(true);
    clipTxt_->setMouseChildren(true);
    if (textField_) {
        textField_->setMouseEnabled(true);
        textField_->setText("");
    }
    addChild(clipTxt_);

    clipDefaultTxt_ = WidgetArt::clip(arts.placeholder.empty() ? "clipTxtBtnGris" : arts.placeholder);
    // Presses go through the placeholder to the input under it.
    clipDefaultTxt_->setMouseEnabled(false);
    clipDefaultTxt_->setMouseChildren(false);
    if (arts.placeholderAlpha != 1) {
        clipDefaultTxt_->setAlpha(arts.placeholderAlpha);
    }
    addChild(clipDefaultTxt_);

    setPlaceholderText(defaultText_);
    updateTxt();
    listenForEditing();
}

void InputTxt::setPlaceholderText(const std::string& value) {
    // The art's placeholder text is a label, or an editable field when the caller names input art for it.
    auto child = clipDefaultTxt_->getChildByName("txt");
    if (auto label = std::dynamic_pointer_cast<ondrel::UIFTEText>(child)) {
        label->setText(value);
    } else if (auto field = std::dynamic_pointer_cast<platform::TextField>(child)) {
        field->setText(value);
        field->setMouseEnabled(false);
    }
}

void InputTxt::updateTxt() {
    if (!clip_ || !clipTxt_ || !clipDefaultTxt_) {
        return;
    }
    if (disableUpdateTxt) {
        centreText();
        return;
    }
    // For a background 330 wide the texts get (330 - 30) * 0.9 = 270 and, in a group of the same
    // width, start at x = 30.
    double inner = (clip_->width() - 30) * 0.9;
    clipTxt_->setWidth(inner);
    clipDefaultTxt_->setWidth(inner);
    clipTxt_->setX((width() - clipTxt_->width()) * 0.5);
    clipTxt_->setY((height() - clipTxt_->height()) * 0.5);
    clipDefaultTxt_->setX((width() - clipDefaultTxt_->width()) * 0.5);
    clipDefaultTxt_->setY((height() - clipDefaultTxt_->height()) * 0.5);
}

void InputTxt::centreText() {
    // The caller's art keeps its size, but its line sits in the middle of the background: a field's text is drawn
    // from the top of its box, which is lower than the background, so a box left at the corner shows the typed text
    // at the top left. A field wider than the background is narrowed to it, its text inset from the edges.
    for (const auto& box : {clipTxt_, clipDefaultTxt_}) {
        auto field = std::dynamic_pointer_cast<platform::TextField>(box->getChildByName("txt"));
        if (!field) {
            box->setX((width() - box->width()) * 0.5);
            box->setY((height() - box->height()) * 0.5);
            continue;
        }
        // A group 300 wide leaves 280: an unscaled field of 400 is cut to 280 and starts 10 from
        // the left edge. Field widths are in the box's own units, hence the multiplying and
        // dividing by its scale.
        const double room = width() - 2 * kTextInset;
        if (field->width() * box->scaleX() > room && room > 0) {
            field->setWidth(room / box->scaleX());
        }
        const double fieldWidth = field->width() * box->scaleX();
        // The field may not start at the box's origin, so its scaled offset is taken off again to
        // centre the field itself.
        box->setX((width() - fieldWidth) * 0.5 - field->x() * box->scaleX());
        const double lineTop = (field->y() + platform::TextField::kGutter) * box->scaleY();
        // With a height of 60, a line of 20 and a line top of 7, the box goes to (60 - 20) * 0.5 -
        // 7 = 13, and the line runs from 20 to 40.
        box->setY((height() - lineHeightOf(*field) * box->scaleY()) * 0.5 - lineTop);
    }
}

std::string InputTxt::text() const {
    return textField_ ? textField_->text() : "";
}

void InputTxt::setText(const std::string& value) {
    if (textField_) {
        textField_->setText(value);
    }
}

void InputTxt::setMultiline(bool value) {
    if (textField_) {
        textField_->setMultiline(value);
    }
}

void InputTxt::setDisplayAsPassword(bool value) {
    if (!textField_ || textField_->displayAsPassword() == value) {
        return;
    }
    textField_->setDisplayAsPassword(value);
    textField_->setEmbedFonts(!value);
}

void InputTxt::modifyTxt(const std::string& attribute, const nlohmann::json& value) {
    if (!clipTxt_) {
        return;
    }
    platform::ObjectRef::of(clipTxt_).set(attribute, value);
    if (clipDefaultTxt_) {
        platform::ObjectRef::of(clipDefaultTxt_).set(attribute, value);
    }
    // Here the texts keep their own size, so a changed width needs centring again; an x or y set
    // this way is overwritten by it. In the other mode the value stands until the next setWidth or
    // setHeight lays the texts out.
    if (disableUpdateTxt) {
        updateTxt();
    }
}

void InputTxt::setWidth(double value) {
    UIGroup::setWidth(value);
    if (clip_) {
        clip_->setWidth(value);
    }
    // With disableUpdateTxt the input keeps this width and centreText works from it; otherwise
    // updateTxt replaces it at once with its inner width.
    if (clipTxt_) {
        clipTxt_->setWidth(value);
    }
    updateTxt();
}

void InputTxt::setHeight(double value) {
    UIGroup::setHeight(value);
    if (clip_) {
        clip_->setHeight(value);
    }
    updateTxt();
}

void InputTxt::listenForEditing() {
    if (!clipTxt_) {
        return;
    }
    ListenerMgr::addListener(clipTxt_, platform::MouseEvent::MOUSE_DOWN, this, &InputTxt::startEditing, listenerGroup_);
    // Focus can also arrive without a press on the clip, from the keyboard or from code, and has
    // to start editing too.
    if (textField_) {
        ListenerMgr::addListener(textField_, platform::FocusEvent::FOCUS_IN, this, &InputTxt::startEditing,
                                 listenerGroup_);
    }
}

void InputTxt::startEditing(platform::Event& /*event*/) {
    // Both start listeners go before the focus is set below: setFocus can raise FOCUS_IN, which
    // would enter this handler a second time.
    ListenerMgr::removeListener(clipTxt_, platform::MouseEvent::MOUSE_DOWN, this, &InputTxt::startEditing,
                                listenerGroup_);
    if (textField_) {
        ListenerMgr::removeListener(textField_, platform::FocusEvent::FOCUS_IN, this, &InputTxt::startEditing,
                                    listenerGroup_);
    }
    editing_ = true;
    clipDefaultTxt_->setVisible(false);
    if (!textField_) {
        return;
    }
    // A field that is not on the stage has no stage to ask for focus.
    if (platform::Stage* stage = textField_->stage()) {
        stage->setFocus(textField_.get());
    }
    ListenerMgr::addListener(textField_, platform::FocusEvent::FOCUS_OUT, this, &InputTxt::stopEditing, listenerGroup_);
}

void InputTxt::stopEditing(platform::Event& /*event*/) {
    ListenerMgr::removeListener(textField_, platform::FocusEvent::FOCUS_OUT, this, &InputTxt::stopEditing,
                                listenerGroup_);
    editing_ = false;
    // Waits for the next press or focus gain again, so the input can be edited any number of
    // times.
    listenForEditing();
    // Only a truly empty text brings the placeholder back; a single space counts as text.
    if (text().empty()) {
        clipDefaultTxt_->setVisible(true);
    }
}

void InputTxt::removeEditingListeners() noexcept {
    ListenerMgr::destroyGroup(listenerGroup_);
}

void InputTxt::onDestroy() {
    removeEditingListeners();
    UIGroup::onDestroy();
}

} // namespace app
