#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace standin {

// The stand-in's SQLite file. Every statement takes its values as bound parameters; one connection is shared by
// the server's threads behind a lock, and each statement text is prepared once and kept for the connection.
class Database {
public:
    using Value = std::variant<std::nullptr_t, std::int64_t, double, std::string>;
    using Row = std::vector<Value>;

    explicit Database(const std::filesystem::path& file);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs fixed schema text (several statements, no outside values).
    void execScript(const std::string& sql);

    // Runs one statement with its parameters bound in order and returns every row.
    std::vector<Row> query(std::string_view sql, const std::vector<Value>& params = {});

    // Runs one statement that returns no rows; gives the number of rows changed.
    std::int64_t run(std::string_view sql, const std::vector<Value>& params = {});

    // Runs work inside one transaction, rolled back when it throws. A transaction begun inside another (on the
    // same thread, which holds the lock) joins it: the outer one commits or rolls back the whole.
    template <class Work> void transaction(Work&& work) {
        std::lock_guard lock(mutex_);
        if (transactionDepth_ > 0) {
            ++transactionDepth_;
            try {
                work();
            } catch (...) {
                --transactionDepth_;
                throw;
            }
            --transactionDepth_;
            return;
        }
        execScript("BEGIN IMMEDIATE");
        transactionDepth_ = 1;
        try {
            work();
        } catch (...) {
            transactionDepth_ = 0;
            execScript("ROLLBACK");
            throw;
        }
        transactionDepth_ = 0;
        execScript("COMMIT");
    }

    static std::string text(const Value& value);
    static std::int64_t integer(const Value& value);

private:
    sqlite3_stmt* prepared(std::string_view sql);

    sqlite3* db_ = nullptr;
    std::recursive_mutex mutex_;
    int transactionDepth_ = 0; // guarded by mutex_
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

} // namespace standin
