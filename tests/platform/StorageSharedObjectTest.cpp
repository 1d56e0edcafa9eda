/*
 * Exercises named JSON stores on real files in a temporary folder: sharing within a registry,
 * saving, recovery after a crash, and use by several processes. A registry hands out one store per
 * name, changes stay in memory until a flush, a close of the registry or a normal exit, and a new
 * registry on the same folder shows what really reached the disk. Crashes and rival processes are
 * made with fork, and the children report through exit codes, since a failed expectation in a
 * child would not reach the parent.
 */
#include "NetTestServer.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/storage/SharedObject.h"
#include "platform/storage/SharedObjectRegistry.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace platform;
namespace fs = std::filesystem;
using nlohmann::json;

struct Stores : testing::Test {
    fs::path folder;

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "doz-stores-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
    }
    void TearDown() override { fs::remove_all(folder); }

    // Runs `body` in a child process that ends with _exit(0) (no exit handlers, like a crash) unless
    // the body ends the process itself. Gives the child's exit code.
    static int inChild(const std::function<void()>& body) {
        // Buffered output is written before the fork. Otherwise the child gets a copy of the
        // buffer, and a body that leaves through std::exit would print it a second time.
        std::fflush(nullptr);
        pid_t pid = ::fork();
        if (pid == 0) {
            // An exception must not leave this block in the child, or the child would go on
            // running the test program as a second copy of it.
            try {
                body();
            } catch (...) {
                ::_exit(99);
            }
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child ended by a signal has no exit code. -1 stands for that and cannot clash with a
        // real code, which lies between 0 and 255.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // What a fresh run finds in the folder.
    json reopen(const std::string& name) {
        // A new registry has no stores in memory, so the data has to come from the file. The
        // result is copied out before the registry closes.
        SharedObjectRegistry registry(folder);
        return registry.getLocal(name)->data();
    }

    std::vector<std::string> files() const {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(folder)) {
            out.push_back(entry.path().filename().string());
        }
        // Directory iteration has no defined order, so the names are sorted to be comparable with
        // a fixed list.
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(Stores, EveryUserOfANameSharesOneStoreAndSeesWritesAtOnce) {
    SharedObjectRegistry registry(folder);
    auto login = registry.getLocal("TolmireVandroCache");
    auto other = registry.getLocal("TolmireVandroCache");
    EXPECT_EQ(login, other);
    login->data()["autoLog"] = "zumrak";
    login->data()["gmr"] = {{"score", {3, 1}}, {"won", true}};
    // Closing one user's store does not cut off the others: the writes stay visible through the
    // second pointer and still count as unsaved.
    login->close();
    EXPECT_EQ(other->data()["autoLog"], "zumrak");
    EXPECT_EQ(other->data()["gmr"]["score"][1], 1);
    EXPECT_TRUE(other->hasUnsavedChanges());
    EXPECT_NE(registry.getLocal("GooglePlusCache"), login);
    // Nothing reaches the disk before a save.
    EXPECT_TRUE(files().empty());
}

TEST_F(Stores, ASavedStoreSurvivesARestartAndAnUnsavedWriteDiesWithACrash) {
    int code = inChild([&] {
        SharedObjectRegistry registry(folder);
        auto store = registry.getLocal("TolmireVandroCache");
        store->data()["uuid2"] = "device-1";
        store->data()["iv"] = "x";
        // The exit code 2 separates a failed save from the later, intended end with 0.
        if (!store->flush()) {
            ::_exit(2);
        }
        // One key is added and one removed after the save. The reopened store must therefore lack
        // "token" and still hold "iv".
        store->data()["token"] = "unsaved";
        store->data().erase("iv");
        // A crash: no save, no exit handlers, no destructors.
        ::_exit(0);
    });
    ASSERT_EQ(code, 0);
    EXPECT_EQ(reopen("TolmireVandroCache"), (json{{"uuid2", "device-1"}, {"iv", "x"}}));
}

TEST_F(Stores, ANormalEndSavesWhatWasNotSaved) {
    // The app's own stores are saved by the exit handler.
    int code = inChild([&] {
        // The folder setting has to be in place before the first store is asked for, so that the
        // app's registry works inside the test folder.
        Settings::instance().set("folders.storage", folder.string());
        SharedObject::getLocal("TolmireVandroCache")->data()["reward_rater1.2"] = "1";
        // std::exit runs the exit handlers. Returning from the body instead would end in _exit,
        // which skips them, and nothing would be saved.
        std::exit(0);
    });
    ASSERT_EQ(code, 0);
    // The app keeps its stores in a "stores" folder below the storage folder, unlike the
    // registries made directly on the test folder.
    SharedObjectRegistry registry(folder / "stores");
    EXPECT_EQ(registry.getLocal("TolmireVandroCache")->data(), (json{{"reward_rater1.2", "1"}}));

    // A registry saves when it closes.
    {
        SharedObjectRegistry own(folder);
        own.getLocal("counters")->data()["shown"] = 3;
    }
    EXPECT_EQ(reopen("counters")["shown"], 3);
}

TEST_F(Stores, AStoreFileIsNeverSeenHalfWritten) {
    // The child sends one byte through this pipe after each flush, which lets the parent wait for
    // complete saves without sleeping.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    std::fflush(nullptr);
    pid_t writer = ::fork();
    if (writer == 0) {
        ::close(ready[0]);
        SharedObjectRegistry registry(folder);
        auto store = registry.getLocal("big");
        for (int version = 1;; ++version) {
            store->data()["version"] = version;
            // The letter follows from the version, so a file mixing two saves would be noticed:
            // version 3 goes with 'd', version 26 with 'a' again. The large size makes it likely
            // that the kill lands in the middle of a write.
            store->data()["payload"] = std::string(200000, static_cast<char>('a' + version % 26));
            store->flush();
            char tick = 1;
            if (::write(ready[1], &tick, 1) != 1) {
                ::_exit(0);
            }
        }
    }
    ::close(ready[1]);
    // Killed at some point of its endless saving, after three complete saves.
    char ticks[3];
    std::size_t got = 0;
    while (got < sizeof ticks) {
        ssize_t n = ::read(ready[0], ticks + got, sizeof ticks - got);
        // A read of 0 means the child ended early. That is seen only because the parent has closed
        // its own writing end; with it open the read would block forever.
        ASSERT_GT(n, 0);
        got += static_cast<std::size_t>(n);
    }
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    ::close(ready[0]);

    json data = reopen("big");
    ASSERT_TRUE(data.contains("version"));
    int version = data["version"];
    // The child may finish more saves between the third byte and the kill, so 3 is a lower bound
    // and not the expected value.
    EXPECT_GE(version, 3);
    EXPECT_EQ(data["payload"], std::string(200000, static_cast<char>('a' + version % 26)));
    // Whatever temporary file the kill left is gone once the store is opened again.
    EXPECT_EQ(files(), (std::vector<std::string>{"big.json"}));
}

TEST_F(Stores, TheFileIsPrivateJsonAndClearRemovesIt) {
    SharedObjectRegistry registry(folder);
    auto store = registry.getLocal("fb-token.v2");
    store->data()["login_pass"] = "s3cret";
    ASSERT_TRUE(store->flush());
    EXPECT_FALSE(store->hasUnsavedChanges());
    struct stat info {};
    ASSERT_EQ(::stat((folder / "fb-token.v2.json").c_str(), &info), 0);
    // Owner read and write only, as the stores may hold logins and tokens.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::ifstream in(folder / "fb-token.v2.json");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(json::parse(text.str()), (json{{"login_pass", "s3cret"}}));
    // The size is the number of bytes of the saved text, not the number of keys.
    EXPECT_EQ(store->size(), text.str().size());

    // Clearing takes the file away at once, without a flush, and leaves nothing waiting to be
    // saved.
    store->clear();
    EXPECT_TRUE(store->data().empty());
    EXPECT_TRUE(files().empty());
    EXPECT_FALSE(store->hasUnsavedChanges());
}

TEST_F(Stores, ANameNeverChoosesAPath) {
    SharedObjectRegistry registry(folder / "stores");
    // The name with a zero byte is built with its length. From the literal alone the string would
    // stop at the zero and become "a", which is a valid name. The last but one entry is a single
    // character over the limit, while the accepted list below has one exactly at it.
    const std::vector<std::string> refused = {
        "../escape",  "..",          ".",
        "",           "a/b",         "/etc/passwd",
        ".hidden",    "a\\b",        std::string("a\0b", 3),
        "with blank", "caf\xC3\xA9", std::string(SharedObject::kMaxNameLength + 1, 'n'),
        "x\n"};
    for (const auto& name : refused) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(SharedObject::isValidName(name));
        EXPECT_THROW(registry.getLocal(name), Error);
    }
    for (const std::string& name :
         std::vector<std::string>{"TolmireVandroCache", "GooglePlusCache", "rater_prompt-2.v1",
                                  std::string(SharedObject::kMaxNameLength, 'n')}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(registry.getLocal(name)->flush());
        EXPECT_TRUE(fs::exists(folder / "stores" / (name + ".json")));
    }
    // The registry works one level below the test folder, so "../escape" would have ended up here
    // if it had been used as a path.
    EXPECT_FALSE(fs::exists(folder / "escape.json"));
}

TEST_F(Stores, ADamagedOrForeignFileStartsEmptyAndIsReplacedByTheNextSave) {
    std::vector<std::string> logged;
    // The sink refers to the local list, so it has to be taken out again before the list goes
    // away.
    Log::setSink([&](Log::Level, std::string_view text) { logged.emplace_back(text); });
    std::ofstream(folder / "broken.json") << "{\"half\": ";
    // This is valid JSON, but its top level is an array, and a store needs an object.
    std::ofstream(folder / "list.json") << "[1, 2]";
    std::ofstream(folder / "target.txt") << "keep me";
    fs::create_symlink(folder / "target.txt", folder / "linked.json");
    {
        SharedObjectRegistry registry(folder);
        for (const char* name : {"broken", "list", "linked"}) {
            SCOPED_TRACE(name);
            auto store = registry.getLocal(name);
            EXPECT_TRUE(store->data().is_object());
            EXPECT_TRUE(store->data().empty());
            store->data()["fresh"] = true;
        }
        // Text that is not UTF-8 is saved with replacement characters rather than lost.
        registry.getLocal("bytes")->data()["raw"] = std::string("a\xFF"
                                                                "b");
    }
    Log::setSink(nullptr);
    // Three files could not be used, and the total is three messages.
    EXPECT_EQ(logged.size(), 3u);
    EXPECT_EQ(reopen("broken"), (json{{"fresh", true}}));
    EXPECT_EQ(reopen("linked"), (json{{"fresh", true}}));
    // The save replaced the link itself with an ordinary file. Had it written through the link,
    // the text in the target would be gone.
    EXPECT_FALSE(fs::is_symlink(folder / "linked.json"));
    std::ifstream target(folder / "target.txt");
    std::string kept;
    std::getline(target, kept);
    EXPECT_EQ(kept, "keep me");
    EXPECT_EQ(reopen("bytes")["raw"], "a\xEF\xBF\xBD"
                                      "b");
}

// Another process's save in progress holds the folder; its temporary file is not a crash leftover.
TEST_F(Stores, ALoadLeavesTheTemporaryFileOfASaveUnderWayInAnotherProcess) {
    std::ofstream(folder / "shared.json") << R"({"a": 1})";
    // The name follows the pattern of the store's own temporary files: a dot, the file name and a
    // random ending. A load with no save under way removes such a file, as the end of the test
    // shows.
    const fs::path temp = folder / ".shared.json.AbC123";
    std::ofstream(temp) << R"({"a": 2, "half)";
    {
        int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(fd, 0);
        // The shared lock on the folder plays the part of a running save. It belongs to the open
        // file description, so it holds until this descriptor and the child's inherited copy are
        // both closed.
        ASSERT_EQ(::flock(fd, LOCK_SH), 0);
        EXPECT_EQ(inChild([&] {
                      // The child must read the last complete file and leave the half-written one
                      // alone; either failure gives exit code 1.
                      if (reopen("shared") != json{{"a", 1}} || !fs::exists(temp)) {
                          ::_exit(1);
                      }
                  }),
                  0);
        EXPECT_TRUE(fs::exists(temp));
        ::close(fd);
    }
    // Once no save is under way, what is left is a crash's and goes.
    EXPECT_EQ(reopen("shared"), (json{{"a", 1}}));
    EXPECT_EQ(files(), (std::vector<std::string>{"shared.json"}));
}

