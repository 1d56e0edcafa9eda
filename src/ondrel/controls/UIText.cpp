/*
 * Wraps one platform text field as a label, a multi-line area or an input, and keeps font, colour,
 * size and alignment in step with it. A style setter ignores a value equal to the current one and
 * takes null as a request for the skin's value. Format changes reach the field through
 * applyFormat(), and changes that can move or resize the text also invalidate the tree, so that
 * updateLayout() can place the field again. New content takes one path, accept(), for plain and
 * HTML text alike.
 */
#include "ondrel/controls/UIText.h"

#include "ondrel/core/InvalidationTypes.h"
#include "ondrel/core/UIElementRenderer.h"
#include "ondrel/utils/StyleUtils.h"
#include "platform/reflect/ClassRegistry.h"

#include "framework/tools/MathUtils.h"
#include "platform/text/TextField.h"

#include <algorithm>
#include <cmath>

namespace ondrel {

namespace {

// Sizes and colours compare and are kept as unsigned whole numbers.
std::uint32_t wholeNumber(double value) {
    return framework::MathUtils::toUint32Clamped(value);
}

constexpr std::uint32_t SIZE = InvalidationTypes::SIZE;
constexpr std::uint32_t LAYOUT = InvalidationTypes::LAYOUT;

} // namespace

UIText::UIText(std::string_view label, double fontSize, std::optional<std::string> font, bool autoSizeFont)
    : UIText(Kind::Label, label, fontSize, std::move(font), autoSizeFont) {}

UIText::UIText(Kind kind, std::string_view label, double fontSize, std::optional<std::string> font, bool autoSizeFont)
    : textField(std::make_shared<platform::TextField>()), kind_(kind) {
    // The skin's values go straight into the format and are applied once, so the setters called
    // below act only on arguments that differ from the skin.
    format_.font = skinString("font").value_or("");
    // Keeps the lower 24 bits: 0xFF336699 becomes 0x336699.
    format_.color = wholeNumber(skinNumber("fontColor")) & 0xFFFFFFu;
    format_.size = wholeNumber(skinNumber("fontSize"));
    format_.bold = skinBoolean("bold");
    format_.italic = skinBoolean("italic");
    format_.underline = skinBoolean("underline");

    bool area = kind_ == Kind::Area;
    textField->setSelectable(false);
    textField->setMultiline(area);
    textField->setWordWrap(area);
    textField->setEmbedFonts(true);
    textField->setCacheAsBitmap(true);
    applyFormat();
    _addChild(textField);

    // NaN stands for no size given and leaves the skin's size in place.
    if (!std::isnan(fontSize)) {
        setFontSize(fontSize);
    }
    if (font.has_value()) {
        setFont(std::move(font));
    }
    // Set before the first text, because accept() shrinks the font only when the flag is already
    // on.
    autoSizeFont_ = autoSizeFont;
    setText(std::string(label));
}

UIText::~UIText() = default;

std::optional<std::string> UIText::text() const {
    return text_;
}

std::string UIText::lineOf(std::string value) const {
    // Outside an area, line breaks are removed and not turned into blanks: "ab\ncd" becomes
    // "abcd".
    if (kind_ != Kind::Area) {
        value.erase(std::remove_if(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; }),
                    value.end());
    }
    return value;
}

void UIText::setText(std::optional<std::string> value) {
    accept(std::move(value), false);
}

std::string UIText::htmlText() const {
    return textField->htmlText();
}

void UIText::setHtmlText(std::optional<std::string> value) {
    accept(std::move(value), true);
}

void UIText::accept(std::optional<std::string> value, bool html) {
    // Null leaves the present content alone; an empty string clears it.
    if (!value.has_value()) {
        return;
    }
    std::string content = lineOf(std::move(*value));
    // Compared with what the field holds now, not with text_, since a user's typing changes the
    // field without passing through here.
    if (content == (html ? textField->htmlText() : textField->text())) {
        return;
    }
    // Stores the content after line breaks are filtered, with its markup when it came as HTML;
    // text() returns this value.
    text_ = content;
    if (html) {
        textField->setHtmlText(content);
    } else {
        textField->setText(content);
    }
    // The format is applied after the new content so that it covers the new characters, and before
    // shrinkFont(), which measures the field.
    applyFormat();
    if (autoSizeFont_) {
        shrinkFont();
    }
    invalidateTree(SIZE | LAYOUT);
}

