/*
 * Checks how the storage and cache folders are chosen, first from settings, then from the XDG
 * variables, then from HOME, and that they are created private. Settings and environment are
 * process-wide, so scope objects change them and put them back, while the fixture gives each test
 * its own temporary root.
 */
#include "NetTestServer.h"

#include "platform/core/Error.h"
#include "platform/storage/Folders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

using namespace platform;
namespace fs = std::filesystem;

// Sets an environment variable for a scope.
class EnvScope {
public:
    EnvScope(const char* name, const char* value) : name_(name) {
        // The old value is copied because the pointer from getenv may become invalid once the
        // variable is changed.
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;
    // A variable that was not set before is removed again, not left as an empty string.
    ~EnvScope() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

struct FoldersFixture : testing::Test {
    fs::path root;
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so it needs a writable string.
        std::string pattern = (fs::temp_directory_path() / "doz-folders-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
    }
    void TearDown() override { fs::remove_all(root); }

    static unsigned mode(const fs::path& p) {
        struct stat info {};
        ::stat(p.c_str(), &info);
        // The mask keeps the nine permission bits and drops the file type.
        return info.st_mode & 0777;
    }
};

TEST_F(FoldersFixture, SettingsChooseTheFoldersAndTheyAreMadePrivate) {
    nettest::SettingScope storage("folders.storage", (root / "a/b/storage").string());
    nettest::SettingScope caches("folders.caches", (root / "caches").string());
    EXPECT_EQ(Folders::appStorage(), root / "a/b/storage");
    EXPECT_EQ(Folders::caches(), root / "caches");
    EXPECT_TRUE(fs::is_directory(root / "a/b/storage"));
    EXPECT_EQ(mode(root / "a/b/storage"), 0700u);
    EXPECT_EQ(mode(root / "caches"), 0700u);
}

TEST_F(FoldersFixture, WithoutSettingsTheXdgFoldersServeAndOnlyAbsoluteOnesCount) {
    EnvScope home("HOME", (root / "home").c_str());
    {
        EnvScope data("XDG_DATA_HOME", (root / "data").c_str());
        EnvScope cache("XDG_CACHE_HOME", (root / "cache").c_str());
        EXPECT_EQ(Folders::appStorage(), root / "data/dozuzezo");
        EXPECT_EQ(Folders::caches(), root / "cache/dozuzezo");
    }
    // The inner scopes have ended, so both variables start from their earlier state. A relative
    // path is ignored like a missing one, and HOME decides.
    EnvScope data("XDG_DATA_HOME", "relative/data");
    EnvScope cache("XDG_CACHE_HOME", nullptr);
    EXPECT_EQ(Folders::appStorage(), root / "home/.local/share/dozuzezo");
    EXPECT_EQ(Folders::caches(), root / "home/.cache/dozuzezo");
}

TEST_F(FoldersFixture, AFileInTheWayIsAnError) {
    std::ofstream(root / "taken") << "x";
    nettest::SettingScope storage("folders.storage", (root / "taken").string());
    EXPECT_THROW(Folders::appStorage(), Error);
    // Here a parent of the wanted folder is a file, so the folder cannot be created.
    nettest::SettingScope caches("folders.caches", (root / "taken/below").string());
    EXPECT_THROW(Folders::caches(), Error);
}

} // namespace
