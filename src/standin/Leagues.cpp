/*
 * Keeps the players' league points, divisions and seasons in the database and answers for them to
 * the gateway and the control API. Points come in through credit() and place(), which pick the
 * league by its minimum and a division with room. No timer ends a season: the public calls that
 * read or change standings first run rollSeasons() in their own transaction, which closes an
 * overdue season and opens the next. Positions are not stored but counted when asked for.
 * takeStatus() hands out a player's pending event and clears it.
 */
#include "standin/Leagues.h"

#include "content/GameContent.h"
#include "standin/BoundedServer.h"
#include "standin/Database.h"

#include "standin/Gateway.h"
#include "standin/JsonReply.h"
#include "standin/LoginActions.h"

#include "platform/core/JsonText.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>

namespace standin {

namespace {

// Both bounds are included, and 3.0 is refused since it is not stored as an integer. The type is
// checked before the value is read, because reading a number from a string would throw another
// exception than the one answerPlacement() catches.
std::int64_t wholeField(const nlohmann::json& body, const char* name, std::int64_t low, std::int64_t high) {
    const auto it = body.find(name);
    if (it == body.end() || !it->is_number_integer() || it->get<std::int64_t>() < low ||
        it->get<std::int64_t>() > high) {
        throw std::invalid_argument(std::string("\"") + name + "\" must be a whole number from " + std::to_string(low) +
                                    " to " + std::to_string(high));
    }
    return it->get<std::int64_t>();
}

// An absent body becomes JSON null, which parsePlacement() refuses, so it ends as a 400 like any
// other bad placement. An unknown player is a 404.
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

// A season lasts at least one second: with zero the loop in rollSeasons() would never get past the
// present. Without a clock the system time in seconds is used.
Leagues::Leagues(Database& db, std::shared_ptr<const content::GameContent> content, Clock clock,
                 std::int64_t seasonSeconds)
    : db_(db), content_(std::move(content)), clock_(std::move(clock)),
      seasonSeconds_(std::max<std::int64_t>(1, seasonSeconds)) {
    if (!clock_) {
        clock_ = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
    }
    // player_leagues holds the running season and league_season_ends the last end not yet told,
    // both with one row per player at most; the upserts below rely on that primary key.
    // league_seasons keeps the past seasons too.
    db_.execScript(R"(
        CREATE TABLE IF NOT EXISTS player_leagues (
            player_id INTEGER PRIMARY KEY REFERENCES players(id) ON DELETE CASCADE,
            ligue INTEGER NOT NULL,
            points INTEGER NOT NULL,
            status INTEGER NOT NULL DEFAULT 0
        );
        CREATE TABLE IF NOT EXISTS league_seasons (
            id INTEGER PRIMARY KEY,
            debut INTEGER NOT NULL,
            fin INTEGER NOT NULL
        );
        CREATE TABLE IF NOT EXISTS league_season_ends (
            player_id INTEGER PRIMARY KEY REFERENCES players(id) ON DELETE CASCADE,
            ligue INTEGER NOT NULL,
            position INTEGER NOT NULL,
            season INTEGER NOT NULL,
            reward TEXT NOT NULL
        );
    )");
    // Stores made before divisions get the column.
    bool hasDivision = false;
    // Field 1 of each table_info row is the column's name. The CREATE above does not name the
    // column, so a new table gets it here as well.
    for (const auto& column : db_.query("PRAGMA table_info(player_leagues)")) {
        hasDivision = hasDivision || Database::text(column[1]) == "division";
    }
    if (!hasDivision) {
        // SQLite adds a NOT NULL column only with a default that is not null; rows already there
        // land in division 1.
        db_.execScript("ALTER TABLE player_leagues ADD COLUMN division INTEGER NOT NULL DEFAULT 1;");
    }
    // Has to follow the ALTER, since it names the division. The column order suits standingNow(),
    // which fixes league and division and compares points.
    db_.execScript("CREATE INDEX IF NOT EXISTS player_leagues_division ON player_leagues (ligue, division, points);");
}

Leagues::Placement Leagues::parsePlacement(const nlohmann::json& body) {
    if (!body.is_object()) {
        throw std::invalid_argument("a placement must be a record");
    }
    Placement p;
    p.player = wholeField(body, "player", 1, INT64_MAX);
    p.points = wholeField(body, "points", 0, kMaxPoints);
    // The status may be left out, and Placement's own default then stands.
    if (body.contains("status")) {
        p.status = static_cast<int>(wholeField(body, "status", 0, 8));
    }
    return p;
}

std::int64_t Leagues::pointsFor(int result) const {
    return content_->duelGains(result).leaguePoints;
}

// Takes the league with the highest minimum that the points reach, whatever the order of the list.
// With minimums 0, 100 and 300, 250 points give the league at 100. Of two equal minimums the first
// listed wins, and 0 means that no league fits.
std::int64_t Leagues::ligueFor(std::int64_t points) const {
    std::int64_t best = 0;
    // Below zero, so that a league with a minimum of 0 can be chosen.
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

// Points are capped at kMaxPoints, so the league found there is the highest one a player can
// reach.
std::int64_t Leagues::masterLigue() const {
    return ligueFor(kMaxPoints);
}

Leagues::Season Leagues::season() {
    Season out;
    db_.transaction([&] {
        rollSeasons();
        // There is a row to read even in a new database, because rollSeasons() has just opened
        // season 1 if none existed.
        const auto rows = db_.query("SELECT id, debut, fin FROM league_seasons ORDER BY id DESC LIMIT 1");
        out = {Database::integer(rows[0][0]), Database::integer(rows[0][1]), Database::integer(rows[0][2])};
    });
    return out;
}

// Brings the seasons up to the clock. It opens no transaction itself and must run inside the
// caller's: the stored ends, the rewards, the emptied table and the new seasons have to take
// effect together, or a reward could be given twice.
void Leagues::rollSeasons() {
    const std::int64_t now = clock_();
    auto rows = db_.query("SELECT id, fin FROM league_seasons ORDER BY id DESC LIMIT 1");
    if (rows.empty()) {
        db_.run("INSERT INTO league_seasons (id, debut, fin) VALUES (1, ?, ?)", {now, now + seasonSeconds_});
        return;
    }
    std::int64_t id = Database::integer(rows[0][0]);
    std::int64_t fin = Database::integer(rows[0][1]);
    // The end is exclusive: at the very second of fin the season is over.
    if (now < fin) {
        return;
    }
    // The season's placements become each player's end of season; the reward is credited here, once.
    const auto placed = db_.query("SELECT player_id FROM player_leagues");
    for (const auto& row : placed) {
        const std::int64_t player = Database::integer(row[0]);
        // The row is there, since the ids were just read and the table is emptied only after the
        // loop. Deleting row by row instead would move later players up.
        const Standing s = *standingNow(player);
        // Stays null for a league without a positive cash reward, and is then stored as the text
        // "null", which the NOT NULL column accepts.
        nlohmann::json reward = nullptr;
        for (const auto& ligue : content_->ligues()) {
            if (ligue.value("id", std::int64_t{0}) == s.ligue && ligue.contains("reward") &&
                ligue["reward"].is_object() && ligue["reward"].value("cash", std::int64_t{0}) > 0) {
                reward = {{"type", "cash"}, {"value", ligue["reward"]["cash"]}};
            }
        }
        // A player who never collected an earlier end has it overwritten, so only the latest is
        // told.
        db_.run("INSERT INTO league_season_ends (player_id, ligue, position, season, reward) VALUES (?, ?, ?, ?, ?) "
                "ON CONFLICT (player_id) DO UPDATE SET ligue = excluded.ligue, position = excluded.position, "
                "season = excluded.season, reward = excluded.reward",
                {player, s.ligue, s.position, id, reward.dump()});
        // The hook is optional and runs inside the open transaction, before the standings are
        // deleted.
        if (!reward.is_null() && reward_) {
            reward_(player, reward);
        }
    }
    // Players start the new season without a league, until credit() or place() gives them one.
    db_.run("DELETE FROM player_leagues");
    // Seasons follow one another; those that passed while nobody asked had nobody placed.
    while (now >= fin) {
        ++id;
        // Each season starts where the last one ended, not at the present. With fin 1000, a length
        // of 100 and now 1250, the rounds add 1000 to 1100, 1100 to 1200 and 1200 to 1300, and the
        // last is the running one.
        db_.run("INSERT INTO league_seasons (id, debut, fin) VALUES (?, ?, ?)", {id, fin, fin + seasonSeconds_});
        fin += seasonSeconds_;
    }
}

std::optional<Leagues::Standing> Leagues::standing(std::int64_t player) {
    std::optional<Standing> s;
    db_.transaction([&] {
        rollSeasons();
        s = standingNow(player);
    });
    return s;
}

// Reads the standing without rolling the seasons, so that rollSeasons() can use it too. Other
// callers roll first, or they would see a season that is over.
std::optional<Leagues::Standing> Leagues::standingNow(std::int64_t player) {
    const auto rows =
        db_.query("SELECT ligue, division, points, status FROM player_leagues WHERE player_id = ?", {player});
    if (rows.empty()) {
        return std::nullopt;
    }
    Standing s;
    s.ligue = Database::integer(rows[0][0]);
    s.division = Database::integer(rows[0][1]);
    s.points = Database::integer(rows[0][2]);
    s.status = static_cast<int>(Database::integer(rows[0][3]));
    // One more than the number of players ahead in the division; on equal points the lower id is
    // ahead. With 90 points for player 5 and 70 each for players 2 and 9, player 2 is second and
    // player 9 third. entries() sorts the same way, and the two must stay in step.
    s.position = 1 + Database::integer(db_.query("SELECT COUNT(*) FROM player_leagues WHERE ligue = ? AND division = ? "
                                                 "AND (points > ? OR (points = ? AND player_id < ?))",
                                                 {s.ligue, s.division, s.points, s.points, player})[0][0]);
    return s;
}

// Finds the division for a player who enters a league, without reserving the place: the caller
// writes the row in the same transaction.
std::int64_t Leagues::divisionWithRoom(std::int64_t ligue) {
    std::int64_t size = 50;
    for (const auto& l : content_->ligues()) {
        if (l.value("id", std::int64_t{0}) == ligue) {
            // At least 1, since with a size of 0 no division would ever have room. A league that
            // gives no size keeps 50.
            size = std::max<std::int64_t>(1, l.value("nb_joueurs", size));
        }
    }
    // The lowest division with room comes first. With a size of 50, a full division 1 and 30
    // players in division 2, the answer is 2.
    const auto rows = db_.query("SELECT division FROM player_leagues WHERE ligue = ? GROUP BY division "
                                "HAVING COUNT(*) < ? ORDER BY division LIMIT 1",
                                {ligue, size});
    if (!rows.empty()) {
        return Database::integer(rows[0][0]);
    }
    // All are full, or the league is empty: the next number is opened, which is 1 for an empty
    // league because COALESCE turns the missing maximum into 0.
    return 1 + Database::integer(
                   db_.query("SELECT COALESCE(MAX(division), 0) FROM player_leagues WHERE ligue = ?", {ligue})[0][0]);
}

// Adds the points of one result and returns them, or 0 for a player who is not in the table. The
// return value is the full gain, even where the cap cuts the stored total.
std::int64_t Leagues::credit(std::int64_t player, int result) {
    const std::int64_t won = pointsFor(result);
    bool known = false;
    db_.transaction([&] {
        if (db_.query("SELECT 1 FROM players WHERE id = ?", {player}).empty()) {
            return; // a player the stand-in does not hold (a token issued elsewhere)
        }
        known = true;
        // Comes before the row is read, so that points won after a season's end count for the new
        // season and not the old one.
        rollSeasons();
        const auto rows = db_.query("SELECT ligue, points, status FROM player_leagues WHERE player_id = ?", {player});
        if (rows.empty()) {
            // The first points of a season choose the league directly, and the entry becomes the
            // event to tell.
            const std::int64_t ligue = ligueFor(won);
            db_.run("INSERT INTO player_leagues (player_id, ligue, division, points, status) VALUES (?, ?, ?, ?, ?)",
                    {player, ligue, divisionWithRoom(ligue), won, std::int64_t{kStatusEntry}});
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
        // The division changes only together with the league. The player's row still stands in the
        // old league while divisionWithRoom() counts, so it takes up no place in the new one.
        if (reached != ligue) {
            db_.run("UPDATE player_leagues SET ligue = ?, division = ? WHERE player_id = ?",
                    {reached, divisionWithRoom(reached), player});
        }
        db_.run("UPDATE player_leagues SET points = ?, status = ? WHERE player_id = ?", {points, status, player});
    });
    return known ? won : 0;
}

// Tells a player's standing and uses up the event: a second call with no change in between reports
// nothing moved. Nothing is returned for a player with neither a standing nor an untold season
// end.
std::optional<nlohmann::json> Leagues::takeStatus(std::int64_t player) {
    std::optional<Standing> s;
    std::optional<nlohmann::json> ended;
    db_.transaction([&] {
        rollSeasons();
        s = standingNow(player);
        const auto rows =
            db_.query("SELECT ligue, position, season, reward FROM league_season_ends WHERE player_id = ?", {player});
        if (!rows.empty()) {
            // The end of the season is told first; an event of the new season waits for the next block.
            ended = nlohmann::json{{"ligue", Database::integer(rows[0][0])},
                                   {"position", Database::integer(rows[0][1])},
                                   {"season", Database::integer(rows[0][2])},
                                   {"reward", platform::JsonText::decode(Database::text(rows[0][3]))}};
            // Deleted in the transaction that read it, so that one end is told once.
            db_.run("DELETE FROM league_season_ends WHERE player_id = ?", {player});
        } else if (s && s->status != kStatusNone) {
            // Only the stored status is cleared; s was read before and still carries the event
            // into the answer.
            db_.run("UPDATE player_leagues SET status = 0 WHERE player_id = ?", {player});
        }
    });
    if (ended) {
        // Until the player earns points in the new season there is no standing, and the league,
        // points and position are given as 0.
        return nlohmann::json{{"moved", true},
                              {"status", kStatusSeason},
                              {"idLigue", s ? s->ligue : 0},
                              {"points", s ? s->points : 0},
                              {"position", s ? s->position : 0},
                              {"endSeason", std::move(*ended)}};
    }
    if (!s) {
        return std::nullopt;
    }
    return nlohmann::json{{"moved", s->status != kStatusNone},
                          {"status", s->status},
                          {"idLigue", s->ligue},
                          {"points", s->points},
                          {"position", s->position}};
}

// Sets the points outright where credit() adds to them, and replaces the status too, even one not
// told yet. False means that there is no such player.
bool Leagues::place(const Placement& p) {
    if (db_.query("SELECT 1 FROM players WHERE id = ?", {p.player}).empty()) {
        return false;
    }
    db_.transaction([&] {
        rollSeasons();
        const std::int64_t ligue = ligueFor(p.points);
        const auto rows = db_.query("SELECT ligue, division FROM player_leagues WHERE player_id = ?", {p.player});
        // A player who stays in the league keeps the division. divisionWithRoom() would count the
        // player's own row, and so move someone out of a full division for no reason.
        const std::int64_t division = !rows.empty() && Database::integer(rows[0][0]) == ligue
                                          ? Database::integer(rows[0][1])
                                          : divisionWithRoom(ligue);
        db_.run("INSERT INTO player_leagues (player_id, ligue, division, points, status) VALUES (?, ?, ?, ?, ?) "
                "ON CONFLICT (player_id) DO UPDATE SET ligue = excluded.ligue, division = excluded.division, "
                "points = excluded.points, status = excluded.status",
                {p.player, ligue, division, p.points, std::int64_t{p.status}});
    });
    return true;
}

// The condition becomes part of the SQL text, so it must be fixed text from the code, with values
// passed through params. They are bound in order and the limit last, to match the final
// placeholder.
nlohmann::json Leagues::entries(const std::string& where, const std::vector<std::int64_t>& params, std::int64_t limit) {
    std::vector<Database::Value> values(params.begin(), params.end());
    values.emplace_back(limit);
    const auto rows = db_.query("SELECT l.player_id, p.pseudo, p.avatar, l.points FROM player_leagues l JOIN players p "
                                "ON p.id = l.player_id WHERE " +
                                    where + " ORDER BY l.points DESC, l.player_id LIMIT ?",
                                values);
    nlohmann::json list = nlohmann::json::array();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        list.push_back({{"id", Database::integer(rows[i][0])},
                        {"pseudo", Database::text(rows[i][1])},
                        {"classement", static_cast<std::int64_t>(i) + 1},
                        {"avatar", Database::text(rows[i][2])},
                        {"avatarPortail", ""},
                        {"points_ligue", Database::integer(rows[i][3])}});
    }
    return list;
}

// One transaction covers the roll and all the reads, so that the position, both lists and the
// season fit together.
nlohmann::json Leagues::ranking(std::int64_t player) {
    nlohmann::json answer;
    db_.transaction([&] {
        rollSeasons();
        const std::optional<Standing> s = standingNow(player);
        const auto season = db_.query("SELECT id, debut, fin FROM league_seasons ORDER BY id DESC LIMIT 1");
        const std::int64_t master = masterLigue();
        // A division is bounded by its league's size, so the whole division is the player's neighbourhood.
        nlohmann::json division = s ? entries("l.ligue = ? AND l.division = ?", {s->ligue, s->division}, kMaxPoints)
                                    : nlohmann::json::array();
        answer = {{"success", true},
                  {"classements", {std::move(division), entries("l.ligue = ?", {master}, kTop)}},
                  {"myPosition", s ? s->position : 0},
                  {"idLigue", s ? s->ligue : 0},
                  {"divisionName", s ? std::to_string(s->division) : std::string()},
                  {"idLigueMaitre", master},
                  {"season",
                   {{"id", Database::integer(season[0][0])},
                    {"debut", Database::integer(season[0][1])},
                    {"fin", Database::integer(season[0][2])}}}};
    });
    return answer;
}

// The action keeps this object and the session store by reference, so both must outlive its
// registration. A session without a player gets the sessionLost() answer and no ranking.
void Leagues::install(Gateway& gateway, SessionStore& sessions) {
    gateway.registerAction("History_getClassementsLigues", [this, &sessions](const Gateway::Call& call) {
        const auto player = LoginActions::sessionPlayer(sessions, call.sessionId);
        return player ? ranking(*player) : LoginActions::sessionLost();
    });
}

// The handlers hold this object, and the last one the server as well, so neither may go away while
// requests are served.
void Leagues::registerControl(BoundedServer& server) {
    server.Get("/_control/leagues/season", [this](const httplib::Request&, httplib::Response& res) {
        const Season s = season();
        JsonReply::send(res, 200, {{"id", s.id}, {"debut", s.debut}, {"fin", s.fin}});
    });
    // Eighteen digits fit in 64 bits, so stoll cannot overflow on what the pattern lets through.
    server.Get(R"(/_control/leagues/([0-9]{1,18}))", [this](const httplib::Request& req, httplib::Response& res) {
        const auto s = standing(std::stoll(req.matches[1]));
        if (!s) {
            JsonReply::sendError(res, 404, "not_ranked", "the player has no league yet");
            return;
        }
        JsonReply::send(res, 200,
                        {{"ligue", s->ligue},
                         {"division", s->division},
                         {"points", s->points},
                         {"position", s->position},
                         {"status", s->status}});
    });
    server.Post("/_control/leagues", [this, &server](const httplib::Request& req, httplib::Response& res,
                                                     const httplib::ContentReader& reader) {
        std::string text;
        // When the body could not be read, no placement is tried and this handler adds no answer
        // of its own.
        if (server.readBody(req, res, reader, text)) {
            answerPlacement(*this, platform::JsonText::tryDecode(text), res);
        }
    });
}

} // namespace standin