TEST_F(Stores, TwoProcessesSavingOneStoreNeverLoseACompleteSave) {
    // One process saves again and again while the other loads the same store.
    constexpr int kSaves = 200;
    std::fflush(nullptr);
    pid_t writer = ::fork();
    if (writer == 0) {
        SharedObjectRegistry registry(folder);
        auto store = registry.getLocal("both");
        for (int i = 1; i <= kSaves; ++i) {
            store->data()["child"] = i;
            if (!store->flush()) {
                ::_exit(1);
            }
        }
        ::_exit(0);
    }
    int status = 0;
    // With WNOHANG the call returns 0 while the child still runs, so the parent keeps loading for
    // as long as the child keeps saving.
    while (::waitpid(writer, &status, WNOHANG) == 0) {
        // Every round makes a new registry, because one that already holds the store would not
        // need to read the file again. If a load took the writer's temporary file for a leftover,
        // a flush in the child could fail and give exit code 1.
        SharedObjectRegistry registry(folder);
        registry.getLocal("both");
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a save failed while another process loaded the store";
    EXPECT_EQ(reopen("both")["child"], kSaves);
}

TEST_F(Stores, AStoreFileNestedTooDeepStartsEmptyAndDataTooDeepIsNotSaved) {
    std::vector<std::string> logged;
    Log::setSink([&](Log::Level, std::string_view text) { logged.emplace_back(text); });
    // The brackets match, so the text is well-formed JSON and only its depth of 100000 arrays
    // makes it unusable.
    std::ofstream(folder / "deep.json") << "{\"a\":" << std::string(100000, '[') << std::string(100000, ']') << "}";
    {
        SharedObjectRegistry registry(folder);
        auto store = registry.getLocal("deep");
        EXPECT_TRUE(store->data().empty());
        json value = json::array();
        for (int i = 0; i < 100000; ++i) {
            json outer = json::array();
            // The value is moved at each level. A copy would walk the whole tree built so far in
            // every round.
            outer.push_back(std::move(value));
            value = std::move(outer);
        }
        store->data()["built"] = std::move(value);
        EXPECT_FALSE(store->flush());
        // The deep value has to go before the registry closes, or the closing save would be
        // refused as well and "fine" would be lost.
        store->data().erase("built");
        store->data()["fine"] = true;
    }
    Log::setSink(nullptr);
    EXPECT_GE(logged.size(), 2u);
    EXPECT_EQ(reopen("deep"), (json{{"fine", true}}));
}

} // namespace
