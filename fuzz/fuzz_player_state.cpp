// The player state of the control routes: any JSON text gives a player's facts or a clear refusal.
#include "platform/core/JsonText.h"
#include "standin/PlayerControl.h"

#include <cstdint>
#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto state = platform::JsonText::tryDecode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!state) {
        return 0;
    }
    try {
        standin::Players::Player player = standin::PlayerControl::facts(*state, {});
        (void)player;
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
