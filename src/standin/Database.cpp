/*
 * Runs SQL on one SQLite connection and hands rows back as plain values. Statements are compiled
 * once per SQL text and kept until the destructor, so each use has to leave them reset. The
 * connection is opened without SQLite's own locking; mutex_ takes that place, and execScript,
 * query and run hold it while they work. Errors reported by SQLite there become
 * std::runtime_error.
 */
#include "standin/Database.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <unistd.h>

#include <stdexcept>

namespace standin {
namespace {

// Leaves a kept statement ready for its next use whatever way the call leaves.
class StatementGuard {
public:
    explicit StatementGuard(sqlite3_stmt* stmt) : stmt_(stmt) {}
    // Needed on the throwing paths too: an unfinished statement could keep its lock on the file,
    // and old parameters would carry over to the next call.
    ~StatementGuard() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    StatementGuard(const StatementGuard&) = delete;
    StatementGuard& operator=(const StatementGuard&) = delete;

private:
    sqlite3_stmt* stmt_;
};

} // namespace

Database::Database(const std::filesystem::path& file) {
    // A new file is made for its owner alone (SQLite gives its journal the same mode), whatever the umask.
    if (file != ":memory:" && !std::filesystem::exists(file)) {
        // O_EXCL makes this fail if the file has appeared meanwhile. A failure is passed over,
        // since the open below takes what is there or reports the error.
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
        }
    }
    int rc =
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite can hand back a handle even when the open fails. The message is copied before the
        // close because its text belongs to that handle.
        std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error(fmt::format("Cannot open {}: {}", file.string(), message));
    }
    sqlite3_busy_timeout(db_, 2000);
    // The stand-in's state is test data: a power cut may lose the last answers' changes, never the file.
    execScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
}

Database::~Database() {
    // sqlite3_close refuses to close while statements are left, so they go first.
    for (auto& [sql, stmt] : statements_) {
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db_);
}

// The caller must hold mutex_. The SQL text is the key, so values belong in ? parameters; written
// into the text, each new value would add a statement that stays. Just the first statement of a
// text is compiled; scripts go through execScript.
sqlite3_stmt* Database::prepared(std::string_view sql) {
    auto it = statements_.find(std::string(sql));
    if (it != statements_.end()) {
        return it->second;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        throw std::runtime_error(fmt::format("SQL prepare failed: {}", sqlite3_errmsg(db_)));
    }
    statements_.emplace(std::string(sql), stmt);
    return stmt;
}

void Database::execScript(const std::string& sql) {
    std::lock_guard lock(mutex_);
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error != nullptr ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error(fmt::format("SQL failed: {}", message));
    }
}

std::vector<Database::Row> Database::query(std::string_view sql, const std::vector<Value>& params) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* stmt = prepared(sql);
    StatementGuard guard(stmt);
    for (std::size_t i = 0; i < params.size(); ++i) {
        // SQLite counts parameters from 1. A parameter with no entry in params reads as NULL.
        int index = static_cast<int>(i + 1);
        const Value& value = params[i];
        int rc = SQLITE_OK;
        if (std::holds_alternative<std::nullptr_t>(value)) {
            rc = sqlite3_bind_null(stmt, index);
        } else if (const auto* number = std::get_if<std::int64_t>(&value)) {
            rc = sqlite3_bind_int64(stmt, index, *number);
        } else if (const auto* real = std::get_if<double>(&value)) {
            rc = sqlite3_bind_double(stmt, index, *real);
        } else {
            const auto& str = std::get<std::string>(value);
            rc = sqlite3_bind_text(stmt, index, str.data(), static_cast<int>(str.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK) {
            throw std::runtime_error(fmt::format("SQL bind failed: {}", sqlite3_errmsg(db_)));
        }
    }
    std::vector<Row> rows;
    while (true) {
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) {
            break;
        }
        if (rc != SQLITE_ROW) {
            throw std::runtime_error(fmt::format("SQL step failed: {}", sqlite3_errmsg(db_)));
        }
        Row row;
        int columns = sqlite3_column_count(stmt);
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_NULL:
                row.emplace_back(nullptr);
                break;
            case SQLITE_INTEGER:
                row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(stmt, c)));
                break;
            case SQLITE_FLOAT:
                row.emplace_back(sqlite3_column_double(stmt, c));
                break;
            default: {
                // The text is fetched before its size, so that the size is that of the converted
                // text. Blobs land here too, and an empty one gives a null pointer.
                const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                int size = sqlite3_column_bytes(stmt, c);
                row.emplace_back(std::string(data != nullptr ? data : "", static_cast<std::size_t>(size)));
                break;
            }
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::int64_t Database::run(std::string_view sql, const std::vector<Value>& params) {
    // Held across both calls so that the count belongs to this statement and not to another
    // thread's. query locks the mutex again on the same thread, so its type has to allow that.
    std::lock_guard lock(mutex_);
    query(sql, params);
    return sqlite3_changes64(db_);
}

std::string Database::text(const Value& value) {
    if (const auto* str = std::get_if<std::string>(&value)) {
        return *str;
    }
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
        return std::to_string(*number);
    }
    if (const auto* real = std::get_if<double>(&value)) {
        return fmt::format("{}", *real);
    }
    return {};
}

// Converts leniently: 3.9 gives 3, "42" gives 42 and null gives 0. Text that does not start with a
// number makes std::stoll throw.
std::int64_t Database::integer(const Value& value) {
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
        return *number;
    }
    if (const auto* real = std::get_if<double>(&value)) {
        return static_cast<std::int64_t>(*real);
    }
    if (const auto* str = std::get_if<std::string>(&value)) {
        return std::stoll(*str);
    }
    return 0;
}

} // namespace standin
