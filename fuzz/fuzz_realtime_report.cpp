// The bodies of the real-time server's result reports, as the stand-in reads them.
#include "platform/core/JsonText.h"
#include "standin/RealtimeReports.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Text that doesn't decode ends the run here, so parseResult meets only decoded JSON, though
    // of whatever shape the input gave it.
    const auto body = platform::JsonText::tryDecode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!body) {
        return 0;
    }
    // A body may be refused only with std::invalid_argument; another exception type would leave
    // this function uncaught and end the run as a crash.
    try {
        const auto result = standin::RealtimeReports::parseResult(*body);
        if (result.sides.size() != 2 || result.duel.empty()) {
            std::abort();
        }
        for (const auto& side : result.sides) {
            // The player is optional: an absent one passes, while a present one must be at least
            // 1, so 0 aborts.
            if (side.result < 0 || side.result > 2 || (side.player && *side.player < 1)) {
                std::abort();
            }
            if (side.cards.size() > standin::RealtimeReports::kMaxCards) {
                std::abort();
            }
            for (const auto& card : side.cards) {
                // Damage may be 0, a card id may not. killedBy is tested only when present.
                if (card.card < 1 || card.damage < 0 || card.damage > standin::RealtimeReports::kMaxDamage ||
                    card.victims.size() > standin::RealtimeReports::kMaxCards ||
                    (card.killedBy && *card.killedBy < 1)) {
                    std::abort();
                }
                for (const auto victim : card.victims) {
                    if (victim < 1) {
                        std::abort();
                    }
                }
            }
        }
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
