#include "framework/cache/AirCacheLoader.h"
#include "framework/cache/CacheURLBuilder.h"
#include "framework/data/DB.h"
#include "platform/core/Settings.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Loader.h"
#include "platform/events/IOErrorEvent.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"
#include "support/CacheStorage.h"
#include "support/StandinSuite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using framework::AirCacheLoader;
using framework::DB;
namespace fs = std::filesystem;

// Reads in binary mode so the bytes compare exactly. A missing file gives an empty string.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Makes a square picture of one color. The served pictures differ in size, so the decoded width
// tells which one arrived.
std::string png(std::uint32_t color, int size) {
    auto bytes = platform::BitmapData(size, size, true, color).encodePNG();
    return std::string(bytes.begin(), bytes.end());
}

// A database and a cache folder in a temporary folder, and one stand-in for the suite serving a few
// pictures; time is fake.
struct Cache : testsupport::StandinSuite {
    // Declared before the loop, which is constructed from it: members are initialised in the order
    // of their declaration.
    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>();
    platform::Loop loop{clock};
    std::unique_ptr<testsupport::CacheStorage> storage;

    static void SetUpTestSuite() {
        // The files are in place before the server starts, and they serve the whole suite.
        servedFiles().write("cards/12.png", png(0xFFFF0000, 4));
        servedFiles().write("cards/13.png", png(0xFF00FF00, 6));
        servedFiles().write("bad/x.png", "not a picture");
        startStandin();
    }

    void SetUp() override {
        testsupport::StandinSuite::SetUp();
        loop.makeCurrent();
        // The server has been running since SetUpTestSuite, so its address is known here.
        storage = std::make_unique<testsupport::CacheStorage>(standin().baseUrl());
    }
    void TearDown() override { storage.reset(); }

    struct Outcome {
        int completes = 0;
        int errors = 0;
        // Stays 0 when no completion comes and becomes -1 when the loaded content is not a bitmap.
        int width = 0;
    };
    // Loads one URL to its end and reports what the listeners saw.
    Outcome load(const std::string& url) {
        auto loader = std::make_shared<AirCacheLoader>();
        Outcome out;
        loader->addEventListener(platform::Event::COMPLETE, [&](platform::Event&) {
            ++out.completes;
            auto* bitmap = dynamic_cast<platform::Bitmap*>(loader->localLoader->content().get());
            out.width = bitmap ? bitmap->bitmapData()->width() : -1;
        });
        loader->addEventListener(platform::IOErrorEvent::IO_ERROR, [&](platform::Event&) { ++out.errors; });
        loader->load(url);
        // The answer comes from a real server, so the loop is turned until one of the two events
        // arrives and not for a fixed number of frames.
        EXPECT_TRUE(loop.runUntil([&] { return out.completes + out.errors > 0; }));
        loop.advance(0); // nothing more may follow
        return out;
    }
    std::size_t requests(const std::string& path) { return standin().log(path).size(); }
    nlohmann::json row(const std::string& url) {
        // The cache file name doubles as the key of the row. The result is null when there is no
        // such row.
        return DB::getRow("SELECT * FROM cache_files WHERE unique_id = ?", AirCacheLoader::cacheFileName(url));
    }
};

