#pragma once

#include "ondrel/core/UIElementLeaf.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class ElementFormat;
class TextBlock;
class TextField;
struct TextFormat;
class TextJustifier;
class TextLine;
} // namespace platform

namespace ondrel {

// The app's label: one text in one character format, broken into lines by the line engine at the
// maximum width less the gutters. Every line is spaced by the tallest one (plus the interline), a
// per-font ratio can push the first line down, and lines are aligned left, centred, right or
// justified. Lines are built once per content change and reused by measuring and layout.
//
// A label leaving the stage cleans up without being marked as destroyed, so it can be shown again;
// an explicit destroy() takes it out of the render queue for good.
class UIFTEText : public UIElementLeaf {
public:
    explicit UIFTEText(std::optional<std::string> source = std::nullopt);
    ~UIFTEText() override;

    // Extra offset of the font's first line: value at referenceFontSize, scaled with the size.
    // Registers the class and its properties in the class registry, its base first; does nothing
    // once registered.
    static void registerClass(platform::ClassRegistry& registry);

    static void setFontFirstLineLeadingRatio(const std::string& font, double value, double referenceFontSize);
    // Replacement fonts that replaceTextField applies; an empty map turns forcing off.
    static void setFontForce(std::map<std::string, std::string> map);
    // Property values (by registered property name) given to every label that replaceTextField makes.
    static void setOptions(std::map<std::string, nlohmann::json> options);

    // Turns a dynamic text field of the art into a label with the field's place, name, filters,
    // scales, unscaled width (as maxWidth), text and format (font through the forcing map, leading as
    // interline). The label takes the field's index in its parent and the field leaves it, so a
    // lookup of the parent's child by the field's name reaches the label. An input field is refused
    // ("Ne peut remplacer un champ de saisie") and stays in place.
    static std::shared_ptr<UIFTEText> replaceTextField(platform::TextField& field);

    const std::optional<std::string>& text() const { return text_; }
    void setText(std::optional<std::string> value);

    // Null in a setter returns the value to the skin's metric and always invalidates.
    std::string font() const;
    void setFont(std::optional<std::string> value);
    std::uint32_t fontSize() const;
    void setFontSize(std::optional<double> value);
    std::uint32_t fontColor() const;
    void setFontColor(std::optional<double> value);
    // A colour name or hexadecimal digits (StyleUtils).
    void setFontColor(std::string_view colorName);
    bool fontBold() const;
    void setFontBold(std::optional<bool> value);
    bool fontItalic() const;
    void setFontItalic(std::optional<bool> value);
    // "left", "center", "right" or "justify"; anything else lays out as "left".
    const std::optional<std::string>& alignment() const { return alignment_; }
    void setAlignment(std::optional<std::string> value);
    // Half of it is tracked before and half after each character; null is no spacing.
    double letterSpacing() const;
    void setLetterSpacing(std::optional<double> value);
    // Fonts embedded in the app (true, the default) or the device's fonts.
    bool useEmbedFonts() const;
    void setUseEmbedFonts(bool value);
    // Extra space between two lines; a change re-places the same lines without rebuilding them.
    double interline() const { return interline_; }
    void setInterline(double value);

    // Of the widest line, without gutters; 0 without text.
    double textWidth() const;
    double textHeight() const { return measuredHeight(); }

    double measuredWidth() const override;
    double measuredHeight() const override;

    // The current font's first-line ratio times the font size; 0 for a font without one.
    virtual double getFontFirstLineOffset() const;

    const std::shared_ptr<platform::ElementFormat>& getElementFormat() const { return textFormat_; }
    // Invalidates nothing.
    void setElementFormat(std::shared_ptr<platform::ElementFormat> format) { textFormat_ = std::move(format); }

    // A label with a copy of this one's format and its filters; no text, skin alignment, interline 5.
    std::shared_ptr<UIFTEText> clone() const;

    void destroy(bool isOnRemove = false) override;
    // Ignored: a label always cleans up when it leaves the display tree.
    void setCleanOnRemove(bool value) override;

protected:
    static constexpr std::uint32_t HORIZONTAL_GUTTER = 2;
    static constexpr std::uint32_t VERTICAL_GUTTER = 2;
    static constexpr double kDefaultInterline = 5;

    using UIElement::setCleanOnRemove;

    // The paragraph for the current text: one run in the label's format, justified for "justify".
    virtual std::shared_ptr<platform::TextBlock> tokenize() const;
    // The justifier of the paragraph for the current alignment.
    std::shared_ptr<platform::TextJustifier> makeJustifier() const;
    // The replaceTextField steps for a label made by the caller (held by a shared pointer), with
    // `format` as the field's format; without forcing, the font is taken as it is and no options
    // are applied.
    static void takeTextFieldPlace(UIFTEText& label, platform::TextField& field, const platform::TextFormat& format,
                                   bool forceFontsAndOptions);
    // Drops paragraph and lines and invalidates size and layout up the tree.
    void invalidateContent();
    void updateLayout(double w, double h) override;

    // Builds paragraph and lines when they are missing and there is a text.
    void ensureLines() const;

    std::shared_ptr<platform::ElementFormat> textFormat_;
    mutable std::vector<std::shared_ptr<platform::TextLine>> textLines;

private:
    // The format, copied first when the engine has locked it (its font description too).
    platform::ElementFormat& editableFormat();
    double lineStep() const;

    std::optional<std::string> text_;
    mutable std::shared_ptr<platform::TextBlock> textBlock_;
    std::optional<std::string> alignment_;
    double interline_ = kDefaultInterline;
};

} // namespace ondrel
