#pragma once

#include "platform/text/ContentElement.h"

#include <string_view>

namespace platform {

// A run of text in one element format.
class TextElement : public ContentElement {
public:
    explicit TextElement(std::string_view text = {}, std::shared_ptr<ElementFormat> format = nullptr);

    std::u32string rawText() const override { return text_; }
    void setText(std::string_view text);

private:
    std::u32string text_;
};

} // namespace platform