TEST_F(Cache, AStampedPictureIsDownloadedOnceAndThenReadFromDisk) {
    std::string url = standin().baseUrl() + "cards/12.png";
    Outcome first = load(url + "?v=7");
    EXPECT_EQ(first.completes, 1);
    EXPECT_EQ(first.width, 4);
    EXPECT_EQ(requests("/cards/12.png"), 1u);
    std::string name = AirCacheLoader::cacheFileName(url);
    // The name is 32 characters followed by the extension, here the 4 characters of ".png".
    EXPECT_EQ(name.size(), 32u + 4u);
    EXPECT_EQ(name.substr(32), ".png");
    EXPECT_TRUE(fs::is_regular_file(AirCacheLoader::cacheFolder() / name));
    // For a stamped URL this column holds the stamp itself, and the address is stored without its
    // query.
    EXPECT_EQ(row(url)["filemtime"], 7);
    EXPECT_EQ(row(url)["online_url"], url);
    EXPECT_TRUE(AirCacheLoader::hasInDB(url + "?v=7"));
    // The name is found, but the stored stamp is 7, so the copy does not count for version 8.
    EXPECT_FALSE(AirCacheLoader::hasInDB(url + "?v=8"));

    Outcome again = load(url + "?v=7");
    EXPECT_EQ(again.completes, 1);
    EXPECT_EQ(requests("/cards/12.png"), 1u); // no request at all

    // A minute passes so that the new download date differs from the first one and the last check
    // can tell them apart.
    clock->advance(60'000);
    Outcome newer = load(url + "?v=8");
    EXPECT_EQ(newer.completes, 1);
    EXPECT_EQ(requests("/cards/12.png"), 2u);
    EXPECT_EQ(row(url)["filemtime"], 8);
    // The clock gives milliseconds and the table holds seconds.
    EXPECT_EQ(row(url)["download_date"], clock->unixMillis() / 1000);
}

TEST_F(Cache, AnUnstampedPictureIsRevalidatedAfterFiveDaysWithoutABodyWhenUnchanged) {
    std::string url = standin().baseUrl() + "cards/13.png";
    Outcome first = load(url);
    EXPECT_EQ(first.completes, 1);
    EXPECT_EQ(first.width, 6);
    auto checks = standin().log("/checksum.php");
    ASSERT_EQ(checks.size(), 1u);
    // There is no copy yet, so the time sent along is empty. The file is named relative to the
    // server's base address.
    EXPECT_EQ(checks[0]["queryFields"].dump(), R"([["file","cards/13.png"],["filemtime",""]])");
    std::int64_t mtime = row(url)["filemtime"].get<std::int64_t>();
    EXPECT_GT(mtime, 0); // the server's "X-Filemtime"

    // Within the period the copy is used as it is.
    clock->advance(4 * 86400'000.0);
    EXPECT_EQ(load(url).completes, 1);
    EXPECT_EQ(requests("/checksum.php"), 1u);

    // After it, the script is asked with the stored time and answers with no body.
    fs::path file = AirCacheLoader::cacheFolder() / AirCacheLoader::cacheFileName(url);
    std::string before = slurp(file);
    // 4 + 2 = 6 days since the download, which is past the period of five.
    clock->advance(2 * 86400'000.0);
    EXPECT_EQ(load(url).completes, 1);
    checks = standin().log("/checksum.php");
    ASSERT_EQ(checks.size(), 2u);
    // The second query field is "filemtime"; its value is what the first answer stored.
    EXPECT_EQ(checks[1]["queryFields"][1][1], std::to_string(mtime));
    EXPECT_EQ(slurp(file), before);
    // The date is renewed although the file stayed the same, so the next five days count from
    // here. Otherwise each later load would ask again.
    EXPECT_EQ(row(url)["download_date"], clock->unixMillis() / 1000);

    // "Unchanged" for a copy that has gone fetches the file itself.
    fs::remove(file);
    // Counted from the renewed date, six days make the copy due for a check once more.
    clock->advance(6 * 86400'000.0);
    EXPECT_EQ(load(url).completes, 1);
    // This is the first direct request for the picture, since the bytes of the first load came
    // through checksum.php.
    EXPECT_EQ(requests("/cards/13.png"), 1u);
    EXPECT_EQ(slurp(file), before);
}

TEST_F(Cache, AFailedLoadRemovesTheRowAndGivesOneIoError) {
    std::string url = standin().baseUrl() + "cards/99.png";
    // Plants a row with stamp 1 and no file behind it, so the test can see that the failed load
    // takes the row away.
    DB::query("INSERT INTO cache_files (unique_id, filemtime, online_url) VALUES (?, 1, ?)",
              AirCacheLoader::cacheFileName(url), url);
    Outcome missing = load(url + "?v=3"); // 404: an HTTP error is a failure and is never cached
    EXPECT_EQ(missing.completes, 0);
    EXPECT_EQ(missing.errors, 1);
    EXPECT_TRUE(row(url).is_null());
    EXPECT_FALSE(fs::exists(AirCacheLoader::cacheFolder() / AirCacheLoader::cacheFileName(url)));

    // Bytes that are not a picture fail in the decoder, also once.
    Outcome corrupt = load(standin().baseUrl() + "bad/x.png?v=2");
    EXPECT_EQ(corrupt.errors, 1);
    EXPECT_TRUE(row(standin().baseUrl() + "bad/x.png").is_null());
}

TEST_F(Cache, ServerAddressesCannotChooseWhereTheFileGoes) {
    struct Case {
        const char* url;
        const char* extension;
    };
    // The extension is what follows the last dot, as long as it is plain: a slash or an escape
    // after the dot gives none, the query is cut off first, and a long one is shortened to 8
    // characters, so ".verylongextension" becomes ".verylong".
    const Case cases[] = {
        {"http://h/a/12.png", ".png"},
        {"http://h/a/x.tar.gz", ".gz"},
        {"http://h/a/x.png/../../../../etc/passwd", ""},
        {"http://h/a/evil.p/ng", ""},
        {"http://h/a/x.png%2F..%2F..", ""},
        {"http://h/a/x.verylongextension", ".verylong"},
        {"http://h/a/noextension", ""},
        {"http://h/a/x.jpg?y=1/..", ".jpg"},
    };
    for (const Case& c : cases) {
        std::string name = AirCacheLoader::cacheFileName(c.url);
        EXPECT_EQ(name.substr(32), c.extension) << c.url;
        EXPECT_EQ(name.find('/'), std::string::npos) << c.url;
        EXPECT_EQ(name.find(".."), std::string::npos) << c.url;
    }
    // "%2F" is an encoded slash, so a loader that decoded it would write two folders further up.
    Outcome hostile = load(standin().baseUrl() + "cards/..%2F..%2Fescape.png?v=1");
    EXPECT_EQ(hostile.errors, 1);
    // Searches the whole temporary root and not just the cache folder, because a file that got out
    // would lie beside it.
    for (const auto& entry : fs::recursive_directory_iterator(storage->root)) {
        EXPECT_EQ(entry.path().filename().string().find("escape"), std::string::npos) << entry.path();
    }
}

TEST_F(Cache, CleanUpRemovesFilesAndRowsAndADestroyedLoaderHearsNothing) {
    std::string url = standin().baseUrl() + "cards/12.png?v=1";
    EXPECT_EQ(load(url).completes, 1);
    fs::create_directories(AirCacheLoader::cacheFolder() / "sub");
    std::ofstream(AirCacheLoader::cacheFolder() / "sub" / "old.bin") << "x";
    AirCacheLoader::cleanUpCache();
    // Files in subfolders go while the folders stay: is_empty throws for a path that does not
    // exist, so "sub" must still be there.
    EXPECT_TRUE(fs::is_empty(AirCacheLoader::cacheFolder() / "sub"));
    EXPECT_EQ(DB::getResults("SELECT * FROM cache_files"), nlohmann::json::array());

    int heard = 0;
    {
        auto loader = std::make_shared<AirCacheLoader>();
        loader->addEventListener(platform::Event::COMPLETE, [&](platform::Event&) { ++heard; });
        // The cache was just emptied, so this load needs the network and is still under way when
        // the block ends and releases the loader.
        loader->load(url);
    }
    // Gives a late answer time to arrive. It must find no loader and raise no event.
    for (int turn = 0; turn < 50; ++turn) {
        loop.advance(10);
    }
    EXPECT_EQ(heard, 0);
}

// A listener that lets go of the last reference to the loader inside its own event: the loader must
// not touch itself after the event (run this under the sanitizer build).
TEST_F(Cache, AListenerMayDropTheLoaderInItsOwnEvent) {
    struct Case {
        const char* name;
        std::string url;
        const char* type;
        bool completes;
    };
    // The order matters: the second case repeats the URL and stamp of the first, so it finds the
    // copy the first one left on disk.
    const Case cases[] = {
        {"picture", standin().baseUrl() + "cards/12.png?v=4", AirCacheLoader::TYPE_DISPLAYOBJECT, true},
        {"picture from disk", standin().baseUrl() + "cards/12.png?v=4", AirCacheLoader::TYPE_DISPLAYOBJECT, true},
        {"text", standin().baseUrl() + "cards/13.png?v=5", AirCacheLoader::TYPE_TEXT, true},
        {"missing file", standin().baseUrl() + "cards/98.png?v=1", AirCacheLoader::TYPE_DISPLAYOBJECT, false},
        {"bytes that are no picture", standin().baseUrl() + "bad/x.png?v=9", AirCacheLoader::TYPE_DISPLAYOBJECT, false},
    };
    for (const Case& c : cases) {
        auto loader = std::make_shared<AirCacheLoader>();
        std::weak_ptr<AirCacheLoader> weak = loader;
        std::shared_ptr<platform::Loader> picture;
        int completes = 0;
        int errors = 0;
        loader->addEventListener(platform::Event::COMPLETE, [&](platform::Event&) {
            ++completes;
            picture = loader->localLoader; // kept beyond the loader, as a screen keeps what it shows
            // The test's own pointer is the last reference, so the loader is destroyed here while
            // its event is still being delivered.
            loader.reset();
        });
        loader->addEventListener(platform::IOErrorEvent::IO_ERROR, [&](platform::Event&) {
            ++errors;
            loader.reset();
        });
        loader->load(c.url, c.type);
        EXPECT_TRUE(loop.runUntil([&] { return completes + errors > 0; })) << c.name;
        // Keeps the loop running after the event, so that a second one would show in the counts.
        loop.advance(100);
        EXPECT_EQ(completes, c.completes ? 1 : 0) << c.name;
        EXPECT_EQ(errors, c.completes ? 0 : 1) << c.name;
        // Nothing else, such as a pending request or the kept picture, may still hold the loader.
        EXPECT_TRUE(weak.expired()) << c.name;
        // The decoder that outlives the loader no longer calls into it.
        if (picture) {
            picture->contentLoaderInfo().dispatchEvent(platform::Event(platform::Event::COMPLETE));
        }
    }
}

// The file is written but its row cannot be: the load ends in "ioError", not in silence.
TEST_F(Cache, ADatabaseFailureWhileStoringEndsInAnIoError) {
    auto loader = std::make_shared<AirCacheLoader>();
    int completes = 0;
    int errors = 0;
    loader->addEventListener(platform::Event::COMPLETE, [&](platform::Event&) { ++completes; });
    loader->addEventListener(platform::IOErrorEvent::IO_ERROR, [&](platform::Event&) { ++errors; });
    loader->load(standin().baseUrl() + "cards/13.png?v=2");
    storage->db.reset(); // gone while the download runs
    EXPECT_TRUE(loop.runUntil([&] { return completes + errors > 0; }));
    // A completion that came after the error would be caught here.
    loop.advance(100);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(errors, 1);
}

TEST(CacheURLBuilder, StampsNamesFromTheServersTable) {
    // The clock stands at 1,700,000,000,000 ms, which gives the stamp 1700000000 in seconds
    // further down.
    platform::Loop loop(std::make_shared<platform::FakeClock>(1'700'000'000'000));
    loop.makeCurrent();
    using framework::CacheURLBuilder;
    // The builder keeps one static instance, so it is cleared before this test and again after it.
    CacheURLBuilder::resetForTesting();
    EXPECT_EQ(CacheURLBuilder::build("config.xml"), "config.xml"); // no instance yet
    CacheURLBuilder::initWithFileRefs({{{"fn", "config.xml"}, {"t", 12345}}, {{"fn", "readme"}, {"t", 7}}});
    CacheURLBuilder::initWithFileRefs({{{"fn", "config.xml"}, {"t", 1}}}); // only the first call counts
    // The stamp goes in front of the extension, or at the end of a name that has none. 12345 and
    // not 1 shows that the second table was ignored.
    EXPECT_EQ(CacheURLBuilder::build("config.xml"), "config_12345.xml");
    EXPECT_EQ(CacheURLBuilder::build("readme"), "readme_7");
    EXPECT_EQ(CacheURLBuilder::build("absent.txt"), "absent.txt");
    // With the flag set, a name the table lacks is stamped with the current time; without it the
    // name comes back unchanged.
    EXPECT_EQ(CacheURLBuilder::build("absent.txt", true), "absent_1700000000.txt");
    CacheURLBuilder::resetForTesting();
}

} // namespace
