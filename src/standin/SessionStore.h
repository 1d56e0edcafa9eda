#pragma once

#include "standin/Database.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace standin {

// Server sessions named by their PHPSESSID, with a few values per session that handlers keep between requests.
class SessionStore {
public:
    explicit SessionStore(Database& db);

    // Ids the stand-in accepts from a client: the characters and length a PHP session id may have.
    static bool isWellFormed(std::string_view id);

    // Starts a new session and gives its random id.
    std::string create();

    // True when the session exists; marks it as seen now.
    bool touch(std::string_view id);
    bool exists(std::string_view id);

    // Forgets every session, so that the next request of any client starts a new one.
    void forgetAll();

    nlohmann::json list();

    void setValue(std::string_view id, std::string_view key, const nlohmann::json& value);
    std::optional<nlohmann::json> value(std::string_view id, std::string_view key);

private:
    Database& db_;
};

} // namespace standin
