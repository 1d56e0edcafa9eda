// A match record of the history as the server sends it: its "matches" and both decks, JSON texts of any shape, read
// into the deck view's slots from either side, and its outcome.
#include "app/gui/history/RdrPartieList.h"
#include "platform/core/JsonText.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto value = platform::JsonText::tryDecode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!value || !value->is_object()) {
        return 0;
    }
    const nlohmann::json& match = *value;
    const auto field = [&match](const char* key) { return match.value(key, nlohmann::json()); };
    for (const std::int64_t player : {std::int64_t{0}, std::int64_t{1}, std::int64_t{7}}) {
        const bool first = app::RdrPartieList::playerIsFirst(match, player);
        app::RdrPartieList::outcomeOf(match, player);
        app::RdrPartieList::deckSlots(field("matches"), field(first ? "j1_deck" : "j2_deck"),
                                      field(first ? "j2_deck" : "j1_deck"));
    }
    return 0;
}
