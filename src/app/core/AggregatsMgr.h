#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace app {

// The server's reference items ("aggregats": sponsors, grades, rich-text symbols), grouped by type, and the card
// abilities ("capas") by id. Records are the server's, handed out themselves.
class AggregatsMgr final {
public:
    using Record = std::shared_ptr<nlohmann::json>;

    AggregatsMgr() = delete;

    // The list of records ("id", "type", "slug", "version"): each goes at the end of its type's list, so every type
    // keeps the server's order. What is not a list empties the table; elements that are no records are left out.
    static void setAggregats(const nlohmann::json& list);
    // The type's records, types in the order they first came.
    static const std::vector<std::pair<std::string, std::vector<Record>>>& aggregatsList() { return byType(); }
    // The first record whose "slug" equals the slug, types searched in the order they first came; null when none.
    static Record getAggregatParSlug(const std::string& slug);

    // "capas": ability id to ability record (a list counts each record under its "id"); replaces the abilities.
    static void setCapas(const nlohmann::json& capas);
    static const std::map<std::string, Record>& capasList() { return capasById(); }
    // The ability record (12 and "12" are one id), or null.
    static Record getCapaById(const nlohmann::json& id);

private:
    static std::vector<std::pair<std::string, std::vector<Record>>>& byType();
    static std::map<std::string, Record>& capasById();
};

} // namespace app
