/*
 * Reads single fields out of JSON records without throwing on a missing key or a record that is
 * not an object. intOf does the number work and intOr adds a default to it, while truthy and
 * integer text follow RecordKey's rules.
 */
#include "app/gui/game/GameRecord.h"

#include "app/core/RecordKey.h"

#include <cmath>
#include <limits>

namespace app {

std::optional<int> GameRecord::intOf(const nlohmann::json& record, const char* key) {
    if (!record.is_object()) {
        return std::nullopt;
    }
    auto found = record.find(key);
    if (found == record.end()) {
        return std::nullopt;
    }
    if (found->is_number_float()) {
        const double value = found->get<double>();
        // The range is checked before the cast, since casting a double beyond int's range is
        // undefined. The cast cuts toward zero: 3.9 gives 3 and -3.9 gives -3.
        if (!std::isfinite(value) || std::abs(value) > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
        return static_cast<int>(value);
    }
    auto whole = RecordKey::integerOf(*found);
    if (!whole || *whole < std::numeric_limits<int>::min() || *whole > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*whole);
}

int GameRecord::intOr(const nlohmann::json& record, const char* key, int fallback) {
    return intOf(record, key).value_or(fallback);
}

bool GameRecord::truthy(const nlohmann::json& record, const char* key) {
    if (!record.is_object()) {
        return false;
    }
    auto found = record.find(key);
    return found != record.end() && RecordKey::truthy(*found);
}

std::string GameRecord::textOf(const nlohmann::json& record, const char* key) {
    if (!record.is_object()) {
        return {};
    }
    auto found = record.find(key);
    if (found == record.end() || found->is_null()) {
        return {};
    }
    if (found->is_string()) {
        return found->get<std::string>();
    }
    if (found->is_number_integer()) {
        return std::to_string(found->get<long long>());
    }
    // What is left (floats, booleans, arrays, objects) comes out as its JSON text, so true gives
    // "true".
    return found->dump();
}

} // namespace app
