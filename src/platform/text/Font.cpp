/*
 * Builds the list of fonts from two sources: the names in typefaces.conf, matched through
 * FontLibrary's embedded configuration, and the faces fontconfig lists for the device one. Each
 * entry gets its own reference to a character set, handed over to a Font whose destructor drops
 * it, and hasGlyphs() answers from that set. The list is not cached, so each enumeration reads the
 * names file and asks fontconfig again.
 */
#include "platform/text/Font.h"

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/storage/DataFolder.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/Utf8.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-fontmap.h>
#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <tuple>

namespace platform {

namespace {

// Picks the folder as FontLibrary's constructor does; with another choice the names would come
// from a different typefaces.conf than the one the embedded set loaded.
std::filesystem::path fontsFolder() {
    std::filesystem::path folder = Settings::instance().getString("fonts.folder");
    return folder.empty() ? DataFolder::find("fonts") : folder;
}

FcConfig* configOf(bool embedded) {
    return pango_fc_font_map_get_config(PANGO_FC_FONT_MAP(FontLibrary::instance().fontMap(embedded)));
}

// The characters of the face fontconfig picks for the name in that style; null when none is found.
FcCharSet* matchedCharset(FcConfig* config, const std::string& name, bool bold, bool italic) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both substitutions must run before FcFontMatch: the first applies the configuration's rules,
    // which lead from a typeface name to the face that plays it, the second fills in what the
    // pattern leaves unset.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    FcCharSet* charset = nullptr;
    FcCharSet* copy = nullptr;
    if (match != nullptr && FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch) {
        // The set read here belongs to the match, so a reference of our own is taken before the
        // match is destroyed.
        copy = FcCharSetCopy(charset);
    }
    if (match != nullptr) {
        FcPatternDestroy(match);
    }
    return copy;
}

void addEmbedded(std::vector<std::shared_ptr<const Font>>& out) {
    FcConfig* config = configOf(true);
    for (const std::string& name : Font::embeddedTypefaceNames()) {
        for (bool bold : {false, true}) {
            for (bool italic : {false, true}) {
                FcCharSet* charset = matchedCharset(config, name, bold, italic);
                // FcCharSetCopy only adds a reference. Each Font drops one in its destructor, so
                // the two fonts need one each.
                FcCharSet* second = charset != nullptr ? FcCharSetCopy(charset) : nullptr;
                const char* style = Font::styleName(bold, italic);
                out.push_back(std::make_shared<Font>(name, style, Font::EMBEDDED, charset));
                out.push_back(std::make_shared<Font>(name, style, Font::EMBEDDED_CFF, second));
            }
        }
    }
    // Styles sort as text: bold, boldItalic, italic, regular. The two types of one style compare
    // equal, and the stable sort keeps embedded ahead of embeddedCFF.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return std::tie(a->fontName(), a->fontStyle()) < std::tie(b->fontName(), b->fontStyle());
    });
}

