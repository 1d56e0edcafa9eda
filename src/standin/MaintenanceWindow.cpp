/*
 * Checks the JSON record of a maintenance window and tells whether it is in force at a given time.
 * validate() throws an HTTP 400 error for the first problem it finds, while inForce() makes its
 * own checks and answers false for a record that is no object or has no type.
 */
#include "standin/MaintenanceWindow.h"

#include "standin/HttpError.h"

#include <chrono>

namespace standin {

void MaintenanceWindow::validate(const nlohmann::json& record) {
    if (!record.is_object()) {
        throw HttpError(400, "bad_maintenance", "A maintenance window is a JSON object");
    }
    // contains() comes first here and below, because operator[] on a const JSON object requires
    // the key to exist.
    if (!record.contains("type") || !record["type"].is_string() ||
        (record["type"] != "game" && record["type"] != "combat")) {
        throw HttpError(400, "bad_maintenance", "\"type\" must be \"game\" or \"combat\"");
    }
    // Each time is optional: absent and null both pass, and so does a fractional number.
    for (const char* name : {"debutAnnonce", "debut", "fin"}) {
        if (record.contains(name) && !record[name].is_null() && !record[name].is_number()) {
            throw HttpError(400, "bad_maintenance", std::string("\"") + name + "\" must be Unix seconds or null");
        }
    }
    if (record.contains("textes")) {
        const auto& texts = record["textes"];
        if (!texts.is_object()) {
            throw HttpError(400, "bad_maintenance", "\"textes\" must map translation keys to texts");
        }
        for (const auto& [key, text] : texts.items()) {
            if (!text.is_string()) {
                throw HttpError(400, "bad_maintenance", "\"textes\" must map translation keys to texts");
            }
        }
    }
}

bool MaintenanceWindow::inForce(const nlohmann::json& record, std::int64_t nowSeconds) {
    if (!record.is_object() || !record.contains("type")) {
        return false;
    }
    // Only the end is compared: with "fin" at 100, the record is in force at 99 and no longer at
    // 100. Without a numeric "fin" it has no end.
    if (record.contains("fin") && record["fin"].is_number()) {
        return record["fin"].get<double>() > static_cast<double>(nowSeconds);
    }
    return true;
}

std::int64_t MaintenanceWindow::nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace standin
