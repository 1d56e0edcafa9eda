// A watched duel's "roomVars" record as the spectator screen reads it: the whole input as the record, and the input
// as the JSON text inside each of the fields that carry one (names and decks).
#include "app/gui/game/RoomVars.h"
#include "platform/core/Error.h"
#include "platform/core/JsonText.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void read(const nlohmann::json& record) {
    try {
        const auto vars = app::RoomVars::decode(record);
        if (vars.deck1.size() > app::RoomVars::kMaxDeckCards || vars.deck2.size() > app::RoomVars::kMaxDeckCards) {
            std::abort();
        }
        // The labels are made of what was read, whatever it holds.
        (void)vars.scoresText();
        (void)vars.roundText();
    } catch (const platform::Error&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (auto record = platform::JsonText::tryDecode(text)) {
        read(*record);
    }
    for (const char* field : {"joueur1", "deck1"}) {
        read(nlohmann::json{{"id", 3}, {field, text}});
    }
    return 0;
}
