#pragma once

#include "platform/text/TextJustifier.h"

namespace platform {

// Justifies by widening the spaces between words.
class SpaceJustifier : public TextJustifier {
public:
    explicit SpaceJustifier(std::string locale = "en", LineJustification mode = LineJustification::Unjustified)
        : TextJustifier(std::move(locale), mode) {}

    std::shared_ptr<TextJustifier> clone() const override;
};

} // namespace platform
