/*
 * Keeps one SQLite connection for the whole program, raises its schema through the version blocks,
 * then answers queries on it. The constructor opens the file, registers the object in theInstance
 * and runs the upgrade; the static functions find the connection through that pointer, so a DB
 * object has to exist before a query is made. In queryWith a Statement is prepared, bound and
 * stepped to its end, and the rows come back as JSON objects from which the getVar, getRow and
 * getColumn variants pick. A failed prepare, bind or step is thrown as platform::Error.
 */
#include "framework/data/DB.h"

#include "framework/data/DBVersionBlock.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <optional>

namespace framework {

namespace {

// Set only once the file is open and cleared by the destructor, so after a failed open another DB
// can still be constructed.
DB* theInstance = nullptr;

constexpr const char* kNoInstance = "Aucune instance de la classe DatabaseManager n'a été créée";
constexpr const char* kUpgradeFailed = "La base de données n'a pas pu être mise intégralement à jour";

// A prepared statement that is always finalized.
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) : db_(db) {
        // The tail pointer is null, so only the first statement of the text is compiled and run.
        // On failure SQLite leaves stmt_ null, so the throw leaks nothing although the destructor
        // does not run.
        if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK) {
            throw platform::Error(sqlite3_errmsg(db));
        }
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt_); }

    // Matches values to placeholders by position: SQLite counts parameters from 1, the vector from
    // 0. Surplus values are ignored and a parameter without a value stays NULL, so three
    // placeholders with two values run with the third as NULL.
    void bind(const std::vector<nlohmann::json>& values) {
        int count = sqlite3_bind_parameter_count(stmt_);
        for (int i = 0; i < count && i < static_cast<int>(values.size()); ++i) {
            const auto& v = values[static_cast<std::size_t>(i)];
            int rc = SQLITE_OK;
            if (v.is_null()) {
                rc = sqlite3_bind_null(stmt_, i + 1);
            } else if (v.is_boolean()) {
                rc = sqlite3_bind_int(stmt_, i + 1, v.get<bool>() ? 1 : 0);
            } else if (v.is_number_integer()) {
                // SQLite integers are signed 64-bit. An unsigned value above INT64_MAX would turn
                // negative, so it is bound as a double and loses its lowest digits:
                // 18446744073709551615 becomes about 1.8446744073709552e19.
                rc = v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)
                         ? sqlite3_bind_double(stmt_, i + 1, v.get<double>())
                         : sqlite3_bind_int64(stmt_, i + 1, v.get<std::int64_t>());
            } else if (v.is_number_float()) {
                rc = sqlite3_bind_double(stmt_, i + 1, v.get<double>());
            } else if (v.is_string()) {
                const auto& s = v.get_ref<const std::string&>();
                rc = sqlite3_bind_text(stmt_, i + 1, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            } else {
                // Arrays and objects are stored as their JSON text. This string dies at the end of
                // the branch, before run() steps the statement, so SQLITE_TRANSIENT is needed to
                // make SQLite take its own copy.
                std::string s = v.dump();
                rc = sqlite3_bind_text(stmt_, i + 1, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            }
            if (rc != SQLITE_OK) {
                throw platform::Error(sqlite3_errmsg(db_));
            }
        }
    }

    // Runs to completion, collecting the rows.
    DB::QueryResult run() {
        DB::QueryResult result;
        int columns = sqlite3_column_count(stmt_);
        for (;;) {
            int rc = sqlite3_step(stmt_);
            if (rc == SQLITE_DONE) {
                break;
            }
            if (rc != SQLITE_ROW) {
                throw platform::Error(sqlite3_errmsg(db_));
            }
            nlohmann::json row = nlohmann::json::object();
            for (int c = 0; c < columns; ++c) {
                // Columns that share a name overwrite each other and the last one wins, so a join
                // needs aliases to return both.
                row[sqlite3_column_name(stmt_, c)] = column(c);
            }
            result.rows.push_back(std::move(row));
        }
        // Both counters belong to the connection, not to this statement: after a SELECT they still
        // describe the last write made before it.
        result.rowsAffected = sqlite3_changes64(db_);
        result.lastInsertRowID = sqlite3_last_insert_rowid(db_);
        result.complete = true;
        return result;
    }

private:
    nlohmann::json column(int c) const {
        switch (sqlite3_column_type(stmt_, c)) {
        case SQLITE_INTEGER:
            return sqlite3_column_int64(stmt_, c);
        case SQLITE_FLOAT:
            return sqlite3_column_double(stmt_, c);
        case SQLITE_NULL:
            return nullptr;
        default: {
            // Texts and blobs both end here. The text call comes first because it may convert the
            // value, and the byte count must describe the converted form; passing that count also
            // keeps embedded zero bytes. An empty blob gives a null pointer and a count of 0,
            // hence the fallback.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, c));
            return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt_, c)));
        }
        }
    }

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

bool tableExists(sqlite3* db, const char* name) {
    Statement s(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    s.bind({name});
    return !s.run().rows.empty();
}

} // namespace

