#pragma once

#include <memory>
#include <string>

namespace platform {

enum class FontWeight { Normal, Bold };
enum class FontPosture { Normal, Italic };
// Device: the machine's own fonts; EmbeddedCFF: the typefaces the app registers.
enum class FontLookup { Device, EmbeddedCFF };

// The font part of an element format of the line engine. Once laid-out text has used it, it is
// locked: changing it then throws, and clone() gives a changeable copy.
class FontDescription {
public:
    explicit FontDescription(std::string fontName = "_serif", FontWeight weight = FontWeight::Normal,
                             FontPosture posture = FontPosture::Normal, FontLookup lookup = FontLookup::Device);

    const std::string& fontName() const { return fontName_; }
    void setFontName(std::string name);
    FontWeight fontWeight() const { return weight_; }
    void setFontWeight(FontWeight weight);
    FontPosture fontPosture() const { return posture_; }
    void setFontPosture(FontPosture posture);
    FontLookup fontLookup() const { return lookup_; }
    void setFontLookup(FontLookup lookup);

    bool locked() const { return locked_; }
    void lock() { locked_ = true; }
    // An unlocked copy.
    std::shared_ptr<FontDescription> clone() const;

private:
    void checkUnlocked() const;

    std::string fontName_;
    FontWeight weight_;
    FontPosture posture_;
    FontLookup lookup_;
    bool locked_ = false;
};

} // namespace platform
