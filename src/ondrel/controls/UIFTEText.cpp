/*
 * Draws a text label from separate text lines that are built only when needed. The font settings
 * live in one element format. A setter changes it through editableFormat and then drops the built
 * lines, and the next measuring or layout calls ensureLines to break the text again. The layout
 * pass places the lines by alignment and makes them children. Tables shared by all labels hold
 * first-line offsets, font replacements and options, the latter two applied when a label takes the
 * place of a classic text field.
 */
#include "ondrel/controls/UIFTEText.h"

#include "ondrel/core/InvalidationTypes.h"
#include "ondrel/core/UIElementRenderer.h"
#include "ondrel/utils/StyleUtils.h"

#include "framework/events/ListenerMgr.h"
#include "framework/tools/MathUtils.h"
#include "framework/tools/system/SWFTools.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/reflect/ObjectRef.h"
#include "platform/text/ElementFormat.h"
#include "platform/text/FontDescription.h"
#include "platform/text/SpaceJustifier.h"
#include "platform/text/TextBlock.h"
#include "platform/text/TextElement.h"
#include "platform/text/TextField.h"
#include "platform/text/TextFormat.h"
#include "platform/text/TextLine.h"

#include <algorithm>
#include <cmath>

namespace ondrel {

namespace {

// Font name to first-line offset per unit of font size. As a local static, the table is made on
// first use, so it does not depend on the order in which other statics start.
std::map<std::string, double, std::less<>>& firstLineRatios() {
    static std::map<std::string, double, std::less<>> table;
    return table;
}

// Name of a font found in a text field to the name of the font its label uses instead.
std::map<std::string, std::string, std::less<>>& fontForce() {
    static std::map<std::string, std::string, std::less<>> table;
    return table;
}

// Property name to value, set by name on a label that replaces a text field.
std::map<std::string, nlohmann::json>& options() {
    static std::map<std::string, nlohmann::json> table;
    return table;
}

// Sizes and colours compare and are kept as unsigned whole numbers.
std::uint32_t wholeNumber(double value) {
    return framework::MathUtils::toUint32Clamped(value);
}

constexpr double kGutters = 4; // both gutters of one axis

} // namespace

// The starting format comes from the skin. The same skin entries are read again when a font, size,
// colour, weight, posture or alignment setter is given null.
UIFTEText::UIFTEText(std::optional<std::string> source) {
    auto description = std::make_shared<platform::FontDescription>(
        skinString("font").value_or(""),
        skinBoolean("bold") ? platform::FontWeight::Bold : platform::FontWeight::Normal,
        skinBoolean("italic") ? platform::FontPosture::Italic : platform::FontPosture::Normal,
        platform::FontLookup::EmbeddedCFF);
    textFormat_ = std::make_shared<platform::ElementFormat>(description, wholeNumber(skinNumber("fontSize")),
                                                            wholeNumber(skinNumber("fontColor")));
    // Alignment and interline are kept beside the format because they act on whole lines: one in
    // the justifier and the line positions, the other in the line step.
    alignment_ = skinString("textAlignment");
    interline_ = kDefaultInterline;
    if (source.has_value()) {
        setText(std::move(source));
    }
    // The drawn lines are kept as one bitmap, so moving the label does not draw its glyphs again.
    setCacheAsBitmap(true);
}

UIFTEText::~UIFTEText() = default;

// ---- class operations ----

void UIFTEText::setFontFirstLineLeadingRatio(const std::string& font, double value, double referenceFontSize) {
    // Stored per unit of size so that it scales: 3 measured at reference size 12 gives 0.25, which
    // is 6 at size 24. A label picks up a new ratio at its next measuring or layout.
    firstLineRatios()[font] = value / referenceFontSize;
}

void UIFTEText::setFontForce(std::map<std::string, std::string> map) {
    auto& table = fontForce();
    // The new map replaces the old one entirely; entries are not merged.
    table.clear();
    for (auto& [from, to] : map) {
        // Map keys are const, so the source name is copied and only the replacement is moved.
        table.emplace(from, std::move(to));
    }
}

void UIFTEText::setOptions(std::map<std::string, nlohmann::json> values) {
    options() = std::move(values);
}

std::shared_ptr<UIFTEText> UIFTEText::replaceTextField(platform::TextField& field) {
    auto label = std::make_shared<UIFTEText>();
    takeTextFieldPlace(*label, field, field.getTextFormat(), true);
    return label;
}

// Copies place, look and text from the field, then applies the options, and swaps the two in the
// parent last, when the label is complete. The label must already be owned by a shared pointer,
// because sharedFromThis is called on it.
void UIFTEText::takeTextFieldPlace(UIFTEText& label, platform::TextField& field, const platform::TextFormat& format,
                                   bool forceFontsAndOptions) {
    // Refused before anything is changed, so the field and the label stay as they were.
    if (field.type() == platform::TextFieldType::Input) {
        throw platform::Error("Ne peut remplacer un champ de saisie");
    }
    // Removing the field from its parent may release it; it stays alive until the end here.
    auto keepField = field.weak_from_this().lock();

    label.setX(field.x());
    label.setY(field.y());
    label.setName(field.name());
    label.setUseEmbedFonts(field.embedFonts());
    // The field's box becomes the wrapping width: a box 200 wide breaks lines at 196 and makes the
    // label measure at least 200.
    label.setMaxWidth(field.boxWidth());
    label.setFilters(field.filters());
    label.setScaleX(field.scaleX());
    label.setScaleY(field.scaleY());

    if (format.font.has_value()) {
        const auto& forced = fontForce();
        // With forcing off, the search result is set to the end of the table, so the field's own
        // font name is used.
        auto it = forceFontsAndOptions ? forced.find(*format.font) : forced.end();
        label.setFont(it != forced.end() ? it->second : *format.font);
    } else {
        // Null makes the setter take the skin's font. A missing colour is passed as 0 instead,
        // which does not fall back to the skin.
        label.setFont(std::nullopt);
    }
    label.setFontColor(static_cast<double>(format.color.value_or(0)));
    label.setFontSize(format.size.has_value() ? std::trunc(*format.size) : 0.0);
    label.setFontBold(format.bold);
    label.setFontItalic(format.italic);
    label.setAlignment(format.align.has_value() ? std::optional<std::string>(platform::toString(*format.align))
                                                : std::nullopt);
    label.setInterline(format.leading.has_value() ? std::trunc(*format.leading) : 0.0);
    label.setLetterSpacing(format.letterSpacing.value_or(0));

    label.setText(field.text());
    // Options come after the field's values so that they win over them.
    if (forceFontsAndOptions && !options().empty()) {
        auto ref = platform::ObjectRef::of(std::static_pointer_cast<UIFTEText>(label.sharedFromThis()));
        for (const auto& [name, value] : options()) {
            try {
                // Each option has its own try block, so one that is refused is logged and the
                // following ones are still applied.
                ref.set(name, value);
            } catch (const platform::Error& e) {
                platform::Log::error("label option {} not applied: {}", name, e.what());
            }
        }
    }

    if (platform::DisplayObjectContainer* parent = field.parent()) {
        // Inserting at the field's index keeps the depth: with the field at 3, the label takes 3,
        // the field moves to 4 and is then removed. A field without a parent leaves the label
        // without one.
        parent->addChildAt(label.sharedFromThis(), parent->getChildIndex(&field));
        parent->removeChild(&field);
    }
}

// ---- content ----

void UIFTEText::setText(std::optional<std::string> value) {
    // Null and empty text are different values: null measures 0 without building lines, while
    // empty text goes through the line builder.
    if (value == text_) {
        return;
    }
    text_ = std::move(value);
    invalidateContent();
}

std::string UIFTEText::font() const {
    return textFormat_->fontDescription()->fontName();
}

// As in the other setters with a skin default, null is never treated as unchanged: the skin is
// read again and the lines are dropped even if the value turns out the same.
void UIFTEText::setFont(std::optional<std::string> value) {
    if (value.has_value() && *value == font()) {
        return;
    }
    std::string name = value.has_value() ? std::move(*value) : skinString("font").value_or("");
    editableFormat().fontDescription()->setFontName(std::move(name));
    invalidateContent();
}

std::uint32_t UIFTEText::fontSize() const {
    return wholeNumber(textFormat_->fontSize());
}

void UIFTEText::setFontSize(std::optional<double> value) {
    // The new value is converted before comparing, because the stored size went through the same
    // conversion.
    if (value.has_value() && wholeNumber(*value) == fontSize()) {
        return;
    }
    std::uint32_t size = wholeNumber(value.has_value() ? *value : skinNumber("fontSize"));
    editableFormat().setFontSize(size);
    invalidateContent();
}

std::uint32_t UIFTEText::fontColor() const {
    return textFormat_->color();
}

void UIFTEText::setFontColor(std::optional<double> value) {
    if (value.has_value() && wholeNumber(*value) == fontColor()) {
        return;
    }
    std::uint32_t color = wholeNumber(value.has_value() ? *value : skinNumber("fontColor"));
    editableFormat().setColor(color);
    invalidateContent();
}

void UIFTEText::setFontColor(std::string_view colorName) {
    // A double holds every 32-bit whole number exactly, so the detour through the numeric setter
    // loses no colour bits.
    setFontColor(static_cast<double>(StyleUtils::getColorFromName(colorName)));
}

bool UIFTEText::fontBold() const {
    return textFormat_->fontDescription()->fontWeight() == platform::FontWeight::Bold;
}

void UIFTEText::setFontBold(std::optional<bool> value) {
    if (value.has_value() && *value == fontBold()) {
        return;
    }
    bool bold = value.has_value() ? *value : skinBoolean("bold");
    editableFormat().fontDescription()->setFontWeight(bold ? platform::FontWeight::Bold : platform::FontWeight::Normal);
    invalidateContent();
}

bool UIFTEText::fontItalic() const {
    return textFormat_->fontDescription()->fontPosture() == platform::FontPosture::Italic;
}

void UIFTEText::setFontItalic(std::optional<bool> value) {
    if (value.has_value() && *value == fontItalic()) {
        return;
    }
    bool italic = value.has_value() ? *value : skinBoolean("italic");
    editableFormat().fontDescription()->setFontPosture(italic ? platform::FontPosture::Italic
                                                              : platform::FontPosture::Normal);
    invalidateContent();
}

void UIFTEText::setAlignment(std::optional<std::string> value) {
    if (value.has_value() && value == alignment_) {
        return;
    }
    alignment_ = value.has_value() ? std::move(value) : skinString("textAlignment");
    // The lines must be rebuilt, not just moved, because justification is built into them by the
    // justifier.
    invalidateContent();
}

// Spacing is stored as two equal halves around each character, so the left half doubled gives it
// back: 3 is kept as 1.5 and 1.5.
double UIFTEText::letterSpacing() const {
    return textFormat_->trackingLeft() * 2;
}

void UIFTEText::setLetterSpacing(std::optional<double> value) {
    double half = value.has_value() ? *value / 2 : 0;
    // NaN is ignored. Both halves are compared, so a format with uneven tracking is still
    // corrected even when its left half already matches.
    if (value.has_value() &&
        (std::isnan(half) || (half == textFormat_->trackingLeft() && half == textFormat_->trackingRight()))) {
        return;
    }
    platform::ElementFormat& format = editableFormat();
    format.setTrackingLeft(half);
    format.setTrackingRight(half);
    invalidateContent();
}

bool UIFTEText::useEmbedFonts() const {
    return textFormat_->fontDescription()->fontLookup() == platform::FontLookup::EmbeddedCFF;
}

void UIFTEText::setUseEmbedFonts(bool value) {
    if (value == useEmbedFonts()) {
        return;
    }
    editableFormat().fontDescription()->setFontLookup(value ? platform::FontLookup::EmbeddedCFF
                                                            : platform::FontLookup::Device);
    // Embedded and device fonts can differ in glyph widths, so the line breaks are worked out
    // again.
    invalidateContent();
}

// The built lines are kept, since interline only enters the line step and the height. NaN needs
// its own test: it equals nothing, not even itself, and would spread into every position.
void UIFTEText::setInterline(double value) {
    if (std::isnan(value) || value == interline_) {
        return;
    }
    interline_ = value;
    invalidateTree(InvalidationTypes::LAYOUT | InvalidationTypes::SIZE);
}

// ---- measures ----

double UIFTEText::textWidth() const {
    // The widest line without gutters or maximum width, unlike measuredWidth, which counts both.
    ensureLines();
    double widest = 0;
    for (const auto& line : textLines) {
        widest = std::max(widest, line->textWidth());
    }
    return widest;
}

// A maximum width acts as a minimum here too. With a maximum of 200 and a widest line of 120, the
// result is max(200, 124) = 200; with no maximum it is 124.
double UIFTEText::measuredWidth() const {
    if (!text_.has_value()) {
        return 0;
    }
    ensureLines();
    double width = std::isnan(maxWidth()) ? 0 : maxWidth();
    for (const auto& line : textLines) {
        width = std::max(width, line->textWidth() + kGutters);
    }
    return width;
}

// One distance serves all lines, taken from the tallest: heights 14 and 18 with interline 2 give
// 20. The lines must be built before the call, as this method does not build them. Starting from 0
// keeps a strongly negative interline from turning the step negative.
double UIFTEText::lineStep() const {
    double step = 0;
    for (const auto& line : textLines) {
        step = std::max(step, line->totalHeight() + interline_);
    }
    return step;
}

double UIFTEText::measuredHeight() const {
    if (!text_.has_value()) {
        return 0;
    }
    ensureLines();
    const auto n = static_cast<double>(textLines.size());
    if (textLines.empty()) {
        return 0;
    }
    if (textLines.size() == 1) {
        return textLines.front()->totalHeight() + kGutters + getFontFirstLineOffset();
    }
    double step = lineStep();
    // The last line has no interline after it. Heights 14, 18 and 14 with interline 2 and no
    // offset give a step of 20 and a height of 20 * 2 + 4 + 0 + 18 = 62.
    return step * (n - 1) + kGutters + getFontFirstLineOffset() + (step - interline_);
}

// Added to both the measured height and the first line's position, so the two stay in agreement. A
// font with no entry is not shifted.
double UIFTEText::getFontFirstLineOffset() const {
    const auto& table = firstLineRatios();
    auto it = table.find(font());
    return it != table.end() ? it->second * fontSize() : 0;
}

// ---- lines ----

std::shared_ptr<platform::TextBlock> UIFTEText::tokenize() const {
    auto element = std::make_shared<platform::TextElement>(text_.value_or(""), textFormat_);
    return std::make_shared<platform::TextBlock>(element, makeJustifier());
}

// Only "justify" stretches lines; "right" and "center" are done by position in updateLayout, so
// they need no justification.
std::shared_ptr<platform::TextJustifier> UIFTEText::makeJustifier() const {
    auto mode = platform::LineJustification::Unjustified;
    if (alignment_ == "justify") {
        const auto major = framework::SWFTools::playerMajorVersion();
        const auto minor = framework::SWFTools::playerMinorVersion();
        // True for 11.2 and 10.3, false for 11.3 and 12.0. The older mode spares only the last
        // line; the newer one also spares lines that end at a forced break.
        const bool before11dot3 = major < 11 || (major == 11 && minor < 3);
        mode =
            before11dot3 ? platform::LineJustification::AllButLast : platform::LineJustification::AllButMandatoryBreak;
    }
    return std::make_shared<platform::SpaceJustifier>(platform::DeviceProfile::current().language, mode);
}

void UIFTEText::ensureLines() const {
    // A non-null text block means the lines are up to date. Repeated measuring therefore costs
    // nothing until invalidateContent resets it.
    if (textBlock_ != nullptr || !text_.has_value()) {
        return;
    }
    textBlock_ = tokenize();
    textLines.clear();
    double width = std::isnan(maxWidth()) ? platform::TextBlock::kMaxLineWidth : maxWidth() - kGutters;
    // A maximum width below the gutters would give a negative line width: 3 - 4 = -1 becomes 0.
    // The upper limit is the widest line a text block accepts.
    width = std::clamp(width, 0.0, platform::TextBlock::kMaxLineWidth);
    std::shared_ptr<platform::TextLine> previous;
    // A line broken inside a word is followed by the rest of the text; only the end of the text or
    // a width where nothing fits stops the building.
    while (true) {
        // Each line continues where the previous one ended; the null pointer of the first round
        // starts at the beginning of the text.
        auto line = textBlock_->createTextLine(previous, width);
        const auto result = textBlock_->textLineCreationResult();
        if (line == nullptr) {
            break;
        }
        textLines.push_back(line);
        previous = line;
        // The line is stored before this test, so the one that ends the loop is kept. A line of
        // length 0 used up no text, and going on after it could repeat for ever.
        if (line->rawTextLength() == 0 || (result != platform::TextLineCreationResult::Success &&
                                           result != platform::TextLineCreationResult::Emergency)) {
            break;
        }
    }
    // Frees only the data used for breaking lines. The block itself stays, as the mark that the
    // lines are built.
    textBlock_->releaseLineCreationData();
}

void UIFTEText::invalidateContent() {
    textBlock_.reset();
    textLines.clear();
    invalidateTree(InvalidationTypes::SIZE | InvalidationTypes::LAYOUT);
}

void UIFTEText::updateLayout(double w, double /*h*/) {
    if (!text_.has_value()) {
        return;
    }
    ensureLines();
    // The current lines may be new objects, so the ones from the last layout are taken out before
    // these are added.
    _removeChildren();
    if (textLines.empty()) {
        return;
    }
    const double step = lineStep();
    // A text line is positioned by its baseline, so the first line's ascent is added to bring its
    // top below the gutter and offset.
    double y = VERTICAL_GUTTER + getFontFirstLineOffset() + textLines.front()->totalAscent();
    for (const auto& line : textLines) {
        double x = HORIZONTAL_GUTTER;
        if (alignment_ == "right") {
            x = w - HORIZONTAL_GUTTER - line->textWidth();
        } else if (alignment_ == "center") {
            x = (w - line->textWidth()) / 2;
        }
        line->setX(x);
        line->setY(y);
        _addChild(line);
        y += step;
    }
}

// ---- format ----

platform::ElementFormat& UIFTEText::editableFormat() {
    // A locked format or description cannot be changed, so a clone takes its place. The format
    // comes first because a new description can only be put into an unlocked one. Afterwards the
    // format has a description that may be edited.
    if (textFormat_->locked()) {
        textFormat_ = textFormat_->clone();
    }
    if (textFormat_->fontDescription() == nullptr) {
        textFormat_->setFontDescription(std::make_shared<platform::FontDescription>());
    } else if (textFormat_->fontDescription()->locked()) {
        textFormat_->setFontDescription(textFormat_->fontDescription()->clone());
    }
    return *textFormat_;
}

std::shared_ptr<UIFTEText> UIFTEText::clone() const {
    auto copy = std::make_shared<UIFTEText>();
    // The format is cloned so that later changes to either label do not reach the other. Text,
    // alignment and interline are not copied and keep the values set by the constructor.
    copy->setElementFormat(textFormat_->clone());
    copy->setFilters(filters());
    return copy;
}

// ---- lifecycle ----

void UIFTEText::destroy(bool isOnRemove) {
    // Three cases: leaving the display on its own, leaving it while a destruction is already
    // running, and an outright destruction. Only the last two reach the base class's destroy from
    // here.
    if (isOnRemove && !isDestroying()) {
        // Leaving the display: clean up but stay usable, so a label shown again is drawn again.
        auto hold = weak_from_this().lock();
        onDestroy();
        framework::ListenerMgr::removeAllOnTarget(this);
    } else if (isOnRemove) {
        UIElement::destroy(true);
    } else {
        destroySelfAndChildren(this);
        // A label that still has a parent is not reached by the walk; it is destroyed all the same.
        if (!isDestroying()) {
            UIElement::destroy(false);
        }
    }
    // Its stage listeners may be gone, so nothing else would take it out of the render queue.
    if (UIElementRenderer::instance() != nullptr) {
        UIElementRenderer::removeElement(*this);
    }
}

// The value is ignored; destroy alone decides what is cleaned when the label leaves the display.
void UIFTEText::setCleanOnRemove(bool /*value*/) {}

void UIFTEText::registerClass(platform::ClassRegistry& registry) {
    UIElementLeaf::registerClass(registry);
    if (registry.find("ondrel.controls::UIFTEText") != nullptr) {
        return;
    }
    // The names registered here are among those setOptions entries can use, because options are
    // set by name through the registry. A null text or alignment reads as empty.
    registry.define<UIFTEText, UIElementLeaf>("ondrel.controls::UIFTEText")
        .factory()
        .property(
            "text", [](const UIFTEText& t) { return t.text().value_or(""); },
            [](UIFTEText& t, const std::string& v) { t.setText(v); })
        .property("font", &UIFTEText::font, [](UIFTEText& t, const std::string& v) { t.setFont(v); })
        .property("fontSize", &UIFTEText::fontSize, [](UIFTEText& t, std::uint32_t v) { t.setFontSize(v); })
        .property("fontColor", &UIFTEText::fontColor, [](UIFTEText& t, std::uint32_t v) { t.setFontColor(v); })
        .property("fontBold", &UIFTEText::fontBold, [](UIFTEText& t, bool v) { t.setFontBold(v); })
        .property("fontItalic", &UIFTEText::fontItalic, [](UIFTEText& t, bool v) { t.setFontItalic(v); })
        .property(
            "alignment", [](const UIFTEText& t) { return t.alignment().value_or(""); },
            [](UIFTEText& t, const std::string& v) { t.setAlignment(v); })
        .property("letterSpacing", &UIFTEText::letterSpacing, [](UIFTEText& t, double v) { t.setLetterSpacing(v); })
        .property("useEmbedFonts", &UIFTEText::useEmbedFonts, &UIFTEText::setUseEmbedFonts)
        .property("interline", &UIFTEText::interline, &UIFTEText::setInterline)
        .readOnly("textWidth", &UIFTEText::textWidth)
        .readOnly("textHeight", &UIFTEText::textHeight);
}

} // namespace ondrel
