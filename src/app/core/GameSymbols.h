#pragma once

#include "ondrel/controls/UISymbolicTextSymbol.h"

#include <string>

namespace ondrel {
class UISymbolicText;
}

namespace app {

// The game's side of the rich text and of the text engine, registered while the application
// object is built: the boxes that inline pictures fit into, the icon tokens, the answer for tokens
// nobody resolves, the card-symbol lookup that turns an aggregat's slug into its server image, the
// first-line ratios of the fonts, the Russian font replacement and the real-time zone names.
class GameSymbols final {
public:
    GameSymbols() = delete;

    // Vandro's registration: boxes "capa", "cartetitre", "capadesc", "cardstatsex", "booster"; the
    // symbols plix, cash, EX, Ex; the global callback. Replaces by key, so a second run changes
    // nothing.
    static void registerVandroSymbols();
    // The product's registration (it does not run Vandro's): boxes "capa", "cartetitre",
    // "capadesc", "btnaction", "booster"; the symbols xp, JAUNE, ROUGE, BLEU, NOIR, plix, cash, EX,
    // Ex, sp; the global callback.
    static void registerDozuzeZOAirSymbols();

    // The per-text lookup of tokens without symbol: in a text with a box name, an aggregat's slug
    // gives its server image in that box (natural size for an unregistered box); otherwise the
    // global callback's answer (the key itself).
    static ondrel::SymbolResult mapCardSymbolsForUISymbolicText(ondrel::UISymbolicText& text, const std::string& key);

    // The product's first-line leading ratios of the fonts.
    static void registerFontRatios();
    // The replacement fonts for the interface language: for "ru" the display faces become Tahoma.
    static void applyLanguageFonts(const std::string& lang);
    // The product's real-time zone names.
    static void setZoneNames();
};

} // namespace app
