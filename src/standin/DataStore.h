#pragma once

#include "standin/Database.h"

#include <nlohmann/json.hpp>

#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace standin {

// Named records that the control API sets and the handlers read (maintenance window, server constants, analytics
// settings), kept in SQLite over defaults that come from the assets.
class DataStore {
public:
    explicit DataStore(Database& db);

    void setDefault(const std::string& name, nlohmann::json value);

    // The stored record, else the default, else null.
    nlohmann::json get(std::string_view name);
    void set(std::string_view name, const nlohmann::json& value);

    // Back to the default.
    void reset(std::string_view name);
    void resetAll();

private:
    Database& db_;
    std::mutex mutex_;
    std::map<std::string, nlohmann::json, std::less<>> defaults_;
};

} // namespace standin
