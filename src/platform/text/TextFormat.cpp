#include "platform/text/TextFormat.h"

#include <algorithm>
#include <cmath>

namespace platform {

std::optional<TextFormatAlign> textFormatAlignFromString(std::string_view text) {
    if (text == "left") {
        return TextFormatAlign::Left;
    }
    if (text == "center") {
        return TextFormatAlign::Center;
    }
    if (text == "right") {
        return TextFormatAlign::Right;
    }
    if (text == "justify") {
        return TextFormatAlign::Justify;
    }
    return std::nullopt;
}

const char* toString(TextFormatAlign align) {
    switch (align) {
    case TextFormatAlign::Center:
        return "center";
    case TextFormatAlign::Right:
        return "right";
    case TextFormatAlign::Justify:
        return "justify";
    default:
        return "left";
    }
}

namespace {
template <typename T> void take(std::optional<T>& field, const std::optional<T>& over) {
    if (over) {
        field = over;
    }
}
template <typename T> void common(std::optional<T>& field, const std::optional<T>& other) {
    if (field != other) {
        field.reset();
    }
}

// Sizes from outside (markup, art) are kept within what layout can hold; non-numbers are ignored.
void takeNumber(std::optional<double>& field, const std::optional<double>& over, double low, double high) {
    if (over && std::isfinite(*over)) {
        field = std::clamp(*over, low, high);
    }
}

} // namespace

void TextFormat::applyFrom(const TextFormat& over) {
    take(font, over.font);
    takeNumber(size, over.size, 0, 10000);
    if (over.color) {
        color = *over.color & 0xFFFFFF;
    }
    take(bold, over.bold);
    take(italic, over.italic);
    take(underline, over.underline);
    take(align, over.align);
    takeNumber(leading, over.leading, -10000, 10000);
    takeNumber(letterSpacing, over.letterSpacing, -1000, 1000);
}

void TextFormat::keepCommon(const TextFormat& other) {
    common(font, other.font);
    common(size, other.size);
    common(color, other.color);
    common(bold, other.bold);
    common(italic, other.italic);
    common(underline, other.underline);
    common(align, other.align);
    common(leading, other.leading);
    common(letterSpacing, other.letterSpacing);
}

TextFormat TextFormat::resolved() const {
    TextFormat full = defaults();
    full.applyFrom(*this);
    return full;
}

TextFormat TextFormat::defaults() {
    TextFormat f("Times New Roman", 12, 0x000000, false, false, false, TextFormatAlign::Left, 0);
    f.letterSpacing = 0;
    return f;
}

} // namespace platform
