/*
 * Looks up a named JSON record in an SQLite table first and in the in-memory defaults second, so
 * set hides a default and reset uncovers it by deleting the row. The defaults live in this object
 * alone and have to be given again on every start.
 */
#include "standin/DataStore.h"

#include "standin/JsonReply.h"

#include "platform/core/JsonText.h"

namespace standin {

DataStore::DataStore(Database& db) : db_(db) {
    db_.execScript(R"sql(
        CREATE TABLE IF NOT EXISTS settings (
            name TEXT PRIMARY KEY,
            value TEXT NOT NULL
        );
    )sql");
}

void DataStore::setDefault(const std::string& name, nlohmann::json value) {
    std::lock_guard lock(mutex_);
    defaults_[name] = std::move(value);
}

nlohmann::json DataStore::get(std::string_view name) {
    auto rows = db_.query("SELECT value FROM settings WHERE name = ?", {std::string(name)});
    if (!rows.empty()) {
        return platform::JsonText::decode(Database::text(rows[0][0]));
    }
    // The lock covers just the map of defaults; Database does its own locking.
    std::lock_guard lock(mutex_);
    auto it = defaults_.find(name);
    return it != defaults_.end() ? it->second : nlohmann::json();
}

void DataStore::set(std::string_view name, const nlohmann::json& value) {
    db_.run("INSERT INTO settings (name, value) VALUES (?, ?) ON CONFLICT (name) DO UPDATE SET value = excluded.value",
            {std::string(name), JsonReply::text(value)});
}

void DataStore::reset(std::string_view name) {
    db_.run("DELETE FROM settings WHERE name = ?", {std::string(name)});
}

void DataStore::resetAll() {
    db_.run("DELETE FROM settings");
}

} // namespace standin
