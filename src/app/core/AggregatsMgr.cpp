#include "app/core/AggregatsMgr.h"

namespace app {

nlohmann::ordered_json& AggregatsMgr::byType() {
    // Types keep the order in which they first came, as the server's record does.
    static nlohmann::ordered_json table = nlohmann::ordered_json::object();
    return table;
}

void AggregatsMgr::setAggregats(const nlohmann::json& list) {
    nlohmann::ordered_json grouped = nlohmann::ordered_json::object();
    if (list.is_array()) {
        for (const auto& record : list) {
            if (!record.is_object()) {
                continue;
            }
            auto type = record.find("type");
            std::string key = type == record.end() ? std::string("null")
                              : type->is_string()  ? type->get<std::string>()
                                                   : type->dump();
            grouped[key].push_back(nlohmann::ordered_json(record));
        }
    }
    byType() = std::move(grouped);
}

nlohmann::json AggregatsMgr::getAggregatParSlug(const std::string& slug) {
    for (const auto& [type, records] : byType().items()) {
        for (const auto& record : records) {
            auto it = record.find("slug");
            if (it != record.end() && it->is_string() && it->get<std::string>() == slug) {
                return nlohmann::json(record);
            }
        }
    }
    return nullptr;
}

} // namespace app
