#include "standin/Leagues.h"

#include "content/GameContent.h"
#include "standin/BoundedServer.h"
#include "standin/Database.h"
#include "standin/JsonReply.h"

#include "platform/core/JsonText.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace standin {

namespace {

std::int64_t wholeField(const nlohmann::json& body, const char* name, std::int64_t low, std::int64_t high) {
    const auto it = body.find(name);
    if (it == body.end() || !it->is_number_integer() || it->get<std::int64_t>() < low ||
        it->get<std::int64_t>() > high) {
        throw std::invalid_argument(std::string("\"") + name + "\" must be a whole number from " + std::to_string(low) +
                                    " to " + std::to_string(high));
    }
    return it->get<std::int64_t>();
}

void answerPlacement(Leagues& leagues, const std::optional<nlohmann::json>& body, httplib::Response& res) {
    try {
        if (!leagues.place(Leagues::parsePlacement(body ? *body : nlohmann::json()))) {
            JsonReply::sendError(res, 404, "no_player", "no such player");
            return;
        }
        JsonReply::send(res, 200, {{"success", true}});
    } catch (const std::invalid_argument& e) {
        JsonReply::sendError(res, 400, "bad_placement", e.what());
    }
}

} // namespace

Leagues::Leagues(Database& db, std::shared_ptr<const content::GameContent> content)
    : db_(db), content_(std::move(content)) {
    db_.execScript(R"(
        CREATE TABLE IF NOT EXISTS player_leagues (
            player_id INTEGER PRIMARY KEY REFERENCES players(id) ON DELETE CASCADE,
            ligue INTEGER NOT NULL,
            points INTEGER NOT NULL,
            status INTEGER NOT NULL DEFAULT 0
        );
        CREATE INDEX IF NOT EXISTS player_leagues_rank ON player_leagues (ligue, points);
    )");
}

Leagues::Placement Leagues::parsePlacement(const nlohmann::json& body) {
    if (!body.is_object()) {
        throw std::invalid_argument("a placement must be a record");
    }
    Placement p;
    p.player = wholeField(body, "player", 1, INT64_MAX);
    p.points = wholeField(body, "points", 0, kMaxPoints);
    if (body.contains("status")) {
        p.status = static_cast<int>(wholeField(body, "status", 0, 8));
    }
    return p;
}

std::int64_t Leagues::pointsFor(int result) const {
    return content_->duelGains(result).leaguePoints;
}

std::int64_t Leagues::ligueFor(std::int64_t points) const {
    std::int64_t best = 0;
    std::int64_t bestMin = -1;
    for (const auto& ligue : content_->ligues()) {
        const std::int64_t min = ligue.value("points_min", std::int64_t{0});
        if (min <= points && min > bestMin) {
            best = ligue.value("id", std::int64_t{0});
            bestMin = min;
        }
    }
    return best;
}

std::optional<Leagues::Standing> Leagues::standing(std::int64_t player) {
    const auto rows = db_.query("SELECT ligue, points, status FROM player_leagues WHERE player_id = ?", {player});
    if (rows.empty()) {
        return std::nullopt;
    }
    Standing s;
    s.ligue = Database::integer(rows[0][0]);
    s.points = Database::integer(rows[0][1]);
    s.status = static_cast<int>(Database::integer(rows[0][2]));
    s.position = 1 + Database::integer(db_.query("SELECT COUNT(*) FROM player_leagues WHERE ligue = ? AND "
                                                 "(points > ? OR (points = ? AND player_id < ?))",
                                                 {s.ligue, s.points, s.points, player})[0][0]);
    return s;
}

std::int64_t Leagues::credit(std::int64_t player, int result) {
    const std::int64_t won = pointsFor(result);
    bool known = false;
    db_.transaction([&] {
        if (db_.query("SELECT 1 FROM players WHERE id = ?", {player}).empty()) {
            return; // a player the stand-in does not hold (a token issued elsewhere)
        }
        known = true;
        const auto rows = db_.query("SELECT ligue, points, status FROM player_leagues WHERE player_id = ?", {player});
        if (rows.empty()) {
            db_.run("INSERT INTO player_leagues (player_id, ligue, points, status) VALUES (?, ?, ?, ?)",
                    {player, ligueFor(won), won, std::int64_t{kStatusEntry}});
            return;
        }
        const std::int64_t ligue = Database::integer(rows[0][0]);
        const std::int64_t points = std::min(kMaxPoints, Database::integer(rows[0][1]) + won);
        std::int64_t status = Database::integer(rows[0][2]);
        const std::int64_t reached = ligueFor(points);
        // NOTE: an entry not told yet stays the event to tell; the block names the league reached anyway.
        if (reached != ligue && status != kStatusEntry) {
            status = kStatusPromotion;
        }
        db_.run("UPDATE player_leagues SET ligue = ?, points = ?, status = ? WHERE player_id = ?",
                {reached, points, status, player});
    });
    return known ? won : 0;
}

std::optional<nlohmann::json> Leagues::takeStatus(std::int64_t player) {
    std::optional<Standing> s;
    db_.transaction([&] {
        s = standing(player);
        if (s && s->status != kStatusNone) {
            db_.run("UPDATE player_leagues SET status = 0 WHERE player_id = ?", {player});
        }
    });
    if (!s) {
        return std::nullopt;
    }
    return nlohmann::json{{"moved", s->status != kStatusNone},
                          {"status", s->status},
                          {"idLigue", s->ligue},
                          {"points", s->points},
                          {"position", s->position}};
}

bool Leagues::place(const Placement& p) {
    if (db_.query("SELECT 1 FROM players WHERE id = ?", {p.player}).empty()) {
        return false;
    }
    db_.run("INSERT INTO player_leagues (player_id, ligue, points, status) VALUES (?, ?, ?, ?) "
            "ON CONFLICT (player_id) DO UPDATE SET ligue = excluded.ligue, points = excluded.points, "
            "status = excluded.status",
            {p.player, ligueFor(p.points), p.points, std::int64_t{p.status}});
    return true;
}

void Leagues::registerControl(BoundedServer& server) {
    server.Get(R"(/_control/leagues/([0-9]{1,18}))", [this](const httplib::Request& req, httplib::Response& res) {
        const auto s = standing(std::stoll(req.matches[1]));
        if (!s) {
            JsonReply::sendError(res, 404, "not_ranked", "the player has no league yet");
            return;
        }
        JsonReply::send(res, 200,
                        {{"ligue", s->ligue}, {"points", s->points}, {"position", s->position}, {"status", s->status}});
    });
    server.Post("/_control/leagues", [this, &server](const httplib::Request& req, httplib::Response& res,
                                                     const httplib::ContentReader& reader) {
        std::string text;
        if (server.readBody(req, res, reader, text)) {
            answerPlacement(*this, platform::JsonText::tryDecode(text), res);
        }
    });
}

} // namespace standin
