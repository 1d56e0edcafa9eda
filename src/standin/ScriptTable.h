#pragma once

#include <nlohmann/json.hpp>

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

// Canned gateway answers that tests queue for an action ("session_lost", errors, odd records). They are served
// before any handler, first queued first, each for its number of times (-1: until cleared).
class ScriptTable {
public:
    void add(std::string action, nlohmann::json answer, int times);
    std::optional<nlohmann::json> take(std::string_view action);
    void clear();
    nlohmann::json list() const;

private:
    struct Script {
        std::string action;
        nlohmann::json answer;
        int remaining;
    };

    mutable std::mutex mutex_;
    std::vector<Script> scripts_;
};

} // namespace standin
