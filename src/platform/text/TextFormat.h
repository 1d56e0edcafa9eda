#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class TextFormatAlign { Left, Center, Right, Justify };

// "left", "center", "right", "justify"; anything else is none.
std::optional<TextFormatAlign> textFormatAlignFromString(std::string_view text);
const char* toString(TextFormatAlign align);

// Character and paragraph formatting of a classic text field. An unset field means "not given"
// when a format is applied, and "not the same over the range" when one is read back.
struct TextFormat {
    std::optional<std::string> font;
    std::optional<double> size;         // pixels
    std::optional<std::uint32_t> color; // RGB
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    // Paragraph fields: they apply to whole paragraphs.
    std::optional<TextFormatAlign> align;
    std::optional<double> leading;       // extra pixels between lines
    std::optional<double> letterSpacing; // extra pixels between characters

    TextFormat() = default;
    TextFormat(std::optional<std::string> fontName, std::optional<double> fontSize = std::nullopt,
               std::optional<std::uint32_t> fontColor = std::nullopt, std::optional<bool> isBold = std::nullopt,
               std::optional<bool> isItalic = std::nullopt, std::optional<bool> isUnderline = std::nullopt,
               std::optional<TextFormatAlign> alignment = std::nullopt,
               std::optional<double> lineLeading = std::nullopt)
        : font(std::move(fontName)), size(fontSize), color(fontColor), bold(isBold), italic(isItalic),
          underline(isUnderline), align(alignment), leading(lineLeading) {}

    bool operator==(const TextFormat&) const = default;

    // The fields that `over` sets replace this format's.
    void applyFrom(const TextFormat& over);
    // Every field unset where `other` differs.
    void keepCommon(const TextFormat& other);
    // A format with every field set: this one's, the rest from the runtime's defaults.
    TextFormat resolved() const;
    // Times New Roman, 12 px, black, regular, left, no leading or spacing.
    static TextFormat defaults();
};

} // namespace platform
