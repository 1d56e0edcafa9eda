/*
 * Cuts the schema text into versioned blocks and applies a block to an open connection. parse()
 * splits at the marker, lets findHeader() locate the version line of each piece, removes it and
 * splits what remains into statements. apply() runs those statements and the write of the version
 * number in one transaction, so the stored version and the tables change together. SQL failures
 * are logged and reported as false, not thrown.
 */
#include "framework/data/DBVersionBlock.h"

#include "platform/core/Log.h"
#include "platform/core/Text.h"

#include <sqlite3.h>

#include <limits>
#include <optional>

namespace framework {

namespace {

constexpr std::string_view kBlockMarker = "-- ****";
using platform::trim;

// The message is allocated by SQLite and has to go back through sqlite3_free, which accepts null.
bool exec(sqlite3* connection, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        platform::Log::debug("{}", message ? message : sqlite3_errmsg(connection));
        sqlite3_free(message);
        return false;
    }
    return true;
}

} // namespace

namespace {

bool isHeaderSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

struct Header {
    std::size_t begin = 0;
    std::size_t end = 0;
    unsigned long long version = 0;
};

// "--", white space, "==>>", white space, "DB-VERSION:", white space, then a number with no leading
// zero; the first such header of the piece.
std::optional<Header> findHeader(std::string_view piece) {
    // Resumes one character after a failed match, so in "--- ==>>" the dashes at 0 fail on the
    // third dash and those at 1 are tried next.
    for (std::size_t at = piece.find("--"); at != std::string_view::npos; at = piece.find("--", at + 1)) {
        std::size_t i = at + 2;
        auto spaces = [&] {
            std::size_t from = i;
            while (i < piece.size() && isHeaderSpace(piece[i])) {
                ++i;
            }
            return i > from;
        };
        // Moves i only on a match. Since i never passes the end of the piece, substr cannot throw.
        auto word = [&](std::string_view w) {
            if (piece.substr(i, w.size()) != w) {
                return false;
            }
            i += w.size();
            return true;
        };
        if (!(spaces() && word("==>>") && spaces() && word("DB-VERSION:") && spaces())) {
            continue;
        }
        if (i >= piece.size() || piece[i] < '1' || piece[i] > '9') {
            continue;
        }
        Header h{at, i, 0};
        while (h.end < piece.size() && piece[h.end] >= '0' && piece[h.end] <= '9') {
            // Stops growing once the value exceeds 32 bits, so a very long number cannot wrap
            // round to a small valid one; parse() then drops the piece. The end still advances
            // over the remaining digits.
            h.version =
                h.version > 0xFFFFFFFFull ? h.version : h.version * 10 + static_cast<unsigned>(piece[h.end] - '0');
            ++h.end;
        }
        return h;
    }
    return std::nullopt;
}

} // namespace

std::vector<DBVersionBlock> DBVersionBlock::parse(std::string_view schema) {
    std::vector<DBVersionBlock> blocks;
    std::size_t start = 0;
    for (;;) {
        std::size_t next = schema.find(kBlockMarker, start);
        std::string piece(schema.substr(start, next == std::string_view::npos ? std::string_view::npos : next - start));
        auto header = findHeader(piece);
        if (header && header->version <= std::numeric_limits<std::uint32_t>::max()) {
            // Only the header goes; SQL before or after it in the piece stays part of the block.
            piece.erase(header->begin, header->end - header->begin);
            std::vector<std::string> statements;
            // A view into piece, which must not change from here on; the statements are copied out
            // of it.
            std::string_view rest = trim(piece);
            std::size_t from = 0;
            while (from <= rest.size()) {
                std::size_t semicolon = rest.find(';', from);
                std::string_view statement = trim(
                    rest.substr(from, semicolon == std::string_view::npos ? std::string_view::npos : semicolon - from));
                // "A; B;" gives A and B: the empty text after the last semicolon is dropped.
                if (!statement.empty()) {
                    statements.emplace_back(statement);
                }
                if (semicolon == std::string_view::npos) {
                    break;
                }
                from = semicolon + 1;
            }
            blocks.emplace_back(static_cast<std::uint32_t>(header->version), std::move(statements));
        }
        if (next == std::string_view::npos) {
            break;
        }
        start = next + kBlockMarker.size();
    }
    return blocks;
}

bool DBVersionBlock::apply(sqlite3* connection) const {
    // Returns without a rollback because nothing was begun; if the caller already has a
    // transaction open, it is left untouched.
    if (!exec(connection, "BEGIN IMMEDIATE")) {
        return false;
    }
    bool ok = true;
    for (const auto& statement : statements_) {
        if (!exec(connection, statement)) {
            ok = false;
            break;
        }
    }
    // Written last, so a block may itself create the options table. The values go in by position,
    // which requires that table to have exactly two columns, key first.
    if (ok) {
        sqlite3_stmt* stmt = nullptr;
        std::string value = std::to_string(version_);
        ok = sqlite3_prepare_v2(connection, "INSERT OR REPLACE INTO `options` VALUES ('dbVersion', :value)", -1, &stmt,
                                nullptr) == SQLITE_OK &&
             sqlite3_bind_text(stmt, 1, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT) == SQLITE_OK &&
             sqlite3_step(stmt) == SQLITE_DONE;
        if (!ok) {
            platform::Log::debug("{}", sqlite3_errmsg(connection));
        }
        sqlite3_finalize(stmt);
    }
    if (ok && exec(connection, "COMMIT")) {
        return true;
    }
    // Also reached when COMMIT fails, which can leave the transaction open. If SQLite has already
    // rolled back by itself, this merely logs an error.
    exec(connection, "ROLLBACK");
    return false;
}

} // namespace framework
