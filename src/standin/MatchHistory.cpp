/*
 * Stores two-sided duel results, one row each, and reads a player's rows back as the app's history
 * answer. record() flattens sides, rounds and decks into columns, keeping the lists as JSON text;
 * parties() hands those texts on unparsed and joins in the avatars as they stand at reading time.
 * install() puts parties() behind the session check. The constructor creates the table, so the
 * other methods can count on it.
 */
#include "standin/MatchHistory.h"

#include "standin/Database.h"
#include "standin/Gateway.h"
#include "standin/LoginActions.h"

#include <ctime>

namespace standin {

namespace {

// A four-digit year takes 19 characters and the terminator, well within the 32 given; 0 seconds
// gives "1970-01-01 00:00:00".
std::string utcText(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&t, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

// Index 0 is taken as SQL NULL, which the LEFT JOIN in parties() yields for a side without a
// players row, so it is tested before the value is read as text. An empty avatar becomes JSON null
// too.
nlohmann::json avatarOf(const Database::Value& value) {
    const std::string source = value.index() == 0 ? std::string() : Database::text(value);
    return source.empty() ? nlohmann::json(nullptr) : nlohmann::json(source);
}

} // namespace

MatchHistory::MatchHistory(Database& db, std::function<std::int64_t()> clock) : db_(db), clock_(std::move(clock)) {
    db_.execScript(R"(
        CREATE TABLE IF NOT EXISTS match_history (
            id INTEGER PRIMARY KEY AUTOINCREMENT,
            duel TEXT NOT NULL UNIQUE,
            jid_1 INTEGER NOT NULL,
            jid_2 INTEGER NOT NULL,
            pseudo1 TEXT NOT NULL,
            pseudo2 TEXT NOT NULL,
            result1 INTEGER NOT NULL,
            result2 INTEGER NOT NULL,
            score1 INTEGER NOT NULL,
            score2 INTEGER NOT NULL,
            debut INTEGER NOT NULL,
            matches TEXT NOT NULL,
            deck1 TEXT NOT NULL,
            deck2 TEXT NOT NULL
        );
        CREATE INDEX IF NOT EXISTS match_history_jid_1 ON match_history (jid_1, id);
        CREATE INDEX IF NOT EXISTS match_history_jid_2 ON match_history (jid_2, id);
    )");
}

void MatchHistory::record(const RealtimeReports::Result& result) {
    if (result.sides.size() != 2) {
        return;
    }
    nlohmann::json rounds = nlohmann::json::array();
    for (const auto& round : result.rounds) {
        rounds.push_back({round.card0, round.card1, round.winner});
    }
    // Values must follow the INSERT's column list, which pairs its columns by side; hence one loop
    // over both sides for each pair. Merging the loops would shift values into the wrong columns.
    std::vector<Database::Value> values{result.duel};
    for (const auto& side : result.sides) {
        values.emplace_back(side.player.value_or(0));
    }
    for (const auto& side : result.sides) {
        std::string pseudo = side.pseudo;
        // A nickname missing from the report is looked up by player id. Without an id or a row it
        // stays empty text, since the column refuses NULL.
        if (pseudo.empty() && side.player) {
            const auto rows = db_.query("SELECT pseudo FROM players WHERE id = ?", {*side.player});
            pseudo = rows.empty() ? std::string() : Database::text(rows[0][0]);
        }
        values.emplace_back(std::move(pseudo));
    }
    for (const auto& side : result.sides) {
        values.emplace_back(std::int64_t{side.result});
    }
    for (const auto& side : result.sides) {
        values.emplace_back(std::int64_t{side.score});
    }
    values.emplace_back(clock_());
    values.emplace_back(rounds.dump());
    for (const auto& side : result.sides) {
        values.emplace_back(nlohmann::json(side.deck).dump());
    }
    // The UNIQUE duel lets the first report win: a repeat with other scores changes nothing and
    // raises no error.
    db_.run("INSERT INTO match_history (duel, jid_1, jid_2, pseudo1, pseudo2, result1, result2, score1, score2, "
            "debut, matches, deck1, deck2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
            "ON CONFLICT (duel) DO NOTHING",
            values);
}

nlohmann::json MatchHistory::parties(std::int64_t player) {
    // The player may be on either side, so the id is bound twice. The LEFT JOINs keep duels whose
    // opponent has no players row.
    const auto rows =
        db_.query("SELECT h.jid_1, h.jid_2, h.pseudo1, h.pseudo2, h.result1, h.result2, h.score1, h.score2, h.debut, "
                  "h.matches, h.deck1, h.deck2, p1.avatar, p2.avatar FROM match_history h "
                  "LEFT JOIN players p1 ON p1.id = h.jid_1 LEFT JOIN players p2 ON p2.id = h.jid_2 "
                  "WHERE h.jid_1 = ? OR h.jid_2 = ? ORDER BY h.id DESC LIMIT ?",
                  {player, player, kMaxShown});
    nlohmann::json list = nlohmann::json::array();
    for (const auto& row : rows) {
        list.push_back({{"jid_1", Database::integer(row[0])},
                        {"jid_2", Database::integer(row[1])},
                        {"pseudo1", Database::text(row[2])},
                        {"pseudo2", Database::text(row[3])},
                        {"j1_gagnant", Database::integer(row[4]) == 0 ? 1 : 0},
                        {"j2_gagnant", Database::integer(row[5]) == 0 ? 1 : 0},
                        {"j1_score", Database::integer(row[6])},
                        {"j2_score", Database::integer(row[7])},
                        {"debut", utcText(Database::integer(row[8]))},
                        {"matches", Database::text(row[9])},
                        {"j1_deck", Database::text(row[10])},
                        {"j2_deck", Database::text(row[11])},
                        {"avatar1", avatarOf(row[12])},
                        {"avatar2", avatarOf(row[13])},
                        {"avatarPortail1", ""},
                        {"avatarPortail2", ""}});
    }
    return list;
}

void MatchHistory::clear() {
    db_.run("DELETE FROM match_history");
}

void MatchHistory::install(Gateway& gateway, SessionStore& sessions) {
    // The handler keeps this object and the session store by reference, so both must outlive its
    // use by the gateway.
    gateway.registerAction("History_getParties", [this, &sessions](const Gateway::Call& call) {
        const auto player = LoginActions::sessionPlayer(sessions, call.sessionId);
        return player ? nlohmann::json{{"success", true}, {"parties", parties(*player)}} : LoginActions::sessionLost();
    });
}

} // namespace standin
