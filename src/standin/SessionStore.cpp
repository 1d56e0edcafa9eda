#include "standin/SessionStore.h"

#include "standin/JsonReply.h"

#include "platform/core/JsonText.h"

#include <openssl/rand.h>

#include <array>
#include <chrono>
#include <stdexcept>

namespace standin {
namespace {

std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

SessionStore::SessionStore(Database& db, std::int64_t idleSeconds, Clock clock)
    : db_(db), idleSeconds_(idleSeconds), clock_(std::move(clock)) {
    db_.execScript(R"sql(
        CREATE TABLE IF NOT EXISTS sessions (
            id TEXT PRIMARY KEY,
            created INTEGER NOT NULL,
            last_seen INTEGER NOT NULL
        );
        CREATE TABLE IF NOT EXISTS session_values (
            session_id TEXT NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
            key TEXT NOT NULL,
            value TEXT NOT NULL,
            PRIMARY KEY (session_id, key)
        );
        CREATE INDEX IF NOT EXISTS sessions_last_seen ON sessions (last_seen);
    )sql");
}

std::int64_t SessionStore::now() const {
    return clock_ ? clock_() : nowSeconds();
}

void SessionStore::expire() {
    db_.run("DELETE FROM sessions WHERE last_seen < ?", {now() - idleSeconds_});
}

bool SessionStore::isWellFormed(std::string_view id) {
    if (id.empty() || id.size() > 128) {
        return false;
    }
    for (char c : id) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ',' || c == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

std::string SessionStore::create() {
    std::array<unsigned char, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        throw std::runtime_error("No random bytes for a session id");
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string id;
    for (unsigned char b : bytes) {
        id.push_back(digits[b >> 4]);
        id.push_back(digits[b & 0x0F]);
    }
    std::int64_t time = now();
    // Cheap: one sweep a minute at most, whatever the number of clients without a session.
    std::int64_t due = nextSweep_.load();
    if (time >= due && nextSweep_.compare_exchange_strong(due, time + 60)) {
        expire();
    }
    db_.run("INSERT INTO sessions (id, created, last_seen) VALUES (?, ?, ?)", {id, time, time});
    return id;
}

bool SessionStore::touch(std::string_view id) {
    std::int64_t time = now();
    return db_.run("UPDATE sessions SET last_seen = ? WHERE id = ? AND last_seen >= ?",
                   {time, std::string(id), time - idleSeconds_}) > 0;
}

bool SessionStore::exists(std::string_view id) {
    return !db_.query("SELECT 1 FROM sessions WHERE id = ? AND last_seen >= ?", {std::string(id), now() - idleSeconds_})
                .empty();
}

void SessionStore::forgetAll() {
    db_.run("DELETE FROM sessions");
}

nlohmann::json SessionStore::list() {
    nlohmann::json sessions = nlohmann::json::array();
    for (const auto& row :
         db_.query("SELECT id, created, last_seen FROM sessions WHERE last_seen >= ? ORDER BY created, id",
                   {now() - idleSeconds_})) {
        sessions.push_back({{"id", Database::text(row[0])},
                            {"created", Database::integer(row[1])},
                            {"lastSeen", Database::integer(row[2])}});
    }
    return sessions;
}

void SessionStore::setValue(std::string_view id, std::string_view key, const nlohmann::json& value) {
    db_.run("INSERT INTO session_values (session_id, key, value) VALUES (?, ?, ?) "
            "ON CONFLICT (session_id, key) DO UPDATE SET value = excluded.value",
            {std::string(id), std::string(key), JsonReply::text(value)});
}

std::optional<nlohmann::json> SessionStore::value(std::string_view id, std::string_view key) {
    auto rows = db_.query("SELECT value FROM session_values WHERE session_id = ? AND key = ?",
                          {std::string(id), std::string(key)});
    if (rows.empty()) {
        return std::nullopt;
    }
    return platform::JsonText::decode(Database::text(rows[0][0]));
}

} // namespace standin