DB::DB(const std::filesystem::path& dbFile, std::string_view schemaData, bool autoCompact) {
    if (theInstance != nullptr) {
        throw platform::Error("Cette classe ne peut être instanciée qu'une seule fois.");
    }
    if (sqlite3_open_v2(dbFile.c_str(), &connection_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails, and the message belongs to it,
        // so it is copied before the close. The close is explicit because a throwing constructor
        // never reaches the destructor.
        std::string message = connection_ ? sqlite3_errmsg(connection_) : "out of memory";
        sqlite3_close(connection_);
        throw platform::Error(message);
    }
    theInstance = this;
    connected_ = true;
    if (autoCompact) {
        // Takes effect on a new file; an existing one keeps the mode it was created with.
        sqlite3_exec(connection_, "PRAGMA auto_vacuum = FULL", nullptr, nullptr, nullptr);
    }
    upgrade(schemaData);
}

DB::~DB() {
    if (theInstance == this) {
        theInstance = nullptr;
    }
    sqlite3_close(connection_);
}

DB& DB::instance() {
    if (theInstance == nullptr) {
        throw platform::Error(kNoInstance);
    }
    return *theInstance;
}

// Unlike version() and upgradeError(), this can be asked before a DB exists: it answers false
// instead of throwing.
bool DB::isConnected() {
    return theInstance != nullptr && theInstance->connected_;
}

std::uint32_t DB::version() {
    return instance().version_;
}

const std::string& DB::upgradeError() {
    return instance().upgradeError_;
}

void DB::upgrade(std::string_view schemaData) {
    // Unset means that the version could not be read, which stops the upgrade; 0 means a new file,
    // on which all versions are applied.
    std::optional<std::uint32_t> stored;
    try {
        // A new file has no options table and is at version 0.
        stored = tableExists(connection_, "options") ? std::optional<std::uint32_t>(readVersion()) : 0u;
    } catch (const platform::Error& e) {
        platform::Log::debug("{}", e.what());
    }
    if (!stored) {
        // Running every block over tables that exist would fail or, worse, half succeed: keep the
        // database as it is and say so.
        platform::Log::debug("La structure de la base de données n'a pu être identifiée.");
        upgradeError_ = "La structure de la base de données n'a pu être identifiée.";
        return;
    }
    version_ = *stored;
    platform::Log::debug("Version de la base de données : {}", version_);

    // Ascending versions whatever their order in the text, so the stored version only ever goes up.
    std::vector<DBVersionBlock> blocks = DBVersionBlock::parse(schemaData);
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const DBVersionBlock& a, const DBVersionBlock& b) { return a.version() < b.version(); });
    for (const auto& block : blocks) {
        // With 3 stored and blocks 5, 2, 4, 4, the sorted order is 2, 4, 4, 5: 2 is skipped, the
        // first 4 runs, the second is skipped because version_ is now 4, then 5 runs.
        if (block.version() <= version_) {
            continue;
        }
        if (!block.apply(connection_)) {
            // The failing block left nothing behind; the app runs on the last complete version.
            platform::Log::error("{}", kUpgradeFailed);
            upgradeError_ = kUpgradeFailed;
            return;
        }
        // Moves only after the block has committed, so version() agrees with the dbVersion row in
        // the file.
        version_ = block.version();
    }
}

std::uint32_t DB::readVersion() {
    Statement s(connection_, "SELECT `value` FROM `options` WHERE `key` = 'dbVersion'");
    auto rows = s.run().rows;
    if (rows.size() != 1) {
        throw platform::Error("no single dbVersion row");
    }
    const auto& value = rows[0]["value"];
    // The value may come back as text or as an integer, depending on the column's type; dump()
    // turns the integer 12 into "12". A NULL becomes "null", which has no leading digit and is
    // refused below.
    std::string text = value.is_string() ? value.get<std::string>() : value.dump();
    std::size_t digits = 0;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) {
        ++digits;
    }
    // Only the leading digits count, so "12.3" reads as 12. Nine digits at most keep the result
    // within 32 bits; the throw makes upgrade() leave the tables alone.
    if (digits == 0 || digits > 9) {
        throw platform::Error("dbVersion is not a version: " + text);
    }
    return static_cast<std::uint32_t>(std::stoul(text.substr(0, digits)));
}

DB::QueryResult DB::queryWith(const std::string& sql, const std::vector<nlohmann::json>& values) {
    Statement s(instance().connection_, sql);
    s.bind(values);
    return s.run();
}

nlohmann::json DB::getVarWith(const std::string& sql, const std::string& fieldName,
                              const std::vector<nlohmann::json>& values) {
    auto rows = queryWith(sql, values).rows;
    // JSON false means no row or no such column, while a NULL stored in the column comes back as
    // JSON null, so callers can tell the two apart.
    if (rows.empty() || !rows[0].contains(fieldName)) {
        return false;
    }
    return rows[0][fieldName];
}

nlohmann::json DB::getRowWith(const std::string& sql, const std::vector<nlohmann::json>& values) {
    auto rows = queryWith(sql, values).rows;
    return rows.empty() ? nlohmann::json() : rows[0];
}

nlohmann::json DB::getColumnWith(const std::string& sql, const std::string& fieldName,
                                 const std::vector<nlohmann::json>& values) {
    nlohmann::json column = nlohmann::json::array();
    for (const auto& row : queryWith(sql, values).rows) {
        // Each row gives one element, null when the column is missing, so positions in the array
        // match the rows.
        column.push_back(row.contains(fieldName) ? row[fieldName] : nlohmann::json());
    }
    return column;
}

// Takes the write lock at once, so a competing writer shows up here and not at a later statement.
// SQLite does not nest these transactions: a second start before the end throws.
void DB::startTransaction() {
    queryWith("BEGIN IMMEDIATE", {});
}

// Throws when no transaction is open, for a rollback as well as for a commit.
void DB::endTransaction(bool commit) {
    queryWith(commit ? "COMMIT" : "ROLLBACK", {});
}

} // namespace framework
