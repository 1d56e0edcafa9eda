#include "standin/OfferWallStandin.h"

#include "platform/core/JsonText.h"
#include "standin/Database.h"
#include "standin/HttpError.h"
#include "standin/Players.h"

#include <cctype>
#include <utility>

namespace standin {

namespace {

using json = nlohmann::json;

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
    )");
}

bool OfferWallStandin::isRoute(std::string_view route) {
    // An offer's completion is the wall's own business: it comes through the control routes, never from a client.
    return route == "points";
}

std::optional<std::int64_t> OfferWallStandin::playerOf(std::string_view user) {
    if (user.size() > kMaxUser) {
        return std::nullopt;
    }
    const std::size_t first = user.find('_');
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
    for (const char c : language) {
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
    }
    return std::stoll(std::string(player));
}

OfferWallStandin::Request OfferWallStandin::parse(std::string_view route, const std::string& text) {
    const std::optional<json> body = platform::JsonText::tryDecode(text);
    if (!body || !body->is_object()) {
        throw HttpError(400, "bad_json", "The body must be a JSON object");
    }
    Request request;
    const auto user = body->find("user");
    const std::optional<std::int64_t> player =
        user != body->end() && user->is_string() ? playerOf(user->get<std::string>()) : std::nullopt;
    if (!player) {
        throw HttpError(400, "bad_user", "The user id must be <player>_<bank number>_<language>");
    }
    request.player = *player;
    if (route == "complete") {
        const auto offer = body->find("offer");
        for (const Offer& candidate : kOffers) {
            if (offer != body->end() && *offer == candidate.id) {
                request.offer = &candidate;
            }
        }
        if (!request.offer) {
            throw HttpError(400, "bad_offer", "No such offer");
        }
    }
    return request;
}

json OfferWallStandin::serve(std::string_view route, const std::string& text) {
    const Request request = parse(route, text);
    const std::int64_t player = request.player;
    if (!players_.exists(player)) {
        throw HttpError(404, "unknown_player", "No such player");
    }
    if (request.offer) {
        const Offer* offer = request.offer;
        std::int64_t credited = 0;
        db_.transaction([&] {
            if (db_.run("INSERT OR IGNORE INTO offer_wall_credits (player_id, offer, plix, at) VALUES (?, ?, ?, ?)",
                        {player, std::string(offer->id), offer->plix, now_()}) > 0) {
                db_.run("UPDATE players SET coins = coins + ? WHERE id = ?", {offer->plix, player});
                credited = offer->plix;
            }
        });
        return {{"credited", credited}};
    }
    std::int64_t earned = 0;
    db_.transaction([&] {
        const auto rows = db_.query(
            "SELECT COALESCE(SUM(plix), 0) FROM offer_wall_credits WHERE player_id = ? AND reported = 0", {player});
        earned = rows.empty() ? 0 : Database::integer(rows[0][0]);
        db_.run("UPDATE offer_wall_credits SET reported = 1 WHERE player_id = ?", {player});
    });
    return {{"earned", earned}};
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

void OfferWallStandin::clear() {
    db_.run("DELETE FROM offer_wall_credits");
}

} // namespace standin
