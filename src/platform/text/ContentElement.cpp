/*
 * Defines the one clock all elements share, which makes their stamps comparable; setting a format
 * stamps the element anew.
 */
#include "platform/text/ContentElement.h"

#include "platform/text/Utf8.h"

namespace platform {

std::uint64_t ContentElement::clock_ = 0;

ContentElement::~ContentElement() = default;

void ContentElement::setElementFormat(std::shared_ptr<ElementFormat> format) {
    format_ = std::move(format);
    touch();
}

std::string ContentElement::text() const {
    return Utf8::encode(rawText());
}

} // namespace platform
