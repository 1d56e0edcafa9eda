/*
 * Registers the game's boxes, icon symbols, fonts and zone names in static tables of the text
 * classes and SmartfoxDef, and resolves tokens that have no symbol. A registration function sets
 * boxes, then symbols, then the global callback. The card lookup tries a server image first and
 * falls back on that callback, so it depends on a registration having run and on AggregatsMgr
 * being filled.
 */
#include "app/core/GameSymbols.h"

#include "app/assets/Assets.h"
#include "app/core/AggregatsMgr.h"
#include "app/defines/SmartfoxDef.h"
#include "app/gui/common/UiBitmapDatas.h"
#include "ondrel/controls/UIFTEText.h"
#include "ondrel/controls/UISymbolicText.h"
#include "ondrel/controls/UISymbolicTextGraphicElement.h"
#include "platform/core/Log.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace app {

namespace {

using ondrel::UISymbolicText;
using ondrel::UISymbolicTextGraphicElement;
using ondrel::UISymbolicTextSymbol;

// Boxes are square: {"capa", 18} allows 18 by 18.
void registerBoxes(const std::vector<std::pair<const char*, double>>& boxes) {
    for (const auto& [key, side] : boxes) {
        UISymbolicTextGraphicElement::registerFormat(key, side, side);
    }
}

// Each token key with the art class of its linkage name, instantiated for every token.
void addArtSymbols(const std::vector<std::pair<const char*, const char*>>& symbols) {
    std::vector<UISymbolicTextSymbol> list;
    for (const auto& [key, art] : symbols) {
        auto cls = Assets::getAsClass(art);
        if (!cls) {
            platform::Log::error("rich-text symbol {}: no art {}", key, art);
            // Missing art costs only its own token; the remaining symbols are still registered.
            continue;
        }
        list.emplace_back(key, cls->factory());
    }
    UISymbolicText::addSymbols(list);
}

// Answers with the token's own key as text, so an unknown token stays readable instead of
// vanishing.
void setKeyCallback() {
    UISymbolicText::globalUnfoundSymbolCallback = [](UISymbolicText&, const std::string& key) -> ondrel::SymbolResult {
        return key;
    };
}

// A 32-bit whole number from a server record's field (a number or a decimal text).
std::optional<std::int32_t> wholeField(const nlohmann::json& record, const char* name) {
    auto it = record.find(name);
    if (it == record.end()) {
        return std::nullopt;
    }
    // Stays NaN for a field that is neither number nor text, such as null or true, and the finite
    // test below then rejects it.
    double value = std::numeric_limits<double>::quiet_NaN();
    if (it->is_number()) {
        value = it->get<double>();
    } else if (it->is_string()) {
        const std::string& text = it->get_ref<const std::string&>();
        char* end = nullptr;
        value = std::strtod(text.c_str(), &end);
        // The whole text has to be used up by the parse: "12" gives 12, while "12px" and "" give
        // nothing.
        if (text.empty() || end != text.c_str() + text.size()) {
            return std::nullopt;
        }
    }
    // Tested before the cast, which is undefined for a value out of range. The cast drops the
    // fraction, so 12.7 gives 12.
    if (!std::isfinite(value) || value < -2147483648.0 || value > 2147483647.0) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

} // namespace

void GameSymbols::registerVandroSymbols() {
    registerBoxes({{"capa", 18}, {"cartetitre", 11}, {"capadesc", 32}, {"cardstatsex", 50}, {"booster", 25}});
    addArtSymbols(
        {{"plix", "clipIcoTextePlix"}, {"cash", "clipIcoTexteCash"}, {"EX", "clipEx"}, {"Ex", "clipExBordure"}});
    setKeyCallback();
}

// The boxes and symbols shared with registerVandroSymbols, such as "capa" and "plix", are written
// out in both with the same values; a change meant for both has to be made twice.
void GameSymbols::registerDozuzeZOAirSymbols() {
    registerBoxes({{"capa", 18}, {"cartetitre", 11}, {"capadesc", 32}, {"btnaction", 40}, {"booster", 25}});
    addArtSymbols({{"xp", "slotXpPlein"},
                   {"JAUNE", "jaune_64x64"},
                   {"ROUGE", "rouge_64x64"},
                   {"BLEU", "bleu_64x64"},
                   {"NOIR", "noir_64x64"},
                   {"plix", "clipIcoTextePlix"},
                   {"cash", "clipIcoTexteCash"},
                   {"EX", "clipEx"},
                   {"Ex", "clipExBordure"},
                   {"sp", "imgSymbolSp"}});
    setKeyCallback();
}

ondrel::SymbolResult GameSymbols::mapCardSymbolsForUISymbolicText(UISymbolicText& text, const std::string& key) {
    // A text without a box name skips the aggregats altogether, even when the key is a known slug.
    if (const auto& box = text.graphicElementFormatKey()) {
        AggregatsMgr::Record aggregat = AggregatsMgr::getAggregatParSlug(key);
        auto itemId = aggregat ? wholeField(*aggregat, "id") : std::nullopt;
        // An unknown slug and a record without a usable id both go on to the callback; a missing
        // or unusable version only counts as 0.
        if (itemId) {
            auto size = UISymbolicTextGraphicElement::getFormatMaxSize(*box);
            // NaN on both sides tells the picture that no box size was found.
            const double w = size ? size->width : UiBitmapDatas::NaN;
            const double h = size ? size->height : UiBitmapDatas::NaN;
            return std::static_pointer_cast<platform::DisplayObject>(std::make_shared<UiBitmapDatas>(
                UiBitmapDatas::TYPE_AGGREGAT, *itemId, wholeField(*aggregat, "version").value_or(0), nullptr, w, h));
        }
    }
    if (UISymbolicText::globalUnfoundSymbolCallback) {
        // Called through a copy, so the running function survives if the call itself replaces the
        // global callback.
        auto callback = UISymbolicText::globalUnfoundSymbolCallback;
        return callback(text, key);
    }
    // Reached only while no callback is set: the result is then empty.
    return {};
}

void GameSymbols::registerFontRatios() {
    ondrel::UIFTEText::setFontFirstLineLeadingRatio("Lady Copra", 9, 60);
    ondrel::UIFTEText::setFontFirstLineLeadingRatio("Times New Roman", 6, 12);
    ondrel::UIFTEText::setFontFirstLineLeadingRatio("Morris Roman", 5, 24);
    ondrel::UIFTEText::setFontFirstLineLeadingRatio("Tandelle", 7, 48);
    ondrel::UIFTEText::setFontFirstLineLeadingRatio("Trebuchet MS", 4, 10);
    ondrel::UIFTEText::setFontFirstLineLeadingRatio("Impact", 3, 20);
}

void GameSymbols::applyLanguageFonts(const std::string& lang) {
    // The match is exact: "RU" or "ru-RU" takes the other branch, which hands over an empty
    // replacement table.
    if (lang == "ru") {
        ondrel::UIFTEText::setFontForce({{"FISTINGAWAY2", "Tahoma"}, {"Lady Copra", "Tahoma"}});
    } else {
        ondrel::UIFTEText::setFontForce({});
    }
}

// Overwrites shared static names, so code that reads them earlier gets the former values.
void GameSymbols::setZoneNames() {
    SmartfoxDef::ZONE_LOBBY = "DozuzeZOLobby";
    SmartfoxDef::ZONE_GAME = "DozuzeZO";
}

} // namespace app
