#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace app {

// Fields of the duel's server records as the duel's widgets read them: a missing field, or one of another kind, is
// absent, never an error. Whole numbers may come as numbers or as their text ("str" commands).
class GameRecord final {
public:
    GameRecord() = delete;

    static std::optional<int> intOf(const nlohmann::json& record, const char* key);
    static int intOr(const nlohmann::json& record, const char* key, int fallback);
    // The server's truth rule (RecordKey::truthy); absent is false.
    static bool truthy(const nlohmann::json& record, const char* key);
    // A text as it stands, a number in decimal; empty when absent.
    static std::string textOf(const nlohmann::json& record, const char* key);
};

} // namespace app
