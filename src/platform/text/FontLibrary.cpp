#include "platform/text/FontLibrary.h"

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/storage/DataFolder.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig and Pango keep per-process caches (some filled from Pango's own threads) that the leak
// checker cannot see as reachable, even with Pango's default set-up; they are not leaks of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libpangoft2-1.0.so\nleak:libpango-1.0.so\n";
}
#endif

namespace platform {

namespace {

// Used when our own files cannot be read: the installed fonts, unhinted, without the typeface names.
constexpr const char* kFallbackConfig = R"(<?xml version="1.0"?>
<fontconfig>
    <dir>/usr/share/fonts</dir>
    <cachedir>/var/cache/fontconfig</cachedir>
    <match target="font">
        <edit name="hinting" mode="assign"><bool>false</bool></edit>
        <edit name="hintstyle" mode="assign"><const>hintnone</const></edit>
    </match>
</fontconfig>)";

bool load(FcConfig* config, const std::filesystem::path& file) {
    if (!std::filesystem::is_regular_file(file)) {
        Log::error("fonts: missing {}", file.string());
        return false;
    }
    if (FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(file.c_str()), FcTrue) == FcFalse) {
        Log::error("fonts: cannot read {}", file.string());
        return false;
    }
    return true;
}

} // namespace

FontLibrary& FontLibrary::instance() {
    // Never destroyed: fonts and scaled fonts handed out stay valid until the process ends.
    static FontLibrary* library = new FontLibrary();
    return *library;
}

FontLibrary::FontLibrary() {
    std::filesystem::path folder = Settings::instance().getString("fonts.folder");
    if (folder.empty()) {
        folder = DataFolder::find("fonts");
    }
    embedded_ = makeSet(folder, true);
    device_ = makeSet(folder, false);
}

FontLibrary::Set FontLibrary::makeSet(const std::filesystem::path& folder, bool embedded) {
    Set set;
    set.config = FcConfigCreate();
    bool ok = load(set.config, folder / "common.conf");
    if (ok && embedded) {
        ok = load(set.config, folder / "typefaces.conf");
    }
    if (!ok) {
        FcConfigDestroy(set.config);
        set.config = FcConfigCreate();
        FcConfigParseAndLoadFromMemory(set.config, reinterpret_cast<const FcChar8*>(kFallbackConfig), FcTrue);
    }
    FcConfigBuildFonts(set.config);

    set.map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(set.map), set.config);
    set.context = pango_font_map_create_context(set.map);

    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    pango_cairo_context_set_font_options(set.context, options);
    cairo_font_options_destroy(options);
    // Fractional glyph positions: widths do not depend on where a text starts.
    pango_context_set_round_glyph_positions(set.context, FALSE);
    pango_context_set_language(set.context, pango_language_from_string("en"));
    return set;
}

std::string FontLibrary::resolveFamily(const std::string& name, bool bold, bool italic, bool embedded) const {
    const Set& set = embedded ? embedded_ : device_;
    PangoFontDescription* desc = describe(name, 12, bold, italic);
    PangoFont* font = pango_font_map_load_font(set.map, set.context, desc);
    pango_font_description_free(desc);
    if (font == nullptr) {
        return {};
    }
    PangoFontDescription* chosen = pango_font_describe(font);
    std::string family =
        pango_font_description_get_family(chosen) != nullptr ? pango_font_description_get_family(chosen) : "";
    pango_font_description_free(chosen);
    g_object_unref(font);
    return family;
}

PangoFontDescription* FontLibrary::describe(const std::string& family, double sizePx, bool bold, bool italic) {
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, family.empty() ? "_sans" : family.c_str());
    pango_font_description_set_weight(desc, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(desc, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // Size 0 would make a degenerate font matrix; a tiny size draws nothing visible instead.
    double size = std::isfinite(sizePx) ? std::clamp(sizePx, 0.01, 10000.0) : 12.0;
    pango_font_description_set_absolute_size(desc, size * PANGO_SCALE);
    return desc;
}

} // namespace platform
