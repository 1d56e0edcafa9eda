/*
 * Keeps two tables for the whole run, records grouped by type and abilities by id, each filled by
 * its setter and read by the lookups. A setter builds its new table aside and moves it in at the
 * end, so one call replaces everything the last one stored. Before the first setter call the
 * tables are empty and lookups give null.
 */
#include "app/core/AggregatsMgr.h"

#include "app/core/RecordKey.h"

#include <algorithm>

namespace app {

std::vector<std::pair<std::string, std::vector<AggregatsMgr::Record>>>& AggregatsMgr::byType() {
    static std::vector<std::pair<std::string, std::vector<Record>>> table;
    return table;
}

std::map<std::string, AggregatsMgr::Record>& AggregatsMgr::capasById() {
    static std::map<std::string, Record> table;
    return table;
}

void AggregatsMgr::setAggregats(const nlohmann::json& list) {
    std::vector<std::pair<std::string, std::vector<Record>>> grouped;
    if (list.is_array()) {
        for (const auto& record : list) {
            if (!record.is_object()) {
                continue;
            }
            auto type = record.find("type");
            // A type that is not text is grouped under its JSON text: 3 and "3" share the group
            // "3", and a record without a type joins those whose type is null, under "null".
            std::string key = type == record.end() ? std::string("null")
                              : type->is_string()  ? type->get<std::string>()
                                                   : type->dump();
            auto group = std::find_if(grouped.begin(), grouped.end(), [&](const auto& g) { return g.first == key; });
            if (group == grouped.end()) {
                group = grouped.insert(grouped.end(), {key, {}});
            }
            group->second.push_back(std::make_shared<nlohmann::json>(record));
        }
    }
    byType() = std::move(grouped);
}

AggregatsMgr::Record AggregatsMgr::getAggregatParSlug(const std::string& slug) {
    for (const auto& [type, records] : byType()) {
        for (const auto& record : records) {
            auto it = record->find("slug");
            if (it != record->end() && it->is_string() && it->get_ref<const std::string&>() == slug) {
                return record;
            }
        }
    }
    return nullptr;
}

void AggregatsMgr::setCapas(const nlohmann::json& capas) {
    std::map<std::string, Record> table;
    for (const auto& entry : RecordKey::entries(capas)) {
        std::optional<std::string> key = RecordKey::of(entry.id);
        if (key && entry.value->is_object()) {
            // Of two abilities with one id the first stays, as emplace doesn't overwrite.
            table.emplace(*key, std::make_shared<nlohmann::json>(*entry.value));
        }
    }
    capasById() = std::move(table);
}

AggregatsMgr::Record AggregatsMgr::getCapaById(const nlohmann::json& id) {
    std::optional<std::string> key = RecordKey::of(id);
    // An id that gives no key takes the same way out as an unknown one.
    auto it = key ? capasById().find(*key) : capasById().end();
    return it == capasById().end() ? nullptr : it->second;
}

} // namespace app
