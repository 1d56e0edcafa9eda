#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

typedef struct _FcCharSet FcCharSet;

namespace platform {

// A font that text can be set in, as the runtime lists it: a name, a style and a type. The embedded
// fonts are the app's typeface names (assets/fonts/typefaces.conf) in every style, each usable by
// the classic text field ("embedded") and by the line engine ("embeddedCFF"), both played by the
// faces FontLibrary's embedded set chooses; the device fonts are the machine's own faces.
class Font {
public:
    static constexpr const char* EMBEDDED = "embedded";
    static constexpr const char* EMBEDDED_CFF = "embeddedCFF";
    static constexpr const char* DEVICE = "device";

    static constexpr const char* REGULAR = "regular";
    static constexpr const char* BOLD = "bold";
    static constexpr const char* ITALIC = "italic";
    static constexpr const char* BOLD_ITALIC = "boldItalic";

    // Takes over `charset` (may be null: a font with no glyph).
    Font(std::string name, std::string style, std::string type, FcCharSet* charset);
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font();

    const std::string& fontName() const { return name_; }
    const std::string& fontStyle() const { return style_; }
    const std::string& fontType() const { return type_; }

    // True when the face has a glyph for every character of the UTF-8 text.
    bool hasGlyphs(std::string_view text) const;

    // The embedded fonts, then the device fonts when asked, each list sorted by name and style.
    static std::vector<std::shared_ptr<const Font>> enumerateFonts(bool includeDeviceFonts = false);
    // The typeface names the app embeds, in the order typefaces.conf gives them.
    static std::vector<std::string> embeddedTypefaceNames();
    // "regular", "bold", "italic" or "boldItalic".
    static const char* styleName(bool bold, bool italic);

private:
    std::string name_;
    std::string style_;
    std::string type_;
    FcCharSet* charset_ = nullptr;
};

} // namespace platform
