#pragma once

#include "platform/text/ElementFormat.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// A piece of a text block's content: a run of text, an inline graphic or a group of elements, each
// with its own element format (an element without one takes its group's, or the default format).
class ContentElement {
public:
    // The character an inline graphic stands for in a block's text.
    static constexpr char32_t kGraphicCharacter = U'\uFFFC';

    explicit ContentElement(std::shared_ptr<ElementFormat> format) : format_(std::move(format)), stamp_(++clock_) {}
    ContentElement(const ContentElement&) = delete;
    ContentElement& operator=(const ContentElement&) = delete;
    virtual ~ContentElement();

    const std::shared_ptr<ElementFormat>& elementFormat() const { return format_; }
    void setElementFormat(std::shared_ptr<ElementFormat> format);

    // The element's characters as the block sees them.
    virtual std::u32string rawText() const = 0;
    // The same in UTF-8.
    std::string text() const;

    // When this element or one inside it last changed, on a clock that only goes forward: a block
    // whose content reads a later time than when it was laid out lays it out again.
    virtual std::uint64_t lastChange() const { return stamp_; }

protected:
    void touch() { stamp_ = ++clock_; }

private:
    std::shared_ptr<ElementFormat> format_;
    std::uint64_t stamp_;
    static std::uint64_t clock_;
};

} // namespace platform
