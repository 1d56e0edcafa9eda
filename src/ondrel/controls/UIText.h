#pragma once

#include "ondrel/core/UIElementLeaf.h"

#include "platform/geom/Rectangle.h"
#include "platform/text/TextFormat.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class TextField;
}

namespace ondrel {

// The toolkit's simple label: one classic text field, formatted as a whole from skin-driven
// properties and measured by the field's own text metrics. A label is one line (line breaks in its
// text are removed); the text area subclass wraps. With font shrink on, a text wider than the
// element lowers the font size one step at a time, down to 6.
class UIText : public UIElementLeaf {
public:
    static void registerClass(platform::ClassRegistry& registry);
    explicit UIText(std::string_view label = "", double fontSize = NaN, std::optional<std::string> font = std::nullopt,
                    bool autoSizeFont = false);
    ~UIText() override;

    // The last text or HTML text that was set (null before the first accepted one).
    virtual std::optional<std::string> text() const;
    // Null is ignored; so is a text equal to the field's.
    void setText(std::optional<std::string> value);
    std::string htmlText() const;
    // The element's format then replaces the font, size, colour and styles of the markup.
    void setHtmlText(std::optional<std::string> value);

    std::uint32_t fontColor() const { return format_.color.value_or(0); }
    // Null gives the skin's "fontColor"; a text is a colour name or hexadecimal digits.
    void setFontColor(std::optional<double> value);
    void setFontColor(std::string_view colorName);
    bool fontBold() const { return format_.bold.value_or(false); }
    void setFontBold(std::optional<bool> value);
    bool fontItalic() const { return format_.italic.value_or(false); }
    void setFontItalic(std::optional<bool> value);
    std::uint32_t fontSize() const;
    void setFontSize(std::optional<double> value);
    std::string font() const { return format_.font.value_or(""); }
    void setFont(std::optional<std::string> value);
    // "left", "center", "right" or "justify"; null gives the skin's "textAlignment".
    const std::optional<std::string>& alignment() const { return alignment_; }
    void setAlignment(std::optional<std::string> value);
    // "top", "middle" or "bottom": the explicit value, else the skin's "verticalAlignment".
    std::optional<std::string> verticalAlignment() const;
    void setVerticalAlignment(std::optional<std::string> value);

    bool useEmbedFonts() const;
    void setUseEmbedFonts(bool value);
    bool passwordMode() const;
    void setPasswordMode(bool value);

    // Of the laid-out text, truncated.
    int textWidth() const;
    int textHeight() const;

    double measuredWidth() const override;
    double measuredHeight() const override;

    platform::TextField& getTextfield() const { return *textField; }

protected:
    enum class Kind { Label, Input, Area };

    UIText(Kind kind, std::string_view label, double fontSize, std::optional<std::string> font, bool autoSizeFont);

    Kind kind() const { return kind_; }
    void updateLayout(double w, double h) override;

    const std::shared_ptr<platform::TextField> textField;
    // Unused by the toolkit itself.
    std::optional<platform::Rectangle> scRectangle;

private:
    static constexpr std::uint32_t TEXTFIELD_MINFONT = 6;
    static constexpr std::uint32_t TEXTFIELD_GUTTER = 2;

    // Takes line breaks out of a label's text.
    std::string lineOf(std::string value) const;
    void applyFormat();
    void shrinkFont();
    void formatChanged();
    // Bold or italic: null gives the skin's metric; a change re-measures.
    void setStyle(std::optional<bool>& slot, std::optional<bool> value, const char* metric);
    // Takes a text (or markup) that differs from the field's, then formats and shrinks it.
    void accept(std::optional<std::string> value, bool html);

    Kind kind_;
    platform::TextFormat format_;
    std::optional<std::string> text_;
    std::optional<std::string> alignment_;
    std::optional<std::string> verticalAlignment_;
    bool hasVerticalAlignment_ = false;
    bool autoSizeFont_ = false;
};

} // namespace ondrel
