#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace app {

// The server's reference items ("aggregats": sponsors, grades, rich-text symbols), grouped by type.
class AggregatsMgr final {
public:
    AggregatsMgr() = delete;

    // The list of records ("id", "type", "slug", "version"); what is not a list empties the table.
    static void setAggregats(const nlohmann::json& list);
    // The first record whose "slug" equals the slug, over all types; null when none does.
    static nlohmann::json getAggregatParSlug(const std::string& slug);

private:
    static nlohmann::ordered_json& byType();
};

} // namespace app
