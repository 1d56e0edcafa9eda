// The offer wall's readers of outside text: the stand-in's reading of a report (first line the route, "complete",
// "fullscreen" or "points", the rest its JSON body) or of a banner's query (route "banner", then the user, the
// width and the height on lines of their own), and the app's reading of the service's points answer (the same
// body). A report read names a player of positive id and, for "complete", one of the wall's offers, for
// "fullscreen" a kind; a banner read has one of the service's sizes; points read are never negative.
#include "platform/services/StandinOfferWall.h"
#include "standin/HttpError.h"
#include "standin/OfferWallStandin.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string_view line(std::string_view& text) {
    const auto newline = text.find('\n');
    const std::string_view first = text.substr(0, newline);
    text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    return first;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string_view route = line(text);
    const std::string body(text);
    try {
        if (route == "banner") {
            const std::string_view user = line(text);
            const std::string_view width = line(text);
            const auto request = standin::OfferWallStandin::parseBanner(user, width, text);
            if (request.player < 0 ||
                !((request.width == 320 && request.height == 50) || (request.width == 640 && request.height == 100))) {
                std::abort();
            }
        } else {
            const standin::OfferWallStandin::Request request = standin::OfferWallStandin::parse(route, body);
            if (request.player < 0 || (route == "complete" && request.offer == nullptr) ||
                (route == "fullscreen" && request.kind != "ad" && request.kind != "video")) {
                std::abort();
            }
        }
    } catch (const standin::HttpError& refused) {
        if (refused.status() != 400) {
            std::abort();
        }
    }
    if (const auto points = platform::StandinOfferWall::pointsOf(body);
        points && (points->earned < 0 || points->balance < 0)) {
        std::abort();
    }
    return 0;
}
