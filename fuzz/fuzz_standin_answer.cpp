// The web services' HTTP answers to the real-time server's reports, as they come off the socket.
#include "realtime/StandinReports.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto answer =
        realtime::StandinReports::readAnswer(std::string_view(reinterpret_cast<const char*>(data), size));
    // Only a record is ever handed on.
    if (answer && !answer->is_object()) {
        std::abort();
    }
    if (answer) {
        for (const auto& award : realtime::StandinReports::awardsOf(*answer)) {
            if (award &&
                (award->cash < 0 || award->xp < 0 || award->ptsLigue < 0 ||
                 award->cash > realtime::StandinReports::kMaxAward || award->xp > realtime::StandinReports::kMaxAward ||
                 award->ptsLigue > realtime::StandinReports::kMaxAward)) {
                std::abort();
            }
        }
    }
    return 0;
}
