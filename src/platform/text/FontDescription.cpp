/*
 * Holds a font choice that can be changed until it is locked: each setter calls checkUnlocked()
 * before it assigns, so a refused change throws and leaves the old value.
 */
#include "platform/text/FontDescription.h"

#include "platform/core/Error.h"

namespace platform {

FontDescription::FontDescription(std::string fontName, FontWeight weight, FontPosture posture, FontLookup lookup)
    : fontName_(std::move(fontName)), weight_(weight), posture_(posture), lookup_(lookup) {}

void FontDescription::checkUnlocked() const {
    if (locked_) {
        throw Error("FontDescription is locked; change a clone of it");
    }
}

void FontDescription::setFontName(std::string name) {
    checkUnlocked();
    fontName_ = std::move(name);
}

void FontDescription::setFontWeight(FontWeight weight) {
    checkUnlocked();
    weight_ = weight;
}

void FontDescription::setFontPosture(FontPosture posture) {
    checkUnlocked();
    posture_ = posture;
}

void FontDescription::setFontLookup(FontLookup lookup) {
    checkUnlocked();
    lookup_ = lookup;
}

// The lock is not among the constructor's arguments, so the copy starts with locked_ false even
// when this description is locked.
std::shared_ptr<FontDescription> FontDescription::clone() const {
    return std::make_shared<FontDescription>(fontName_, weight_, posture_, lookup_);
}

} // namespace platform
