#include "standin/FriendsStore.h"

#include "standin/Players.h"

#include "platform/core/JsonText.h"

#include <chrono>
#include <utility>

namespace standin {
namespace {

using json = nlohmann::json;

// The text as a LIKE pattern that matches only itself at the start of a nickname.
std::string prefixPattern(const std::string& text) {
    std::string pattern;
    for (char c : text) {
        if (c == '%' || c == '_' || c == '\\') {
            pattern += '\\';
        }
        pattern += c;
    }
    return pattern + "%";
}

} // namespace

FriendsStore::FriendsStore(Database& db, Players& players, Clock clock)
    : db_(db), players_(players), clock_(std::move(clock)) {
    db_.execScript(R"sql(
        CREATE TABLE IF NOT EXISTS friend_stats (
            player_id INTEGER PRIMARY KEY REFERENCES players(id) ON DELETE CASCADE,
            stats TEXT NOT NULL
        );
        CREATE TABLE IF NOT EXISTS friendships (
            player INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
            friend INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
            since INTEGER NOT NULL,
            PRIMARY KEY (player, friend)
        );
        CREATE TABLE IF NOT EXISTS friend_requests (
            sender INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
            receiver INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
            sent INTEGER NOT NULL,
            PRIMARY KEY (sender, receiver)
        );
        CREATE INDEX IF NOT EXISTS friend_requests_receiver ON friend_requests (receiver);
        CREATE TABLE IF NOT EXISTS friends_online (
            player INTEGER PRIMARY KEY REFERENCES players(id) ON DELETE CASCADE,
            sfs_id INTEGER
        );
        CREATE TABLE IF NOT EXISTS friends_seen (
            player INTEGER PRIMARY KEY REFERENCES players(id) ON DELETE CASCADE,
            seen INTEGER NOT NULL
        );
        CREATE TABLE IF NOT EXISTS challenges (
            id INTEGER PRIMARY KEY AUTOINCREMENT,
            challenger INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
            challenged INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
            state TEXT NOT NULL,
            created INTEGER NOT NULL
        );
        CREATE INDEX IF NOT EXISTS challenges_challenged ON challenges (challenged, state);
        CREATE INDEX IF NOT EXISTS challenges_challenger ON challenges (challenger, state);
    )sql");
}

std::int64_t FriendsStore::now() const {
    if (clock_) {
        return clock_();
    }
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::optional<FriendsStore::Profile> FriendsStore::profile(std::int64_t player) {
    std::optional<Players::Player> found = players_.find(player);
    if (!found) {
        return std::nullopt;
    }
    Profile p;
    p.id = found->id;
    p.pseudo = found->pseudo;
    p.niveau = players_.level(found->xp).niveau;
    p.avatar = found->avatar;
    p.portail = found->platform;
    auto rows = db_.query("SELECT stats FROM friend_stats WHERE player_id = ?", {player});
    if (!rows.empty()) {
        p.stats = platform::JsonText::tryDecode(Database::text(rows.front()[0])).value_or(json::object());
    }
    return p;
}

void FriendsStore::setStats(std::int64_t player, const json& stats) {
    db_.run("INSERT INTO friend_stats (player_id, stats) VALUES (?, ?) "
            "ON CONFLICT (player_id) DO UPDATE SET stats = excluded.stats",
            {player, platform::JsonText::encode(stats)});
}

std::vector<FriendsStore::Profile> FriendsStore::findByPseudo(const std::string& text, std::int64_t asker,
                                                              std::int64_t limit) {
    std::vector<Profile> found;
    for (const auto& row : db_.query("SELECT id, pseudo FROM players WHERE pseudo LIKE ? ESCAPE '\\' AND id <> ? "
                                     "ORDER BY pseudo COLLATE NOCASE, id LIMIT ?",
                                     {prefixPattern(text), asker, limit})) {
        Profile p;
        p.id = Database::integer(row[0]);
        p.pseudo = Database::text(row[1]);
        found.push_back(std::move(p));
    }
    return found;
}

bool FriendsStore::areFriends(std::int64_t a, std::int64_t b) {
    return !db_.query("SELECT 1 FROM friendships WHERE player = ? AND friend = ?", {a, b}).empty();
}

void FriendsStore::befriend(std::int64_t a, std::int64_t b) {
    db_.transaction([&] {
        const std::int64_t since = now();
        db_.run("INSERT OR IGNORE INTO friendships (player, friend, since) VALUES (?, ?, ?)", {a, b, since});
        db_.run("INSERT OR IGNORE INTO friendships (player, friend, since) VALUES (?, ?, ?)", {b, a, since});
        db_.run("DELETE FROM friend_requests WHERE (sender = ? AND receiver = ?) OR (sender = ? AND receiver = ?)",
                {a, b, b, a});
    });
}

bool FriendsStore::unfriend(std::int64_t a, std::int64_t b) {
    bool were = false;
    db_.transaction([&] {
        were = db_.run("DELETE FROM friendships WHERE (player = ? AND friend = ?) OR (player = ? AND friend = ?)",
                       {a, b, b, a}) > 0;
        db_.run("UPDATE challenges SET state = 'withdrawn' WHERE state IN ('open', 'accepted') AND "
                "((challenger = ? AND challenged = ?) OR (challenger = ? AND challenged = ?))",
                {a, b, b, a});
    });
    return were;
}

FriendsStore::RequestResult FriendsStore::request(std::int64_t sender, std::int64_t receiver) {
    if (sender == receiver || !profile(receiver)) {
        return RequestResult::Refused;
    }
    if (areFriends(sender, receiver)) {
        return RequestResult::AlreadyFriends;
    }
    if (!db_.query("SELECT 1 FROM friend_requests WHERE sender = ? AND receiver = ?", {receiver, sender}).empty()) {
        befriend(sender, receiver);
        return RequestResult::BecameFriends;
    }
    const std::int64_t added = db_.run(
        "INSERT OR IGNORE INTO friend_requests (sender, receiver, sent) VALUES (?, ?, ?)", {sender, receiver, now()});
    return added > 0 ? RequestResult::Sent : RequestResult::AlreadySent;
}

bool FriendsStore::acceptRequest(std::int64_t sender, std::int64_t receiver) {
    if (db_.query("SELECT 1 FROM friend_requests WHERE sender = ? AND receiver = ?", {sender, receiver}).empty()) {
        return false;
    }
    befriend(sender, receiver);
    return true;
}

bool FriendsStore::refuseRequest(std::int64_t sender, std::int64_t receiver) {
    return db_.run("DELETE FROM friend_requests WHERE sender = ? AND receiver = ?", {sender, receiver}) > 0;
}

void FriendsStore::setOnline(std::int64_t player, bool online, std::optional<std::int64_t> sfsId) {
    if (!online) {
        if (sfsId) {
            db_.run("DELETE FROM friends_online WHERE player = ? AND (sfs_id = ? OR sfs_id IS NULL)", {player, *sfsId});
        } else {
            db_.run("DELETE FROM friends_online WHERE player = ?", {player});
        }
        return;
    }
    Database::Value sfs = nullptr;
    if (sfsId) {
        sfs = *sfsId;
    }
    db_.run("INSERT INTO friends_online (player, sfs_id) SELECT ?, ? WHERE EXISTS (SELECT 1 FROM players WHERE id = ?) "
            "ON CONFLICT (player) DO UPDATE SET sfs_id = excluded.sfs_id",
            {player, sfs, player});
}

void FriendsStore::seen(std::int64_t player) {
    db_.run("INSERT INTO friends_seen (player, seen) SELECT ?, ? WHERE EXISTS (SELECT 1 FROM players WHERE id = ?) "
            "ON CONFLICT (player) DO UPDATE SET seen = excluded.seen",
            {player, now(), player});
}

bool FriendsStore::isOnline(std::int64_t player) {
    return !db_.query("SELECT 1 FROM friends_online WHERE player = ? UNION ALL "
                      "SELECT 1 FROM friends_seen WHERE player = ? AND seen > ?",
                      {player, player, now() - kPresenceSeconds})
                .empty();
}

std::int64_t FriendsStore::launchChallenge(std::int64_t challenger, std::int64_t challenged) {
    std::int64_t id = 0;
    db_.transaction([&] {
        db_.run("UPDATE challenges SET state = 'withdrawn' WHERE challenger = ? AND state IN ('open', 'accepted')",
                {challenger});
        db_.run("INSERT INTO challenges (challenger, challenged, state, created) VALUES (?, ?, 'open', ?)",
                {challenger, challenged, now()});
        id = Database::integer(db_.query("SELECT last_insert_rowid()").front()[0]);
    });
    return id;
}

std::optional<std::int64_t> FriendsStore::acceptChallenge(std::int64_t challenger, std::int64_t challenged) {
    std::optional<std::int64_t> id;
    db_.transaction([&] {
        auto rows = db_.query("SELECT id FROM challenges WHERE challenger = ? AND challenged = ? AND state = 'open' "
                              "ORDER BY id DESC LIMIT 1",
                              {challenger, challenged});
        if (!rows.empty()) {
            id = Database::integer(rows.front()[0]);
            db_.run("UPDATE challenges SET state = 'accepted' WHERE id = ?", {*id});
        }
    });
    return id;
}

bool FriendsStore::refuseChallenge(std::int64_t challenger, std::int64_t challenged) {
    return db_.run("UPDATE challenges SET state = 'refused' WHERE challenger = ? AND challenged = ? AND state = 'open'",
                   {challenger, challenged}) > 0;
}

std::int64_t FriendsStore::refuseAllChallenges(std::int64_t challenged) {
    return db_.run("UPDATE challenges SET state = 'refused' WHERE challenged = ? AND state = 'open'", {challenged});
}

void FriendsStore::endChallenge(std::int64_t id) {
    db_.run("UPDATE challenges SET state = 'ended' WHERE id = ? AND state IN ('open', 'accepted')", {id});
}

std::optional<json> FriendsStore::challengeRecord(std::int64_t id) {
    auto rows = db_.query("SELECT challenger, challenged, state FROM challenges WHERE id = ?", {id});
    if (rows.empty()) {
        return std::nullopt;
    }
    return json{{"challenger", Database::integer(rows.front()[0])},
                {"challenged", Database::integer(rows.front()[1])},
                {"state", Database::text(rows.front()[2])}};
}

json FriendsStore::rowOf(const Profile& p) {
    json row = {{"id", p.id},
                {"pseudo", p.pseudo},
                {"niveau", p.niveau},
                {"avatar", p.avatar},
                {"avatarPortail", p.avatarPortail},
                {"portail", p.portail},
                {"connecte", 0},
                {"sfsID", nullptr},
                {"defi", 0},
                {"demande", 0},
                {"reception", 0}};
    if (isOnline(p.id)) {
        row["connecte"] = 1;
    }
    auto realtime = db_.query("SELECT sfs_id FROM friends_online WHERE player = ?", {p.id});
    if (!realtime.empty() && !std::holds_alternative<std::nullptr_t>(realtime.front()[0])) {
        row["sfsID"] = Database::integer(realtime.front()[0]);
    }
    return row;
}

json FriendsStore::pollFor(std::int64_t player) {
    json amis = json::array();
    auto profileOrBare = [this](std::int64_t id) {
        Profile p = profile(id).value_or(Profile{});
        p.id = id;
        return p;
    };
    for (const auto& r :
         db_.query("SELECT friend FROM friendships WHERE player = ? ORDER BY since, friend", {player})) {
        const std::int64_t id = Database::integer(r[0]);
        json row = rowOf(profileOrBare(id));
        row["defi"] = db_.query("SELECT 1 FROM challenges WHERE challenger = ? AND challenged = ? AND state = 'open'",
                                {id, player})
                              .empty()
                          ? 0
                          : 1;
        row["stats"] = 1;
        amis.push_back(std::move(row));
    }
    for (const auto& r :
         db_.query("SELECT receiver FROM friend_requests WHERE sender = ? ORDER BY sent, receiver", {player})) {
        json row = rowOf(profileOrBare(Database::integer(r[0])));
        row["demande"] = 1;
        amis.push_back(std::move(row));
    }
    for (const auto& r :
         db_.query("SELECT sender FROM friend_requests WHERE receiver = ? ORDER BY sent, sender", {player})) {
        json row = rowOf(profileOrBare(Database::integer(r[0])));
        row["reception"] = 1;
        amis.push_back(std::move(row));
    }
    std::int64_t idDefi = 0;
    auto open = db_.query("SELECT id FROM challenges WHERE challenger = ? AND state IN ('open', 'accepted') "
                          "ORDER BY id DESC LIMIT 1",
                          {player});
    if (!open.empty()) {
        idDefi = Database::integer(open.front()[0]);
    }
    auto latest = db_.query("SELECT state FROM challenges WHERE challenger = ? ORDER BY id DESC LIMIT 1", {player});
    const int refus = !latest.empty() && Database::text(latest.front()[0]) == "refused" ? 1 : 0;
    return {{"amis", amis}, {"idDefi", idDefi}, {"refus", refus}};
}

void FriendsStore::clear() {
    db_.transaction([&] {
        db_.execScript("DELETE FROM friend_stats; DELETE FROM friendships; DELETE FROM friend_requests; "
                       "DELETE FROM friends_online; DELETE FROM friends_seen; DELETE FROM challenges;");
    });
}

} // namespace standin
