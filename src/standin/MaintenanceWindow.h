#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>

namespace standin {

// The maintenance record the game server adds to its answers: "type" ("game" or "combat"), the Unix seconds
// "debutAnnonce", "debut" and "fin", and "textes" (translation key to text). The app applies the record of every
// answer, and an answer without one ends the window on its side, so the stand-in adds it to every gateway answer
// until the window's end.
class MaintenanceWindow {
public:
    // Throws HttpError 400 when the record is not one the app can read.
    static void validate(const nlohmann::json& record);

    // True while the record should travel with answers: it has a "type" and its "fin", if any, is still ahead.
    static bool inForce(const nlohmann::json& record, std::int64_t nowSeconds);

    static std::int64_t nowSeconds();
};

} // namespace standin
