/*
 * Runs a SQLite wrapper and its schema upgrades against a temporary file. Opening compares the
 * version stored in the options table with the version blocks of a schema text, applies the newer
 * ones in ascending order and records the version reached. Tests reopen the same file with other
 * schema texts to act out later starts. Queries are static calls that reach the one live instance,
 * so a test opens the database before it asks anything.
 */
#include "framework/data/DB.h"
#include "platform/core/Error.h"

#include "support/CacheStorage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

using framework::DB;
namespace fs = std::filesystem;

// On a fresh file this schema gives version 1 and four tables, the base that the extra blocks
// build on.
std::string builtInSchema() {
    return testsupport::CacheStorage::builtInSchema();
}

// Builds one schema piece: a separator line, a header line carrying the version, then the SQL. The
// upgrade finds its blocks by these two lines.
std::string block(int version, const std::string& sql) {
    return "-- ****\n-- ==>> DB-VERSION: " + std::to_string(version) + "\n" + sql + "\n";
}

struct Database : testing::Test {
    fs::path dir;
    fs::path file;
    std::unique_ptr<DB> db;

    void SetUp() override {
        // mkdtemp writes the generated name over the six X characters, so this must be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/doz-db-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        file = dir / "localdb_content.sqlite";
    }
    void TearDown() override {
        // Closes the database before its directory is deleted.
        db.reset();
        fs::remove_all(dir);
    }
    void open(const std::string& schema) {
        // The old instance must be gone first: make_unique would otherwise construct the new one
        // while the old one lives, and a second instance throws.
        db.reset();
        db = std::make_unique<DB>(file, schema);
    }
    // Needs an open database. The names come sorted, so the tests can compare whole lists.
    std::vector<std::string> tables() {
        std::vector<std::string> names;
        for (const auto& n :
             DB::getColumn("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", "name")) {
            names.push_back(n.get<std::string>());
        }
        return names;
    }
};

TEST_F(Database, AFreshFileGetsTheFourTablesAndItsVersionAsText) {
    open(builtInSchema());
    EXPECT_TRUE(DB::isConnected());
    EXPECT_EQ(tables(), (std::vector<std::string>{"cache_files", "options", "purchase_transactions", "purchases"}));
    // The version is stored as the text "1", while version() gives it as a number.
    EXPECT_EQ(DB::getVar("SELECT value FROM options WHERE key = ?", "value", "dbVersion"), "1");
    EXPECT_EQ(DB::version(), 1u);
    // Integer defaults written as '0' are stored as the integer 0.
    DB::query("INSERT INTO purchases (product_id) VALUES (?)", "gold");
    EXPECT_EQ(DB::getVar("SELECT qty FROM purchases", "qty"), 0);
    // The next start finds version 1 and runs nothing.
    open(builtInSchema());
    EXPECT_TRUE(DB::upgradeError().empty());
    EXPECT_EQ(DB::version(), 1u);
}

TEST_F(Database, BlocksApplyInAscendingOrderWhateverTheirOrderInTheText) {
    open(builtInSchema());
    struct Case {
        std::string schema;
        std::uint32_t expected;
    };
    std::string two = block(2, "CREATE TABLE two (a int);\nINSERT INTO two VALUES (2)");
    // Block 3 needs block 2's table, so it only succeeds when 2 ran first.
    std::string three = block(3, "-- needs two\nINSERT INTO two VALUES (3);CREATE TABLE three (b int)");
    // Block 3 stands before block 2 in the text. Its leading SQL comment must not swallow the
    // INSERT after it, and its last statement has no closing semicolon.
    open(builtInSchema() + three + two);
    EXPECT_TRUE(DB::upgradeError().empty()) << DB::upgradeError();
    EXPECT_EQ(DB::version(), 3u);
    // Ordering by rowid gives the order of insertion: 2 from block 2, then 3 from block 3.
    EXPECT_EQ(DB::getColumn("SELECT a FROM two ORDER BY rowid", "a"), nlohmann::json({2, 3}));
    EXPECT_EQ(DB::getVar("SELECT value FROM options WHERE key = 'dbVersion'", "value"), "3");

    // A schema that stops at 2 never takes the stored version back down.
    open(builtInSchema() + two);
    EXPECT_EQ(DB::version(), 3u);
    EXPECT_EQ(DB::getVar("SELECT value FROM options WHERE key = 'dbVersion'", "value"), "3");
}

TEST_F(Database, PiecesWithoutAValidHeaderAreIgnored) {
    // Version 0, a version with a leading zero and a piece without a header are all skipped;
    // reading 07 as 7 would have raised the version to 7. Extra blanks, a tab and an empty
    // statement do no harm, so the last piece counts as version 2.
    open(builtInSchema() + block(0, "CREATE TABLE zero (a int)") +
         "-- ****\n-- ==>> DB-VERSION: 07\nCREATE TABLE seven (a int)\n" + "-- ****\nCREATE TABLE bare (a int)\n" +
         "-- ****\n--  ==>>\tDB-VERSION:  2 \n\n  CREATE TABLE spaced (a int) ;  ;\n");
    EXPECT_EQ(tables(),
              (std::vector<std::string>{"cache_files", "options", "purchase_transactions", "purchases", "spaced"}));
    EXPECT_EQ(DB::version(), 2u);
}

