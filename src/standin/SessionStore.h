#pragma once

#include "standin/Database.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace standin {

// Server sessions named by their PHPSESSID, with a few values per session that handlers keep between requests. A
// session that no request used for `idleSeconds` is gone, as a PHP server's session files are collected; expired
// rows are removed at most once a minute, when a session starts.
class SessionStore {
public:
    // Unix seconds; tests pass their own.
    using Clock = std::function<std::int64_t()>;

    explicit SessionStore(Database& db, std::int64_t idleSeconds = 24 * 60, Clock clock = {});

    // Ids the stand-in accepts from a client: the characters and length a PHP session id may have.
    static bool isWellFormed(std::string_view id);

    // Starts a new session and gives its random id.
    std::string create();

    // True when the session exists and has not expired; marks it as seen now.
    bool touch(std::string_view id);
    bool exists(std::string_view id);

    // Removes every expired session now.
    void expire();

    // Forgets every session, so that the next request of any client starts a new one.
    void forgetAll();

    nlohmann::json list();

    void setValue(std::string_view id, std::string_view key, const nlohmann::json& value);
    std::optional<nlohmann::json> value(std::string_view id, std::string_view key);

private:
    std::int64_t now() const;

    Database& db_;
    std::int64_t idleSeconds_;
    Clock clock_;
    std::atomic<std::int64_t> nextSweep_{0};
};

} // namespace standin
