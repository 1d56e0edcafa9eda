#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct sqlite3 sqlite3;

namespace framework {

// One versioned block of the schema text: the statements that bring the database to `version`.
class DBVersionBlock final {
public:
    DBVersionBlock(std::uint32_t version, std::vector<std::string> statements)
        : version_(version), statements_(std::move(statements)) {}

    std::uint32_t version() const { return version_; }
    const std::vector<std::string>& statements() const { return statements_; }

    // All or nothing, in one immediate transaction that also records the version; false after a rollback.
    bool apply(sqlite3* connection) const;

    // The blocks of a schema text, in text order; pieces without a valid version header are left out.
    static std::vector<DBVersionBlock> parse(std::string_view schema);

private:
    std::uint32_t version_;
    std::vector<std::string> statements_;
};

} // namespace framework
