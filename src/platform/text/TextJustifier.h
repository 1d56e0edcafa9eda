#pragma once

#include <memory>
#include <string>

namespace platform {

// Which lines of a block are stretched to the full line width.
enum class LineJustification {
    Unjustified,
    AllButLast, // every line but the block's last
    AllIncludingLast,
    AllButMandatoryBreak, // every line except those that end at a mandatory break (and the last)
};

// How a text block fills its lines.
class TextJustifier {
public:
    TextJustifier(std::string locale, LineJustification mode) : locale_(std::move(locale)), mode_(mode) {}
    virtual ~TextJustifier();

    const std::string& locale() const { return locale_; }
    LineJustification lineJustification() const { return mode_; }
    void setLineJustification(LineJustification mode) { mode_ = mode; }
    virtual std::shared_ptr<TextJustifier> clone() const = 0;

private:
    std::string locale_;
    LineJustification mode_;
};

} // namespace platform
