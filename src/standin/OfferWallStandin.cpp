/*
 * Credits players for completed offers, reports those credits to the app, and supplies the wall's
 * pages and banner. Requests are first parsed by static methods that need no database, then
 * checked against the known players where the answer requires one. Credits and full-screen content
 * each carry a reported flag, which the points answer sets. A full-screen item thus goes from
 * queued, through reported by points, to shown and deleted by fullScreenPage().
 */
#include "standin/OfferWallStandin.h"

#include "platform/core/JsonText.h"
#include "standin/Database.h"
#include "standin/HttpError.h"
#include "standin/PictureCanvas.h"
#include "standin/PictureMaker.h"
#include "standin/Players.h"

#include <cctype>
#include <numbers>
#include <utility>

namespace standin {

namespace {

using json = nlohmann::json;

// Callers pass 18 as the limit, because the largest 18-digit number still fits a signed 64-bit
// integer; a 19-digit one might not.
bool digits(std::string_view text, std::size_t maxLength) {
    if (text.empty() || text.size() > maxLength) {
        return false;
    }
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

} // namespace

// The keys carry the rules: (player_id, offer) allows one credit per offer and player, and
// player_id alone allows one full-screen item per player. Both rows start unreported.
OfferWallStandin::OfferWallStandin(Database& db, Players& players, std::function<std::int64_t()> now)
    : db_(db), players_(players), now_(std::move(now)) {
    db_.execScript(R"(
        CREATE TABLE IF NOT EXISTS offer_wall_credits (
            player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
            offer TEXT NOT NULL,
            plix INTEGER NOT NULL,
            reported INTEGER NOT NULL DEFAULT 0,
            at INTEGER NOT NULL,
            PRIMARY KEY (player_id, offer)
        );
        CREATE TABLE IF NOT EXISTS offer_wall_fullscreen (
            player_id INTEGER PRIMARY KEY REFERENCES players(id) ON DELETE CASCADE,
            kind TEXT NOT NULL,
            reported INTEGER NOT NULL DEFAULT 0
        );
    )");
}

bool OfferWallStandin::isRoute(std::string_view route) {
    // An offer's completion is the wall's own business: it comes through the control routes, never from a client.
    return route == "points";
}

// Splits at the first two underscores: "42_7_fr" has them at 2 and 4, giving "42", "7" and "fr",
// so player 42. "42_7" lacks the second and gives no value.
std::optional<std::int64_t> OfferWallStandin::playerOf(std::string_view user) {
    if (user.size() > kMaxUser) {
        return std::nullopt;
    }
    const std::size_t first = user.find('_');
    // If the first underscore is missing, the search stops here; npos + 1 would wrap to 0 and
    // start over from the beginning.
    const std::size_t second = first == std::string_view::npos ? first : user.find('_', first + 1);
    if (second == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view player = user.substr(0, first);
    const std::string_view bank = user.substr(first + 1, second - first - 1);
    const std::string_view language = user.substr(second + 1);
    if (!digits(player, 18) || !digits(bank, 18) || language.empty() || language.size() > 8) {
        return std::nullopt;
    }
    // A further underscore lands in the language part and fails this letter test, so "42_7_fr_x"
    // is refused.
    for (const char c : language) {
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
    }
    // Cannot overflow or fail, as the part is known to be 1 to 18 digits. Leading zeros vanish:
    // "007" names player 7.
    return std::stoll(std::string(player));
}

std::int64_t OfferWallStandin::namedPlayer(std::string_view user) {
    const std::optional<std::int64_t> player = playerOf(user);
    if (!player) {
        throw HttpError(400, "bad_user", "The user id must be <player>_<bank number>_<language>");
    }
    return *player;
}

// Fills only what the route calls for: an offer for "complete", a kind for "fullscreen", and just
// the player for other names. serve() later picks its branch from these fields, not from the
// route.
OfferWallStandin::Request OfferWallStandin::parse(std::string_view route, const std::string& text) {
    const std::optional<json> body = platform::JsonText::tryDecode(text);
    if (!body || !body->is_object()) {
        throw HttpError(400, "bad_json", "The body must be a JSON object");
    }
    Request request;
    const auto user = body->find("user");
    // A missing user, or one that is not a string, becomes empty text, which namedPlayer() refuses
    // with its 400.
    request.player = namedPlayer(user != body->end() && user->is_string() ? user->get<std::string>() : "");
    if (route == "complete") {
        const auto offer = body->find("offer");
        for (const Offer& candidate : kOffers) {
            if (offer != body->end() && *offer == candidate.id) {
                // The pointer refers to the static kOffers table, so it stays valid after the
                // request is returned or copied.
                request.offer = &candidate;
            }
        }
        if (!request.offer) {
            throw HttpError(400, "bad_offer", "No such offer");
        }
    } else if (route == "fullscreen") {
        const auto kind = body->find("kind");
        // Comparing the JSON value itself also refuses non-strings, so the conversion to a string
        // below cannot throw.
        if (kind == body->end() || !(*kind == "ad" || *kind == "video")) {
            throw HttpError(400, "bad_kind", "The kind must be \"ad\" or \"video\"");
        }
        request.kind = kind->get<std::string>();
    }
    return request;
}

OfferWallStandin::Request OfferWallStandin::parseBanner(std::string_view user, std::string_view width,
                                                        std::string_view height) {
    // The service's two banner sizes.
    Request request;
    request.player = namedPlayer(user);
    // Sizes are compared as text, so only these exact spellings pass; "0320" is refused.
    if (width == "320" && height == "50") {
        request.width = 320;
        request.height = 50;
    } else if (width == "640" && height == "100") {
        request.width = 640;
        request.height = 100;
    } else {
        throw HttpError(400, "bad_size", "The banner is 320 x 50 or 640 x 100");
    }
    return request;
}

// Kept apart from parsing because it needs the database: a well-formed id of nobody is a 404, a
// malformed one a 400.
std::int64_t OfferWallStandin::knownPlayer(std::int64_t player) const {
    if (!players_.exists(player)) {
        throw HttpError(404, "unknown_player", "No such player");
    }
    return player;
}

json OfferWallStandin::serve(std::string_view route, const std::string& text) {
    const Request request = parse(route, text);
    const std::int64_t player = knownPlayer(request.player);
    if (request.offer) {
        const Offer* offer = request.offer;
        std::int64_t credited = 0;
        db_.transaction([&] {
            // The insert is ignored when the player already has this offer, and the coins move
            // only if a row was added. Reporting "survey" twice credits 15, then 0. One
            // transaction keeps the credit row and the balance in step.
            if (db_.run("INSERT OR IGNORE INTO offer_wall_credits (player_id, offer, plix, at) VALUES (?, ?, ?, ?)",
                        {player, std::string(offer->id), offer->plix, now_()}) > 0) {
                db_.run("UPDATE players SET coins = coins + ? WHERE id = ?", {offer->plix, player});
                credited = offer->plix;
            }
        });
        return {{"credited", credited}};
    }
    if (!request.kind.empty()) {
        // Replacing the row also sets reported back to 0, so new content must pass through a
        // points answer before its page can be served.
        db_.run("INSERT OR REPLACE INTO offer_wall_fullscreen (player_id, kind, reported) VALUES (?, ?, 0)",
                {player, request.kind});
        return {{"queued", request.kind}};
    }
    json answer;
    db_.transaction([&] {
        // With a reported credit of 15 and a new one of 5, earned is 5 and balance 20; asking
        // again gives 0 and 20. COALESCE turns the NULL sum of a player without credits into 0.
        const auto rows = db_.query("SELECT COALESCE(SUM(CASE WHEN reported = 0 THEN plix ELSE 0 END), 0), "
                                    "COALESCE(SUM(plix), 0) FROM offer_wall_credits WHERE player_id = ?",
                                    {player});
        answer["earned"] = rows.empty() ? 0 : Database::integer(rows[0][0]);
        answer["balance"] = rows.empty() ? 0 : Database::integer(rows[0][1]);
        // Must follow the sums above and share their transaction: marking first would make earned
        // 0, and a credit slipping in between would be marked without being told.
        db_.run("UPDATE offer_wall_credits SET reported = 1 WHERE player_id = ?", {player});
        const auto queued =
            db_.query("SELECT kind FROM offer_wall_fullscreen WHERE player_id = ? AND reported = 0", {player});
        if (!queued.empty()) {
            answer["fullscreen"] = Database::text(queued[0][0]);
            // From here on fullScreenPage() can find the item, and later points answers no longer
            // mention it.
            db_.run("UPDATE offer_wall_fullscreen SET reported = 1 WHERE player_id = ?", {player});
        }
    });
    return answer;
}

std::string OfferWallStandin::banner(std::string_view user, std::string_view width, std::string_view height) const {
    const Request request = parseBanner(user, width, height);
    knownPlayer(request.player);
    // Drawn in the units of the small size: a band, a coin and the wall's arrows.
    using namespace picture;
    Canvas canvas(request.width, request.height);
    // The scale is 1 for the small banner and 2 for the large one, so the coordinates below serve
    // both.
    canvas.view(0, 0, request.width / 320.0);
    const Colour top = hsv(265, 0.55, 0.85), bottom = hsv(245, 0.8, 0.35);
    const Shape band = roundBox(160, 25, 159, 24, 8);
    canvas.fill(band, [&](double, double y) { return mix(top, bottom, y / 50); });
    canvas.soft(circle(30, 25, 20), Colour{1, 0.85, 0.3, 0.5}, 8);
    canvas.paint(circle(30, 25, 16), Material{hsv(45, 0.8, 0.95), 1, 0.5, 1, 1});
    canvas.paint(star(30, 25, 10, 0.45, 5, -std::numbers::pi / 2, 0.5), Material{hsv(40, 0.9, 0.7), 0.4, 0.2, 0.5, 0});
    for (int i = 0; i < 3; ++i) {
        // The arrows start at 90, 160 and 230, with tips 18 units further right and a notch 8
        // units in.
        const double x = 90 + i * 70.0;
        canvas.paint(polygon({{x, 12}, {x + 18, 25}, {x, 38}, {x + 8, 25}}, 1),
                     Material{hsv(50, 0.35, 1.0, 0.9), 0.5, 0.6, 0.8, 1});
    }
    return PictureMaker::encodePng({canvas.width(), canvas.height(), canvas.pixels()});
}

std::string OfferWallStandin::fullScreenPage(std::string_view user) {
    const std::int64_t player = namedPlayer(user);
    std::string kind;
    db_.transaction([&] {
        // Only content already announced by a points answer counts. Deleting it in the same
        // transaction makes a second load end in the 404 below, as does a player with no row.
        const auto rows =
            db_.query("SELECT kind FROM offer_wall_fullscreen WHERE player_id = ? AND reported = 1", {player});
        if (!rows.empty()) {
            kind = Database::text(rows[0][0]);
            db_.run("DELETE FROM offer_wall_fullscreen WHERE player_id = ?", {player});
        }
    });
    if (kind.empty()) {
        throw HttpError(404, "no_fullscreen", "Nothing full-screen for this player");
    }
    const std::string title = kind == "video" ? "A partner's video" : "A partner's ad";
    return "<!doctype html><html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body><h1>" + title +
           "</h1></body></html>";
}

std::string OfferWallStandin::wallPage() {
    std::string page = "<!doctype html><html><head><meta charset=\"utf-8\"><title>Offers</title></head><body>"
                       "<h1>Earn plix</h1><ul>";
    for (const Offer& offer : kOffers) {
        page += std::string("<li>") + offer.title + ": " + std::to_string(offer.plix) + " plix</li>";
    }
    page += "</ul></body></html>";
    return page;
}

// Coins already paid stay with the players. With the credit rows gone, each offer can be credited
// anew.
void OfferWallStandin::clear() {
    db_.run("DELETE FROM offer_wall_credits");
    db_.run("DELETE FROM offer_wall_fullscreen");
}

} // namespace standin