void addDevice(std::vector<std::shared_ptr<const Font>>& out) {
    struct Face {
        std::string family;
        std::string style;
        std::string file;
        FcCharSet* charset;
    };
    std::vector<Face> faces;
    FcPattern* all = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_WEIGHT, FC_SLANT, FC_FILE, FC_CHARSET, nullptr);
    FcFontSet* set = FcFontList(configOf(false), all, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(all);
    for (int i = 0; set != nullptr && i < set->nfont; ++i) {
        FcPattern* face = set->fonts[i];
        FcChar8* family = nullptr;
        // Index 0 is the face's first family name; a face without one is skipped.
        if (FcPatternGetString(face, FC_FAMILY, 0, &family) != FcResultMatch || family == nullptr) {
            continue;
        }
        // These values stand when the face lacks the property, so it counts as upright regular.
        int weight = FC_WEIGHT_REGULAR;
        int slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(face, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(face, FC_SLANT, 0, &slant);
        FcChar8* file = nullptr;
        FcPatternGetString(face, FC_FILE, 0, &file);
        FcCharSet* charset = nullptr;
        FcPatternGetCharSet(face, FC_CHARSET, 0, &charset);
        // Only weights from bold up count as bold: semibold (180) is listed as regular, black
        // (210) as bold. Any slant other than roman, oblique included, is italic.
        faces.push_back({reinterpret_cast<const char*>(family),
                         Font::styleName(weight >= FC_WEIGHT_BOLD, slant != FC_SLANT_ROMAN),
                         file != nullptr ? reinterpret_cast<const char*>(file) : "",
                         charset != nullptr ? FcCharSetCopy(charset) : nullptr});
    }
    if (set != nullptr) {
        FcFontSetDestroy(set);
    }
    // Several files can give one name and style (widths, weights between regular and bold): the
    // first file in path order stands for them, so the list is the same in every run.
    std::sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) {
        return std::tie(a.family, a.style, a.file) < std::tie(b.family, b.style, b.file);
    });
    for (std::size_t i = 0; i < faces.size(); ++i) {
        Face& face = faces[i];
        // Sorting has put equal names and styles side by side, so looking one back is enough. Of
        // a.ttf, b.ttf and c.ttf with one name and style, a.ttf is kept; the sets of the others
        // are released here, as no Font takes them over.
        if (i > 0 && face.family == faces[i - 1].family && face.style == faces[i - 1].style) {
            if (face.charset != nullptr) {
                FcCharSetDestroy(face.charset);
            }
            continue;
        }
        // The strings are copied, not moved, since the next round compares itself with this face's
        // family and style.
        out.push_back(std::make_shared<Font>(face.family, face.style, Font::DEVICE, face.charset));
    }
}

} // namespace

Font::Font(std::string name, std::string style, std::string type, FcCharSet* charset)
    : name_(std::move(name)), style_(std::move(style)), type_(std::move(type)), charset_(charset) {}

Font::~Font() {
    if (charset_ != nullptr) {
        FcCharSetDestroy(charset_);
    }
}

bool Font::hasGlyphs(std::string_view text) const {
    // Empty text gives true even without a character set, as there is no character to miss.
    for (char32_t c : Utf8::decode(text)) {
        if (charset_ == nullptr || FcCharSetHasChar(charset_, static_cast<FcChar32>(c)) == FcFalse) {
            return false;
        }
    }
    return true;
}

const char* Font::styleName(bool bold, bool italic) {
    return bold && italic ? BOLD_ITALIC : bold ? BOLD : italic ? ITALIC : REGULAR;
}

std::vector<std::string> Font::embeddedTypefaceNames() {
    std::filesystem::path file = fontsFolder() / "typefaces.conf";
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_file(file.c_str());
    std::vector<std::string> names;
    if (!parsed) {
        Log::error("fonts: cannot read the typeface names of {}", file.string());
        return names;
    }
    // A repeated name keeps its first place. Empty text is dropped, which is what child_value()
    // gives for a missing node.
    auto add = [&](const char* name) {
        std::string text = name;
        if (!text.empty() && std::find(names.begin(), names.end(), text) == names.end()) {
            names.push_back(std::move(text));
        }
    };
    for (pugi::xml_node node : doc.child("fontconfig").children()) {
        if (std::string_view(node.name()) == "alias") {
            add(node.child("family").child_value());
        } else if (std::string_view(node.name()) == "match") {
            // A name the app asks for that an edit replaces.
            for (pugi::xml_node test : node.children("test")) {
                if (std::string_view(test.attribute("name").value()) == "family") {
                    add(test.child("string").child_value());
                }
            }
        }
    }
    return names;
}

std::vector<std::shared_ptr<const Font>> Font::enumerateFonts(bool includeDeviceFonts) {
    std::vector<std::shared_ptr<const Font>> out;
    addEmbedded(out);
    if (includeDeviceFonts) {
        addDevice(out);
    }
    return out;
}

} // namespace platform
