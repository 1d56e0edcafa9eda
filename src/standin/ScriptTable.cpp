/*
 * Holds scripted answers in the order they were added, under one mutex; take() hands out a copy of
 * the first match and uses up one of its turns.
 */
#include "standin/ScriptTable.h"

namespace standin {

void ScriptTable::add(std::string action, nlohmann::json answer, int times) {
    std::lock_guard lock(mutex_);
    scripts_.push_back({std::move(action), std::move(answer), times});
}

std::optional<nlohmann::json> ScriptTable::take(std::string_view action) {
    std::lock_guard lock(mutex_);
    for (auto it = scripts_.begin(); it != scripts_.end(); ++it) {
        if (it->action != action) {
            continue;
        }
        nlohmann::json answer = it->answer;
        // With 2 turns, the second take reaches 0 and erases the script; a count that starts at
        // zero or below is not lowered and lasts until clear().
        if (it->remaining > 0 && --it->remaining == 0) {
            scripts_.erase(it);
        }
        return answer;
    }
    return std::nullopt;
}

void ScriptTable::clear() {
    std::lock_guard lock(mutex_);
    scripts_.clear();
}

nlohmann::json ScriptTable::list() const {
    std::lock_guard lock(mutex_);
    nlohmann::json out = nlohmann::json::array();
    for (const auto& script : scripts_) {
        out.push_back({{"action", script.action}, {"answer", script.answer}, {"times", script.remaining}});
    }
    return out;
}

} // namespace standin