void UIText::setFontColor(std::optional<double> value) {
    std::uint32_t color = wholeNumber(value.has_value() ? *value : skinNumber("fontColor"));
    if (color == format_.color) {
        return;
    }
    format_.color = color;
    // A colour does not alter the text's size, so no layout is requested.
    applyFormat();
}

void UIText::setFontColor(std::string_view colorName) {
    setFontColor(static_cast<double>(StyleUtils::getColorFromName(colorName)));
}

// The slot refers to a member of format_, so formatChanged() already sees the new value.
void UIText::setStyle(std::optional<bool>& slot, std::optional<bool> value, const char* metric) {
    bool on = value.has_value() ? *value : skinBoolean(metric);
    // An unset slot counts as false: asking for false then changes nothing and leaves it unset.
    if (on == slot.value_or(false)) {
        return;
    }
    slot = on;
    formatChanged();
}

void UIText::setFontBold(std::optional<bool> value) {
    setStyle(format_.bold, value, "bold");
}
void UIText::setFontItalic(std::optional<bool> value) {
    setStyle(format_.italic, value, "italic");
}

std::uint32_t UIText::fontSize() const {
    return wholeNumber(format_.size.value_or(0));
}

void UIText::setFontSize(std::optional<double> value) {
    std::uint32_t size = wholeNumber(value.has_value() ? *value : skinNumber("fontSize"));
    // Compares with the size in use, which shrinkFont() may have lowered: after shrinking from 20
    // to 14, asking for 20 is a change and asking for 14 is not.
    if (size == fontSize()) {
        return;
    }
    format_.size = size;
    formatChanged();
}

void UIText::setFont(std::optional<std::string> value) {
    std::string name = value.has_value() ? std::move(*value) : skinString("font").value_or("");
    if (name == font()) {
        return;
    }
    format_.font = std::move(name);
    formatChanged();
}

void UIText::setAlignment(std::optional<std::string> value) {
    std::optional<std::string> alignment = value.has_value() ? std::move(value) : skinString("textAlignment");
    if (alignment == alignment_) {
        return;
    }
    // May be null when the skin names no alignment; applyFormat() then falls back to left.
    alignment_ = std::move(alignment);
    applyFormat();
    invalidateTree(LAYOUT);
}

std::optional<std::string> UIText::verticalAlignment() const {
    // Without a value of its own the element asks the skin at each call, so nothing from the skin
    // is stored here.
    return hasVerticalAlignment_ ? verticalAlignment_ : skinString("verticalAlignment");
}

void UIText::setVerticalAlignment(std::optional<std::string> value) {
    if (!value.has_value()) {
        // Already following the skin, so there is nothing to lay out again.
        if (!hasVerticalAlignment_) {
            return;
        }
        hasVerticalAlignment_ = false;
        verticalAlignment_.reset();
    } else {
        if (hasVerticalAlignment_ && value == verticalAlignment_) {
            return;
        }
        hasVerticalAlignment_ = true;
        verticalAlignment_ = std::move(value);
    }
    invalidateTree(LAYOUT);
}

bool UIText::useEmbedFonts() const {
    return textField->embedFonts();
}
void UIText::setUseEmbedFonts(bool value) {
    textField->setEmbedFonts(value);
}
bool UIText::passwordMode() const {
    return textField->displayAsPassword();
}
void UIText::setPasswordMode(bool value) {
    textField->setDisplayAsPassword(value);
}

int UIText::textWidth() const {
    // The cast drops the fraction, so 50.9 reads as 50, whereas measuredWidth() rounds up.
    return static_cast<int>(textField->textWidth());
}
int UIText::textHeight() const {
    return static_cast<int>(textField->textHeight());
}

double UIText::measuredWidth() const {
    // NaN marks the size as not yet measured; later reads reuse the stored value. The gutter
    // counts on both sides and the sum is rounded up so that the text fits: with a gutter of 2, a
    // text 50.3 wide would measure 55.
    if (std::isnan(_measuredWidth)) {
        _measuredWidth = std::ceil(textField->textWidth() + 2 * TEXTFIELD_GUTTER);
    }
    return _measuredWidth;
}

double UIText::measuredHeight() const {
    if (std::isnan(_measuredHeight)) {
        _measuredHeight = std::ceil(textField->textHeight() + 2 * TEXTFIELD_GUTTER);
    }
    return _measuredHeight;
}

