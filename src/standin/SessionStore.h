#pragma once

#include "standin/Database.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace standin {

// Server sessions named by their PHPSESSID, with a few values per session that handlers keep between requests. A
// session that no request used for `idleSeconds` is gone, as a PHP server's session files are collected; expired
// rows are removed at most once a minute, when a session's row is made. An id handed to a client without a session
// makes no row: it carries its issue time and a MAC under a key kept in the database, and becomes a row only when the
// client comes back with it or a handler keeps a value in it, so clients that never send it back leave nothing.
class SessionStore {
public:
    // Unix seconds; tests pass their own.
    using Clock = std::function<std::int64_t()>;

    explicit SessionStore(Database& db, std::int64_t idleSeconds = 24 * 60, Clock clock = {});

    // Ids the stand-in accepts from a client: the characters and length a PHP session id may have.
    static bool isWellFormed(std::string_view id);

    // A new session id for a client, without a row yet.
    std::string issue();
    // Starts a new session with its row, and gives its id.
    std::string create();

    // True when the session exists and has not expired, or is an id issued here less than `idleSeconds` ago (it then
    // gets its row); marks it as seen now.
    bool touch(std::string_view id);
    bool exists(std::string_view id);

    // Removes every expired session now.
    void expire();

    // Forgets every session, issued ids included, so that the next request of any client starts a new one.
    void forgetAll();

    nlohmann::json list();

    void setValue(std::string_view id, std::string_view key, const nlohmann::json& value);
    std::optional<nlohmann::json> value(std::string_view id, std::string_view key);

private:
    std::int64_t now() const;
    // Makes and stores the key that issued ids are signed with, so that those issued before are refused.
    void newKey();
    // The MAC part of an id: hex digits of an HMAC of `head` under the current key.
    std::string mac(std::string_view head) const;
    // The row of a session, made at most once.
    void keep(const std::string& id, std::int64_t time);

    Database& db_;
    std::int64_t idleSeconds_;
    Clock clock_;
    std::atomic<std::int64_t> nextSweep_{0};
    mutable std::mutex keyMutex_;
    std::string key_;
};

} // namespace standin