TEST_F(Database, AFailingBlockLeavesNothingBehindAndDoesNotStopTheStart) {
    open(builtInSchema());
    // The first statement works and the second fails, so "half" can only be absent if the whole
    // block was rolled back.
    std::string bad = block(2, "CREATE TABLE half (a int);\nINSERT INTO nowhere VALUES (1)");
    // Block 3 is valid by itself but is not tried after block 2 fails, so versions are never
    // skipped.
    EXPECT_NO_THROW(open(builtInSchema() + bad + block(3, "CREATE TABLE after (a int)")));
    EXPECT_FALSE(DB::upgradeError().empty());
    EXPECT_EQ(DB::version(), 1u);
    EXPECT_EQ(tables().size(), 4u); // neither "half" nor the later block
    EXPECT_EQ(DB::getVar("SELECT value FROM options WHERE key = 'dbVersion'", "value"), "1");
    EXPECT_TRUE(DB::isConnected()); // the app runs on at version 1
}

TEST_F(Database, AnUnreadableStoredVersionLeavesTheDatabaseAsItWas) {
    open(builtInSchema());
    // Without a number there is nothing to compare block 2 with, so it is not applied and the
    // stored text stays.
    DB::query("UPDATE options SET value = ? WHERE key = 'dbVersion'", "not a number");
    EXPECT_NO_THROW(open(builtInSchema() + block(2, "CREATE TABLE two (a int)")));
    EXPECT_FALSE(DB::upgradeError().empty());
    EXPECT_EQ(tables().size(), 4u);
    EXPECT_EQ(DB::getVar("SELECT value FROM options WHERE key = 'dbVersion'", "value"), "not a number");
}

TEST_F(Database, ValuesAreBoundSoQuotesAndSeparatorsAreStoredIntact) {
    open(builtInSchema());
    // Spliced into the SQL, the first quote would end the literal and the rest would run as a
    // statement; bound, it is plain data. The table count below shows that nothing was dropped.
    const std::string hostile = "it's \"quoted\"; DROP TABLE options; --";
    DB::query("INSERT INTO options (key, value) VALUES (?, ?)", "langue", hostile);
    EXPECT_EQ(DB::getVar("SELECT value FROM options WHERE key = ?", "value", "langue"), hostile);
    EXPECT_EQ(tables().size(), 4u);

    auto result = DB::query("INSERT INTO purchase_transactions (transaction_id, receipt) VALUES (?, ?)", 42, "r");
    EXPECT_TRUE(result.complete);
    EXPECT_EQ(result.rowsAffected, 1);
    // The first row of an empty table would otherwise get rowid 1, so 42 shows that transaction_id
    // itself serves as the rowid.
    EXPECT_EQ(result.lastInsertRowID, 42);
    auto row = DB::getRow("SELECT * FROM purchase_transactions WHERE transaction_id = ?", 42);
    EXPECT_EQ(row["receipt"], "r");
    EXPECT_EQ(row["validated"], 0);
}

TEST_F(Database, EmptyResultsAndEngineErrors) {
    open(builtInSchema());
    // A missing row and an unknown column both give JSON false, a different type from a stored
    // number 0. A missing row gives null from getRow, and lists come back as empty arrays.
    EXPECT_EQ(DB::getVar("SELECT value FROM options WHERE key = ?", "value", "none"), false);
    EXPECT_EQ(DB::getVar("SELECT value FROM options", "other"), false);
    EXPECT_TRUE(DB::getRow("SELECT * FROM options WHERE key = ?", "none").is_null());
    EXPECT_EQ(DB::getColumn("SELECT key FROM options WHERE key = ?", "key", "none"), nlohmann::json::array());
    EXPECT_EQ(DB::getResults("SELECT * FROM purchases"), nlohmann::json::array());
    EXPECT_THROW(DB::query("SELEKT nothing"), platform::Error);
    DB::query("INSERT INTO purchases (product_id) VALUES (?)", "a");
    // The repeated product_id breaks a uniqueness rule of the table, and the engine's error
    // surfaces as an exception.
    EXPECT_THROW(DB::query("INSERT INTO purchases (product_id) VALUES (?)", "a"), platform::Error);
}

TEST_F(Database, TransactionsCommitOrRollBack) {
    open(builtInSchema());
    DB::startTransaction();
    DB::query("INSERT INTO purchases (product_id) VALUES (?)", "kept");
    DB::endTransaction();
    DB::startTransaction();
    DB::query("INSERT INTO purchases (product_id) VALUES (?)", "dropped");
    // Ending with false rolls back, while the call without an argument commits, so only "kept"
    // remains.
    DB::endTransaction(false);
    EXPECT_EQ(DB::getColumn("SELECT product_id FROM purchases", "product_id"), nlohmann::json({"kept"}));
}

// Stands outside the fixture because the first query must run while no instance exists.
TEST(DatabaseInstance, QueriesNeedTheInstanceAndThereIsOnlyOne) {
    try {
        DB::query("SELECT 1");
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_STREQ(e.what(), "Aucune instance de la classe DatabaseManager n'a été créée");
    }
    EXPECT_FALSE(DB::isConnected());
    // SQLite keeps this database in memory, so no file is left behind. The empty schema has no
    // blocks to apply.
    DB first(":memory:", "");
    try {
        DB second(":memory:", "");
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_STREQ(e.what(), "Cette classe ne peut être instanciée qu'une seule fois.");
    }
    // The refused second construction must not have unregistered the first.
    EXPECT_TRUE(DB::isConnected());
}

} // namespace
