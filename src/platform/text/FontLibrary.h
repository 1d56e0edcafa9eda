#pragma once

#include <filesystem>
#include <string>

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoFontMap PangoFontMap;
typedef struct _FcConfig FcConfig;

namespace platform {

// The fonts text is laid out with. Two private fontconfig configurations of our own (never the
// user's): the embedded fonts, where the typeface names the app asks for ("Lady Copra", "Trebuchet
// MS", ...) are played by free faces (assets/fonts/typefaces.conf), and the device fonts, the
// machine's own faces under their own names. Both render unhinted with unhinted metrics, so a text
// measures the same in every run. The setting "fonts.folder" replaces assets/fonts.
class FontLibrary {
public:
    static FontLibrary& instance();

    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The shared context that layouts of embedded or device text are made for.
    PangoContext* context(bool embedded) const { return embedded ? embedded_.context : device_.context; }
    PangoFontMap* fontMap(bool embedded) const { return embedded ? embedded_.map : device_.map; }

    // The family of the face that plays `name` in that style, as fontconfig chooses it.
    std::string resolveFamily(const std::string& name, bool bold, bool italic, bool embedded) const;

    // A font description of a family at a size in pixels; the caller frees it.
    static PangoFontDescription* describe(const std::string& family, double sizePx, bool bold, bool italic);

private:
    struct Set {
        FcConfig* config = nullptr;
        PangoFontMap* map = nullptr;
        PangoContext* context = nullptr;
    };

    FontLibrary();
    static Set makeSet(const std::filesystem::path& folder, bool embedded);

    Set embedded_;
    Set device_;
};

} // namespace platform
