// The Game Center service's authentication answer as the app's Game Center layer reads it.
#include "framework/social/gamecenter/GameCenterController.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

// Passes the raw bytes to readAuthentication and accepts a refusal, but aborts when a player comes
// back with an empty identity field or an incomplete verification record.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view body(reinterpret_cast<const char*>(data), size);
    auto player = framework::GameCenterController::readAuthentication(body);
    if (!player) {
        return 0;
    }
    if (player->id.empty() || player->alias.empty() || player->session.empty() ||
        !player->verification["timestamp"].is_number_unsigned()) {
        std::abort();
    }
    for (const char* key : {"publicKeyUrl", "signature", "salt"}) {
        // A missing key reads as null and fails the type test, which must come first because get
        // throws on a non-string.
        if (!player->verification[key].is_string() || player->verification[key].get<std::string>().empty()) {
            std::abort();
        }
    }
    (void)player->verification.dump();
    return 0;
}
