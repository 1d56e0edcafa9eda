// The offer wall's two readers of outside text: the stand-in's reading of a report (first line the route,
// "complete" or "points", the rest its JSON body) and the app's reading of the service's points answer (the same
// body). A report read names a player of positive id and, for "complete", one of the wall's offers; the points read
// are never negative but for the refusal -1.
#include "platform/services/StandinOfferWall.h"
#include "standin/HttpError.h"
#include "standin/OfferWallStandin.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto newline = text.find('\n');
    const std::string_view route = text.substr(0, newline);
    const std::string body(newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1));
    try {
        const standin::OfferWallStandin::Request request = standin::OfferWallStandin::parse(route, body);
        if (request.player < 0 || (route == "complete" && request.offer == nullptr)) {
            std::abort();
        }
    } catch (const standin::HttpError& refused) {
        if (refused.status() != 400) {
            std::abort();
        }
    }
    if (platform::StandinOfferWall::pointsOf(body) < -1) {
        std::abort();
    }
    return 0;
}
