/*
 * Keeps sessions as database rows, and lets an id exist without a row by signing it. issue()
 * builds such an id from random bytes, the time and mac(); touch() refreshes a live row or,
 * failing that, checks the id's signature and age and has keep() make the row. The signing key is
 * stored in the database and held in key_ under its own mutex. touch(), exists() and list()
 * compare last_seen with the clock, so an expired row counts as gone even before a sweep deletes
 * it.
 */
#include "standin/SessionStore.h"

#include "standin/JsonReply.h"

#include "platform/core/JsonText.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <array>
#include <chrono>
#include <stdexcept>

namespace standin {
namespace {

// An issued id: random digits, the issue time, then the MAC of both, all hex.
constexpr std::size_t kRandomDigits = 16;
constexpr std::size_t kTimeDigits = 8;
// The first 8 bytes of the 32-byte HMAC. With the other two parts an id is 16 + 8 + 16 = 40
// characters long.
constexpr std::size_t kMacDigits = 16;

// Throws unless RAND_bytes reports success, so that no id or key is made from a buffer still full
// of zeros.
template <std::size_t N> void randomBytes(std::array<unsigned char, N>& bytes) {
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        throw std::runtime_error("No random bytes for session ids");
    }
}

// High half of the byte first: 0xA7 is appended as "a7".
void appendHex(std::string& out, const unsigned char* bytes, std::size_t count) {
    static constexpr char digits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 0x0F]);
    }
}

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
        CREATE TABLE IF NOT EXISTS session_key (
            id INTEGER PRIMARY KEY CHECK (id = 1),
            key TEXT NOT NULL
        );
    )sql");
    // Issued ids stay valid across a restart in the same folder, as rows do.
    auto rows = db_.query("SELECT key FROM session_key WHERE id = 1");
    if (rows.empty()) {
        newKey();
    } else {
        key_ = Database::text(rows[0][0]);
    }
}

// The 64 hex digits themselves are the HMAC key, not the 32 bytes behind them, so the text read
// back at the next start signs alike. The lock covers only the change in memory, as mac() may be
// reading key_ on another thread.
void SessionStore::newKey() {
    std::array<unsigned char, 32> bytes{};
    randomBytes(bytes);
    std::string key;
    appendHex(key, bytes.data(), bytes.size());
    db_.run("INSERT INTO session_key (id, key) VALUES (1, ?) ON CONFLICT (id) DO UPDATE SET key = excluded.key", {key});
    std::lock_guard lock(keyMutex_);
    key_ = std::move(key);
}

std::int64_t SessionStore::now() const {
    return clock_ ? clock_() : nowSeconds();
}

// The strict comparison matches the ">=" of the other queries: with 1440 idle seconds, a session
// last seen at 1000 still lives at 2440 and goes at 2441.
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

std::string SessionStore::mac(std::string_view head) const {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    {
        std::lock_guard lock(keyMutex_);
        HMAC(EVP_sha256(), key_.data(), static_cast<int>(key_.size()),
             reinterpret_cast<const unsigned char*>(head.data()), head.size(), digest.data(), &size);
    }
    std::string out;
    appendHex(out, digest.data(), kMacDigits / 2);
    return out;
}

std::string SessionStore::issue() {
    std::array<unsigned char, kRandomDigits / 2> random{};
    randomBytes(random);
    std::string id;
    appendHex(id, random.data(), random.size());
    // Cut to 32 bits to fit the eight hex digits, written below with the high byte first.
    const auto time = static_cast<std::uint32_t>(now());
    const std::array<unsigned char, 4> timeBytes{
        static_cast<unsigned char>(time >> 24), static_cast<unsigned char>(time >> 16),
        static_cast<unsigned char>(time >> 8), static_cast<unsigned char>(time)};
    appendHex(id, timeBytes.data(), timeBytes.size());
    id += mac(id);
    return id;
}

// A row that exists is left as it is, so keep() alone does not refresh last_seen.
void SessionStore::keep(const std::string& id, std::int64_t time) {
    // Cheap: one sweep a minute at most, whatever the number of clients.
    std::int64_t due = nextSweep_.load();
    // nextSweep_ starts at 0, so the first call sweeps. When several threads find the sweep due,
    // the exchange succeeds for one of them: a sweep at 1000 puts the next at 1060.
    if (time >= due && nextSweep_.compare_exchange_strong(due, time + 60)) {
        expire();
    }
    db_.run("INSERT OR IGNORE INTO sessions (id, created, last_seen) VALUES (?, ?, ?)", {id, time, time});
}

std::string SessionStore::create() {
    std::string id = issue();
    keep(id, now());
    return id;
}

bool SessionStore::touch(std::string_view id) {
    std::int64_t time = now();
    // The age test and the refresh are one statement, so the count of changed rows tells whether
    // the session was alive.
    if (db_.run("UPDATE sessions SET last_seen = ? WHERE id = ? AND last_seen >= ?",
                {time, std::string(id), time - idleSeconds_}) > 0) {
        return true;
    }
    // An id issued here and brought back in time becomes a session.
    if (id.size() != kRandomDigits + kTimeDigits + kMacDigits) {
        return false;
    }
    // The length test above must come first: the comparison below reads kMacDigits characters past
    // the head without looking at the size.
    const std::string_view head = id.substr(0, kRandomDigits + kTimeDigits);
    if (CRYPTO_memcmp(mac(head).data(), id.data() + head.size(), kMacDigits) != 0) {
        return false;
    }
    std::int64_t issued = 0;
    // The MAC has matched, so these are the lowercase digits that issue() wrote: "0000001f" gives
    // 31.
    for (char c : head.substr(kRandomDigits)) {
        issued = issued * 16 + (c <= '9' ? c - '0' : c - 'a' + 10);
    }
    // An issue time ahead of the clock is refused too, which can happen once the clock has been
    // set back.
    if (issued < time - idleSeconds_ || issued > time) {
        return false;
    }
    keep(std::string(id), time);
    return true;
}

bool SessionStore::exists(std::string_view id) {
    return !db_.query("SELECT 1 FROM sessions WHERE id = ? AND last_seen >= ?", {std::string(id), now() - idleSeconds_})
                .empty();
}

// The key changes before the rows go. The other way round, a client returning between the two
// steps with an id signed under the old key would get its row back.
void SessionStore::forgetAll() {
    newKey();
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

// The row has to be there first, since session_values refers to it.
void SessionStore::setValue(std::string_view id, std::string_view key, const nlohmann::json& value) {
    // A value kept in an issued id makes it a session.
    keep(std::string(id), now());
    db_.run("INSERT INTO session_values (session_id, key, value) VALUES (?, ?, ?) "
            "ON CONFLICT (session_id, key) DO UPDATE SET value = excluded.value",
            {std::string(id), std::string(key), JsonReply::text(value)});
}

// Gives nothing for a key that was never set, and does not mark the session as seen.
std::optional<nlohmann::json> SessionStore::value(std::string_view id, std::string_view key) {
    auto rows = db_.query("SELECT value FROM session_values WHERE session_id = ? AND key = ?",
                          {std::string(id), std::string(key)});
    if (rows.empty()) {
        return std::nullopt;
    }
    return platform::JsonText::decode(Database::text(rows[0][0]));
}

} // namespace standin
