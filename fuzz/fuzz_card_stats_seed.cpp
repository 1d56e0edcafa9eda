// The stand-in's card statistics seed body, as a test client sends it.
#include "platform/core/JsonText.h"
#include "standin/CardStatsActions.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto body = platform::JsonText::tryDecode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!body) {
        return 0;
    }
    const auto seed = standin::CardStatsActions::parseSeed(*body);
    if (!seed) {
        return 0;
    }
    // What passes names a player and a card, counts nothing below zero and lists at most three foes.
    const auto& [ids, figures] = *seed;
    if (ids.first < 1 || ids.second < 1 || figures.nbKills < 0 || figures.maxDegats < 0 || figures.cumulDegats < 0 ||
        figures.idsMaxWin.size() > standin::CardStatsActions::kListLength ||
        figures.idsMaxLoose.size() > standin::CardStatsActions::kListLength) {
        std::abort();
    }
    return 0;
}
