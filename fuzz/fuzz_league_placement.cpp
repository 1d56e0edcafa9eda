// The bodies of the leagues' control route, as the stand-in reads them.
#include "platform/core/JsonText.h"
#include "standin/Leagues.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

// Decodes a body and has parsePlacement either refuse it or return a placement whose player,
// points and status are within range.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto body = platform::JsonText::tryDecode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!body) {
        return 0;
    }
    try {
        const auto p = standin::Leagues::parsePlacement(*body);
        if (p.player < 1 || p.points < 0 || p.points > standin::Leagues::kMaxPoints || p.status < 0 || p.status > 8) {
            std::abort();
        }
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