void UIText::updateLayout(double w, double h) {
    platform::TextField& field = *textField;
    double gutters = 2 * TEXTFIELD_GUTTER;
    double textW = field.textWidth();
    double textH = field.textHeight();
    // A label's field is only as tall as its text, so vertical alignment can move it; the other
    // kinds take the full height.
    field.setHeight(kind_ == Kind::Label ? textH + gutters : h);
    const std::string align = alignment_.value_or("");
    if (kind_ == Kind::Input) {
        // NOTE: an input spans the element and aligns its own lines: sized to the text as it was at
        // layout time, a field would cut off what the user types.
        field.setWidth(w);
        field.setX(0);
    } else {
        // A label that is not left-aligned gets a field just wide enough for its text and is
        // placed by x. With w 100 and a text 40 wide, centre gives 30 and right gives 60. A
        // centred area stays at 0, its lines being centred by the text format.
        field.setWidth(align != "left" && kind_ == Kind::Label ? textW + gutters : w + gutters);
        if (align == "center") {
            field.setX(kind_ == Kind::Area ? 0 : (w - textW) / 2);
        } else if (align == "left") {
            field.setX(0);
        } else if (align == "right") {
            field.setX(w - textW);
        }
    }
    // With h 50 and a text 20 high, middle gives 15 and bottom gives 30. Any other name leaves y
    // as it was.
    const std::string vertical = verticalAlignment().value_or("");
    if (vertical == "middle") {
        field.setY((h - textH) / 2);
    } else if (vertical == "top") {
        field.setY(0);
    } else if (vertical == "bottom") {
        field.setY(h - textH);
    }
}

void UIText::applyFormat() {
    // Works on a copy, so the alignment is taken from alignment_ at each call and format_ is left
    // unchanged.
    platform::TextFormat format = format_;
    format.align =
        platform::textFormatAlignFromString(alignment_.value_or("")).value_or(platform::TextFormatAlign::Left);
    // The default format serves text entered later; the second call restyles the characters
    // already in the field.
    textField->setDefaultTextFormat(format);
    textField->setTextFormat(format);
}

void UIText::formatChanged() {
    applyFormat();
    invalidateTree(SIZE | LAYOUT);
}

void UIText::shrinkFont() {
    std::uint32_t size = fontSize();
    // Goes down one size at a time and reapplies the format, so that each test measures the new
    // width. It stops at TEXTFIELD_MINFONT even if the text is still too wide. The lowered size
    // stays in format_, and a shorter text does not raise it again.
    while (textField->textWidth() > width() && size > TEXTFIELD_MINFONT) {
        --size;
        format_.size = size;
        applyFormat();
    }
}

void UIText::registerClass(platform::ClassRegistry& registry) {
    // The base class comes first because the definition below names it.
    UIElementLeaf::registerClass(registry);
    // Makes repeated registration harmless: a class already present is not defined twice.
    if (registry.find("ondrel.controls::UIText") != nullptr) {
        return;
    }
    // Lambdas bridge the setters and getters that use optionals: a null text or alignment reads as
    // an empty string, and a written value is always present, so these properties cannot ask for
    // the skin's value again.
    registry.define<UIText, UIElementLeaf>("ondrel.controls::UIText")
        .factory()
        .property(
            "text", [](const UIText& t) { return t.text().value_or(""); },
            [](UIText& t, const std::string& v) { t.setText(v); })
        .property("htmlText", &UIText::htmlText, [](UIText& t, const std::string& v) { t.setHtmlText(v); })
        .property("font", &UIText::font, [](UIText& t, const std::string& v) { t.setFont(v); })
        .property("fontSize", &UIText::fontSize, [](UIText& t, std::uint32_t v) { t.setFontSize(v); })
        .property("fontColor", &UIText::fontColor, [](UIText& t, std::uint32_t v) { t.setFontColor(v); })
        .property("fontBold", &UIText::fontBold, [](UIText& t, bool v) { t.setFontBold(v); })
        .property("fontItalic", &UIText::fontItalic, [](UIText& t, bool v) { t.setFontItalic(v); })
        .property(
            "alignment", [](const UIText& t) { return t.alignment().value_or(""); },
            [](UIText& t, const std::string& v) { t.setAlignment(v); })
        .property(
            "verticalAlignment", [](const UIText& t) { return t.verticalAlignment().value_or(""); },
            [](UIText& t, const std::string& v) { t.setVerticalAlignment(v); })
        .property("useEmbedFonts", &UIText::useEmbedFonts, &UIText::setUseEmbedFonts)
        .property("passwordMode", &UIText::passwordMode, &UIText::setPasswordMode)
        .readOnly("textWidth", &UIText::textWidth)
        .readOnly("textHeight", &UIText::textHeight);
}

} // namespace ondrel
