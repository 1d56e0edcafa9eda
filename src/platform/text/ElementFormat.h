#pragma once

#include "platform/text/FontDescription.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// Baselines of a line, relative to which elements are set. UseDominantBaseline (alignment only)
// means the baseline of the element's own dominant kind.
enum class TextBaseline {
    Roman,
    Ascent,
    Descent,
    IdeographicTop,
    IdeographicCenter,
    IdeographicBottom,
    UseDominantBaseline
};
enum class TextRotation { Auto, Rotate0, Rotate90, Rotate180, Rotate270 };

// The character format of the line engine's content elements. Once laid-out text has used it, it
// is locked (with its font description): changing it then throws, and clone() gives a changeable
// copy.
class ElementFormat {
public:
    static constexpr double kMaxFontSize = 720;

    explicit ElementFormat(std::shared_ptr<FontDescription> fontDescription = nullptr, double fontSize = 12,
                           std::uint32_t color = 0x000000, double alpha = 1,
                           TextRotation textRotation = TextRotation::Auto,
                           TextBaseline dominantBaseline = TextBaseline::Roman,
                           TextBaseline alignmentBaseline = TextBaseline::UseDominantBaseline, double baselineShift = 0,
                           double trackingRight = 0, double trackingLeft = 0, std::string locale = "en");

    const std::shared_ptr<FontDescription>& fontDescription() const { return fontDescription_; }
    void setFontDescription(std::shared_ptr<FontDescription> description);
    // Pixels as given (0 or more); lines are laid out at kMaxFontSize at most.
    double fontSize() const { return fontSize_; }
    void setFontSize(double size);
    // As given; text is drawn in its low 24 bits (0xRRGGBB).
    std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t rgb);
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    TextRotation textRotation() const { return textRotation_; }
    void setTextRotation(TextRotation rotation);
    TextBaseline dominantBaseline() const { return dominantBaseline_; }
    void setDominantBaseline(TextBaseline baseline);
    TextBaseline alignmentBaseline() const { return alignmentBaseline_; }
    void setAlignmentBaseline(TextBaseline baseline);
    // Pixels; positive moves the element down.
    double baselineShift() const { return baselineShift_; }
    void setBaselineShift(double shift);
    // Extra pixels after and before each character.
    double trackingRight() const { return trackingRight_; }
    void setTrackingRight(double px);
    double trackingLeft() const { return trackingLeft_; }
    void setTrackingLeft(double px);
    const std::string& locale() const { return locale_; }
    void setLocale(std::string locale);

    bool locked() const { return locked_; }
    // Locks the format and its font description.
    void lock();
    // An unlocked copy with an unlocked copy of the font description.
    std::shared_ptr<ElementFormat> clone() const;

private:
    void checkUnlocked() const;

    std::shared_ptr<FontDescription> fontDescription_;
    double fontSize_;
    std::uint32_t color_;
    double alpha_;
    TextRotation textRotation_;
    TextBaseline dominantBaseline_;
    TextBaseline alignmentBaseline_;
    double baselineShift_;
    double trackingRight_;
    double trackingLeft_;
    std::string locale_;
    bool locked_ = false;
};

} // namespace platform
