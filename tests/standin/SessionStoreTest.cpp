/*
 * Runs SessionStore on a database file in a temporary folder, made anew for each test. The store
 * reads its time through a callback that returns now_, so tests reach the idle limit by adding
 * seconds to that field instead of waiting.
 */
#include "standin/SessionStore.h"
#include "standin/Database.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace standin {
namespace {

class SessionStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "doz-sessions-XXXXXX").string();
        // mkdtemp writes the folder's final name over the X characters, so it needs the string's
        // writable buffer.
        folder_ = ::mkdtemp(pattern.data());
        db_ = std::make_unique<Database>(folder_ / "standin.sqlite");
        sessions_ = std::make_unique<SessionStore>(*db_, kIdle, [this] { return now_; });
    }
    void TearDown() override {
        // The store works on the database, so it is destroyed first, and both are gone before
        // their folder is removed.
        sessions_.reset();
        db_.reset();
        std::filesystem::remove_all(folder_);
    }

    static constexpr std::int64_t kIdle = 1440;
    std::int64_t now_ = 1'700'000'000;
    std::filesystem::path folder_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<SessionStore> sessions_;
};

TEST_F(SessionStoreTest, ASessionLastsWhileUsedAndExpiresWhenIdle) {
    std::string used = sessions_->create();
    std::string idle = sessions_->create();
    sessions_->setValue(idle, "k", 1);
    for (int i = 0; i < 3; ++i) {
        // Steps of 1439 seconds stay one short of the limit. After three, 4317 seconds have
        // passed: the touched session lives on, the other is long expired.
        now_ += kIdle - 1;
        EXPECT_TRUE(sessions_->touch(used)) << i;
    }
    EXPECT_FALSE(sessions_->touch(idle));
    EXPECT_FALSE(sessions_->exists(idle));
    EXPECT_TRUE(sessions_->exists(used));
    auto listed = sessions_->list();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["id"], used);
}

// Clients that never send their session back leave a row each; expired rows go, so they do not pile up.
TEST_F(SessionStoreTest, ExpiredRowsAreRemovedAsNewSessionsStart) {
    for (int i = 0; i < 50; ++i) {
        sessions_->create();
    }
    now_ += kIdle + 61;
    std::string fresh = sessions_->create();
    // Reads the table directly, which shows that expired rows are deleted and not merely left out
    // of a listing.
    auto rows = db_->query("SELECT id FROM sessions");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(Database::text(rows[0][0]), fresh);
    EXPECT_TRUE(db_->query("SELECT 1 FROM session_values").empty());
}

TEST_F(SessionStoreTest, AnIssuedIdBecomesASessionOnlyWhenUsedAgainInTimeOrGivenAValue) {
    std::string late = sessions_->issue();
    std::string used = sessions_->issue();
    std::string valued = sessions_->issue();
    EXPECT_TRUE(SessionStore::isWellFormed(used));
    EXPECT_TRUE(sessions_->list().empty());

    sessions_->setValue(valued, "player", 7);
    EXPECT_EQ(sessions_->value(valued, "player"), nlohmann::json(7));
    // An age of exactly 1440 seconds is still in time; one second more is too late.
    now_ += kIdle;
    EXPECT_TRUE(sessions_->touch(used));
    EXPECT_EQ(sessions_->list().size(), 2u);
    now_ += 1;
    EXPECT_FALSE(sessions_->touch(late));
    EXPECT_TRUE(sessions_->touch(used));
    EXPECT_FALSE(sessions_->touch("never-issued"));
    std::string forgotten = sessions_->issue();
    // Drops ids that were merely issued as well as established sessions.
    sessions_->forgetAll();
    EXPECT_FALSE(sessions_->touch(forgotten));
    EXPECT_FALSE(sessions_->touch(used));
    EXPECT_TRUE(sessions_->list().empty());
}

} // namespace
} // namespace standin
