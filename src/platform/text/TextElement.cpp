/*
 * Keeps its text as decoded code points; setText() calls touch() only after the new text is
 * stored.
 */
#include "platform/text/TextElement.h"

#include "platform/text/Utf8.h"

namespace platform {

TextElement::TextElement(std::string_view text, std::shared_ptr<ElementFormat> format)
    : ContentElement(std::move(format)), text_(Utf8::decode(text)) {}

void TextElement::setText(std::string_view text) {
    text_ = Utf8::decode(text);
    touch();
}

} // namespace platform
