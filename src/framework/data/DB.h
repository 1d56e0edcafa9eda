#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

typedef struct sqlite3 sqlite3;

namespace framework {

// The app's local SQLite database: opened once at start-up, brought up to date from the built-in schema,
// then reached through static queries whose values are always bound parameters. Rows are JSON records
// keyed by column name.
class DB final {
public:
    struct QueryResult {
        nlohmann::json rows = nlohmann::json::array();
        std::int64_t rowsAffected = 0;
        std::int64_t lastInsertRowID = 0;
        bool complete = false;
    };

    DB(const std::filesystem::path& dbFile, std::string_view schemaData, bool autoCompact = true);
    DB(const DB&) = delete;
    DB& operator=(const DB&) = delete;
    ~DB();

    static bool isConnected();
    // The schema version after opening, and the upgrade error if one was met (the database then stays
    // as it was before the failing block).
    static std::uint32_t version();
    static const std::string& upgradeError();

    template <typename... Values>
    static nlohmann::json getVar(const std::string& sql, const std::string& fieldName, const Values&... values) {
        return getVarWith(sql, fieldName, bindList(values...));
    }
    template <typename... Values> static nlohmann::json getRow(const std::string& sql, const Values&... values) {
        return getRowWith(sql, bindList(values...));
    }
    // The first row as a RowType, through its nlohmann from_json; RowType{} when there is none.
    template <typename RowType, typename... Values>
    static RowType getRowAs(const std::string& sql, const Values&... values) {
        nlohmann::json row = getRowWith(sql, bindList(values...));
        return row.is_null() ? RowType{} : row.get<RowType>();
    }
    template <typename... Values>
    static nlohmann::json getColumn(const std::string& sql, const std::string& fieldName, const Values&... values) {
        return getColumnWith(sql, fieldName, bindList(values...));
    }
    template <typename... Values> static nlohmann::json getResults(const std::string& sql, const Values&... values) {
        return query(sql, values...).rows;
    }
    template <typename RowType, typename... Values>
    static std::vector<RowType> getResultsAs(const std::string& sql, const Values&... values) {
        std::vector<RowType> out;
        for (const nlohmann::json& row : queryWith(sql, bindList(values...)).rows) {
            out.push_back(row.get<RowType>());
        }
        return out;
    }
    template <typename... Values> static QueryResult query(const std::string& sql, const Values&... values) {
        return queryWith(sql, bindList(values...));
    }

    static void startTransaction();
    static void endTransaction(bool commit = true);

    static QueryResult queryWith(const std::string& sql, const std::vector<nlohmann::json>& values);
    static nlohmann::json getVarWith(const std::string& sql, const std::string& fieldName,
                                     const std::vector<nlohmann::json>& values);
    static nlohmann::json getRowWith(const std::string& sql, const std::vector<nlohmann::json>& values);
    static nlohmann::json getColumnWith(const std::string& sql, const std::string& fieldName,
                                        const std::vector<nlohmann::json>& values);

private:
    template <typename... Values> static std::vector<nlohmann::json> bindList(const Values&... values) {
        return std::vector<nlohmann::json>{nlohmann::json(values)...};
    }
    static DB& instance();
    std::uint32_t readVersion();
    void upgrade(std::string_view schemaData);

    sqlite3* connection_ = nullptr;
    bool connected_ = false;
    std::uint32_t version_ = 0;
    std::string upgradeError_;
};

} // namespace framework
