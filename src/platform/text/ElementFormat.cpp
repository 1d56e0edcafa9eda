/*
 * Keeps a character format within its ranges and guards it once locked. Each setter calls
 * checkUnlocked() before it assigns, so a refused change throws and leaves the old value in place.
 * The constructor and setFontDescription() put a default description in place of null, which lets
 * lock() and clone() use the pointer unchecked.
 */
#include "platform/text/ElementFormat.h"

#include "platform/core/Error.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
double finiteOr(double v, double fallback) {
    return std::isfinite(v) ? v : fallback;
}
} // namespace

// Numbers that are not finite take the parameter's default here, then the range is applied: a size
// of NaN becomes 12, a size of -5 becomes 0, an alpha of 1.7 becomes 1. UseDominantBaseline has no
// meaning for the dominant baseline itself, so Roman replaces it.
ElementFormat::ElementFormat(std::shared_ptr<FontDescription> fontDescription, double fontSize, std::uint32_t color,
                             double alpha, TextRotation textRotation, TextBaseline dominantBaseline,
                             TextBaseline alignmentBaseline, double baselineShift, double trackingRight,
                             double trackingLeft, std::string locale)
    : fontDescription_(fontDescription ? std::move(fontDescription) : std::make_shared<FontDescription>()),
      fontSize_(std::max(finiteOr(fontSize, 12), 0.0)), color_(color), alpha_(std::clamp(finiteOr(alpha, 1), 0.0, 1.0)),
      textRotation_(textRotation),
      dominantBaseline_(dominantBaseline == TextBaseline::UseDominantBaseline ? TextBaseline::Roman : dominantBaseline),
      alignmentBaseline_(alignmentBaseline), baselineShift_(finiteOr(baselineShift, 0)),
      trackingRight_(finiteOr(trackingRight, 0)), trackingLeft_(finiteOr(trackingLeft, 0)), locale_(std::move(locale)) {
}

void ElementFormat::checkUnlocked() const {
    if (locked_) {
        throw Error("ElementFormat is locked; change a clone of it");
    }
}

void ElementFormat::setFontDescription(std::shared_ptr<FontDescription> description) {
    checkUnlocked();
    fontDescription_ = description ? std::move(description) : std::make_shared<FontDescription>();
}

void ElementFormat::setFontSize(double size) {
    checkUnlocked();
    // Unlike in the constructor, a value that is not finite keeps the current size: at 20, NaN
    // leaves 20, while -5 gives 0.
    fontSize_ = std::max(finiteOr(size, fontSize_), 0.0);
}

void ElementFormat::setColor(std::uint32_t rgb) {
    checkUnlocked();
    color_ = rgb;
}

void ElementFormat::setAlpha(double alpha) {
    checkUnlocked();
    alpha_ = std::clamp(finiteOr(alpha, alpha_), 0.0, 1.0);
}

void ElementFormat::setTextRotation(TextRotation rotation) {
    checkUnlocked();
    textRotation_ = rotation;
}

void ElementFormat::setDominantBaseline(TextBaseline baseline) {
    checkUnlocked();
    dominantBaseline_ = baseline == TextBaseline::UseDominantBaseline ? TextBaseline::Roman : baseline;
}

void ElementFormat::setAlignmentBaseline(TextBaseline baseline) {
    checkUnlocked();
    alignmentBaseline_ = baseline;
}

void ElementFormat::setBaselineShift(double shift) {
    checkUnlocked();
    baselineShift_ = finiteOr(shift, baselineShift_);
}

void ElementFormat::setTrackingRight(double px) {
    checkUnlocked();
    trackingRight_ = finiteOr(px, trackingRight_);
}

void ElementFormat::setTrackingLeft(double px) {
    checkUnlocked();
    trackingLeft_ = finiteOr(px, trackingLeft_);
}

void ElementFormat::setLocale(std::string locale) {
    checkUnlocked();
    locale_ = std::move(locale);
}

// The description is shared by pointer, so another format that uses the same one can no longer
// change it in place either, though it can still be given a new one.
void ElementFormat::lock() {
    locked_ = true;
    fontDescription_->lock();
}

// The description is cloned too, since a shared one would stay locked in the copy. The lock is not
// passed on: the new object starts with locked_ false.
std::shared_ptr<ElementFormat> ElementFormat::clone() const {
    return std::make_shared<ElementFormat>(fontDescription_->clone(), fontSize_, color_, alpha_, textRotation_,
                                           dominantBaseline_, alignmentBaseline_, baselineShift_, trackingRight_,
                                           trackingLeft_, locale_);
}

} // namespace platform
