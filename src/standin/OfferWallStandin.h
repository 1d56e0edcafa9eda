#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace standin {

class Database;
class Players;

// The offer-wall service: advertisers' offers that earn plix, credited to the player on the game's side. The app
// names its player by the user id "<player>_<bank app number>_<language>".
//
// Routes (JSON bodies under /offerwall/):
//     GET  /offerwall/wall?user=<user id>   the wall: a page listing the offers
//     POST /_control/offerwall/complete {"user", "offer"}   an advertiser reports the offer done: its plix go to the
//          player (a control route: no client of the wall can say it earned something)
//                                                  once per offer -> {"credited": plix, 0 when already credited}
//     POST /_control/offerwall/fullscreen {"user", "kind": "ad" or "video"}   the service has a full-screen ad or
//          video for the player (it replaces one not yet reported) -> {"queued": kind}
//     POST /offerwall/points {"user"}   the plix earned since the last ask, the plix the wall credited so far and,
//          once, the full-screen content queued -> {"earned": plix, "balance": plix[, "fullscreen": kind]}
//     GET  /offerwall/banner?user=&width=&height=   the display banner, a PNG of one of the service's sizes
//          (320 x 50, 640 x 100)
//     GET  /offerwall/fullscreen?user=   the page of the full-screen content last reported, once
class OfferWallStandin {
public:
    struct Offer {
        const char* id;
        const char* title;
        std::int64_t plix;
    };
    static constexpr Offer kOffers[] = {{"survey", "Answer a short survey", 15},
                                        {"video", "Watch a trailer", 5},
                                        {"install", "Try a partner's game", 40}};
    static constexpr std::size_t kMaxUser = 80;

    OfferWallStandin(Database& db, Players& players, std::function<std::int64_t()> now);

    // A report read from a POST route's body: the player named and, for "complete", one of kOffers, for
    // "fullscreen" its kind; or a banner asked for, its size one of the service's.
    struct Request {
        std::int64_t player = 0;
        const Offer* offer = nullptr;
        std::string kind;
        int width = 0;
        int height = 0;
    };

    static bool isRoute(std::string_view route);
    // Throws HttpError 400 for a body, user or offer it cannot read.
    static Request parse(std::string_view route, const std::string& body);
    // Throws HttpError 400 for a user or a size it cannot read.
    static Request parseBanner(std::string_view user, std::string_view width, std::string_view height);
    // A POST route's answer; throws HttpError 400 for a body or user it cannot read, 404 for an unknown player.
    nlohmann::json serve(std::string_view route, const std::string& body);
    // The wall's page: the offers (the user's own come in through the advertisers' reports).
    static std::string wallPage();
    // The banner as a PNG file; throws HttpError 400 for a user or size it cannot read, 404 for an unknown player.
    std::string banner(std::string_view user, std::string_view width, std::string_view height) const;
    // The page of the full-screen content last reported to the user; throws HttpError 400 for a user it cannot
    // read, 404 when there is none.
    std::string fullScreenPage(std::string_view user);
    // The player a user id names: digits, "_", the bank number's digits, "_", a language code of letters.
    static std::optional<std::int64_t> playerOf(std::string_view user);
    // The same, or HttpError 400.
    static std::int64_t namedPlayer(std::string_view user);
    void clear();

private:
    std::int64_t knownPlayer(std::int64_t player) const;

    Database& db_;
    Players& players_;
    std::function<std::int64_t()> now_;
};

} // namespace standin
