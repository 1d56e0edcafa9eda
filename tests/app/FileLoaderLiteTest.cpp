#include "app/tools/FileLoaderLite.h"

#include "AssetPackFixture.h"
#include "app/assets/AssetPack.h"
#include "app/assets/Assets.h"
#include "app/tools/FileLoaderProgressEvent.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/display/Bitmap.h"
#include "platform/events/IOErrorEvent.h"
#include "platform/events/ProgressEvent.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"
#include "support/StandinSuite.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using app::FileLoaderLite;

// A loader that records what it tells, in order, and can refuse a file's request as it starts.
class TracingLoader : public FileLoaderLite {
public:
    // "end" for ALL_LOADED and "error " followed by the event's text for a failure, so one list
    // shows both what happened and in what order.
    std::vector<std::string> trace;
    std::string refused; // a URL whose request cannot be sent
    std::vector<double> progress;

    TracingLoader() {
        addEventListener(ALL_LOADED, [this](platform::Event&) { trace.push_back("end"); });
        addEventListener(platform::IOErrorEvent::IO_ERROR, [this](platform::Event& e) {
            trace.push_back("error " + static_cast<platform::IOErrorEvent&>(e).text);
        });
        addEventListener(app::FileLoaderProgressEvent::PROGRESS, [this](platform::Event& e) {
            progress.push_back(static_cast<app::FileLoaderProgressEvent&>(e).progress);
        });
    }
    // A header name may not contain a space, so this request cannot be sent and fails at the start
    // of the read, before anything reaches the server. Other files get the base class's request
    // unchanged.
    platform::URLRequest createCurrentUrlRequest() const override {
        auto request = FileLoaderLite::createCurrentUrlRequest();
        if (currentFile == refused) {
            request.requestHeaders.push_back({"bad name", "x"});
        }
        return request;
    }
    // Progress as it is reported for the current file after `done` of `total` files left the queue.
    double progressAt(int total, int started, std::uint64_t loaded, std::uint64_t size) {
        // Sets up the queue by hand and feeds one event straight to onProgress, without a
        // download. For total 4 and started 2, four files are queued and two popped, so the second
        // is the current one and two still wait.
        loadTXTQueue.clear();
        for (int i = 0; i < total; ++i) {
            addTxt("file" + std::to_string(i));
        }
        for (int i = 0; i < started; ++i) {
            loadTXTQueue.pop_front();
        }
        progress.clear();
        platform::ProgressEvent event(platform::ProgressEvent::PROGRESS, loaded, size);
        onProgress(event);
        // -1 means that no progress event was sent; it cannot be mistaken for a real value, which
        // starts at 0.
        return progress.empty() ? -1 : progress.back();
    }
};

// A loop on a fake clock, an empty content table and registry, and the log lines of the test (every
// line, and the error lines apart).
struct LoaderFixture : testing::Test {
    // The clock is declared before the loop because members are initialised in that order and the
    // loop takes the clock.
    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>();
    platform::Loop loop{clock};
    std::vector<std::string> logLines;
    std::vector<std::string> errorLines;

    void SetUp() override {
        // The loop is made current before anything is loaded, so that the loader's work lands on
        // the loop that the test drives.
        loop.makeCurrent();
        FileLoaderLite::resetForTesting();
        app::Assets::resetForTesting();
        platform::Log::setSink([this](platform::Log::Level level, std::string_view text) {
            logLines.emplace_back(text);
            if (level == platform::Log::Level::Error) {
                errorLines.emplace_back(text);
            }
        });
    }
    void TearDown() override {
        // The sink captures this fixture, so it is taken out before the fixture goes away.
        platform::Log::setSink({});
        app::Assets::resetForTesting();
        FileLoaderLite::resetForTesting();
    }
    // Waits for "end" as the last entry of the trace. On a loader that has already finished once,
    // clear the trace before calling this, or the old "end" satisfies the wait at once.
    void runToEnd(TracingLoader& loader) {
        loader.load();
        // runUntil gives false when the condition is not met, so a loader that never ends fails
        // the test here.
        EXPECT_TRUE(loop.runUntil([&loader] { return !loader.trace.empty() && loader.trace.back() == "end"; }));
    }
};

// One stand-in for the suite serving texts, a picture and packs.
struct Loader : testsupport::StandinSuiteOver<LoaderFixture> {
    static void SetUpTestSuite() {
        servedFiles().write("a.txt", "texte a");
        servedFiles().write("b.txt", "texte b");
        servedFiles().write("sound.xml", "<sounds/>");
        servedFiles().write("pic.png", apptest::PackParts::png());
        servedFiles().write("sons.pack", apptest::PackParts::bytes());
        // Forty bytes of a good pack: enough to begin its first entry but not to complete it,
        // which gives the "cut short" error expected below.
        servedFiles().write("broken.pack", apptest::PackParts::bytes().substr(0, 40));
        startStandin();
    }
    // The paths asked of the server, in order; this shows the loading order and also that a file
    // was not asked for.
    std::vector<std::string> requested() const {
        std::vector<std::string> paths;
        for (const auto& entry : standin().log()) {
            paths.push_back(entry["path"].get<std::string>());
        }
        return paths;
    }
};

TEST_F(Loader, TextsFirstThenDisplayFilesInTheirOrder) {
    auto loader = std::make_shared<TracingLoader>();
    // Files are added out of order on purpose: the text comes second here but is requested first,
    // while the pack stays ahead of the picture, as they were added.
    loader->addSwf(servedUrl("sons.pack"));
    loader->addTxt(servedUrl("a.txt"));
    loader->addSwf(servedUrl("pic.png"));
    runToEnd(*loader);
    EXPECT_EQ(requested(), (std::vector<std::string>{"/a.txt", "/sons.pack", "/pic.png"}));
    EXPECT_EQ(loader->trace, std::vector<std::string>{"end"});
    ASSERT_NE(FileLoaderLite::getText(servedUrl("a.txt")), nullptr);
    EXPECT_EQ(*FileLoaderLite::getText(servedUrl("a.txt")), "texte a");
    const auto* picture = FileLoaderLite::getContent(servedUrl("pic.png"));
    ASSERT_NE(picture, nullptr);
    // Content is a variant, and std::get throws if the entry holds something other than a display
    // object; the cast then checks that it is a bitmap.
    auto bitmap =
        std::dynamic_pointer_cast<platform::Bitmap>(std::get<std::shared_ptr<platform::DisplayObject>>(*picture));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->bitmapData()->width(), 2);
    // The pack's symbols and sounds are found by name.
    EXPECT_NE(app::Assets::get("clipPackStar"), nullptr);
    EXPECT_NE(app::Assets::getAsClass("_clic"), nullptr);
    EXPECT_TRUE(FileLoaderLite::getAllSWFContents().empty());
    // Progress rises to 1 and never passes it.
    ASSERT_FALSE(loader->progress.empty());
    EXPECT_TRUE(std::is_sorted(loader->progress.begin(), loader->progress.end()));
    EXPECT_LE(loader->progress.back(), 1.0);
    // With three files, a value above 2/3 can come only from the last one, so its own bytes were
    // reported too.
    EXPECT_GT(loader->progress.back(), 2.0 / 3);
}

// Two texts and two display files give three errors and one end. The good text in the middle is
// still loaded, so a failure moves the queue on instead of stopping it.
TEST_F(Loader, AFailingFileIsToldAndSkipped) {
    auto loader = std::make_shared<TracingLoader>();
    loader->addTxt(servedUrl("missing.txt"));
    loader->addTxt(servedUrl("b.txt"));
    loader->addSwf(servedUrl("broken.pack"));
    loader->addSwf(servedUrl("missing.png"));
    runToEnd(*loader);
    ASSERT_EQ(loader->trace.size(), 4u);
    // rfind with position 0 finds a match at the very start or nowhere, so this is a test for a
    // prefix; the wording after it may vary.
    EXPECT_EQ(loader->trace[0].rfind("error loading txt " + servedUrl("missing.txt") + " : ", 0), 0u)
        << loader->trace[0];
    EXPECT_NE(loader->trace[1].find("asset pack " + servedUrl("broken.pack") + ": entry 0 \"pack.json\": cut short"),
              std::string::npos)
        << loader->trace[1];
    EXPECT_EQ(loader->trace[2].rfind("error loading swf " + servedUrl("missing.png"), 0), 0u) << loader->trace[2];
    EXPECT_EQ(loader->trace[3], "end");
    ASSERT_NE(FileLoaderLite::getText(servedUrl("b.txt")), nullptr);
    EXPECT_EQ(*FileLoaderLite::getText(servedUrl("b.txt")), "texte b");
    // A failed file leaves no entry behind, not even an empty one.
    EXPECT_EQ(FileLoaderLite::getContent(servedUrl("missing.txt")), nullptr);
    EXPECT_EQ(FileLoaderLite::getContent(servedUrl("broken.pack")), nullptr);
    ASSERT_EQ(errorLines.size(), 3u);
    EXPECT_EQ(errorLines[0].rfind(
                  "ERROR : FileLoader::onTxtIOError : loading txt " + servedUrl("missing.txt") + " : throws ", 0),
              0u)
        << errorLines[0];
}

// A failure while the request is being started takes another path than one during the download,
// and its log line names FileLoader::load instead of onTxtIOError. The queue must go on from there
// as well.
TEST_F(Loader, AReadRefusedAsItStartsStillEnds) {
    auto loader = std::make_shared<TracingLoader>();
    loader->refused = servedUrl("a.txt");
    loader->addTxt(servedUrl("a.txt"));
    loader->addTxt(servedUrl("b.txt"));
    runToEnd(*loader);
    // The refused file never reached the server; the log holds the second file alone.
    EXPECT_EQ(requested(), std::vector<std::string>{"/b.txt"});
    ASSERT_EQ(loader->trace.size(), 2u);
    EXPECT_EQ(loader->trace[1], "end");
    ASSERT_EQ(errorLines.size(), 1u);
    EXPECT_EQ(errorLines[0].rfind("ERROR : FileLoader::load : loading txt " + servedUrl("a.txt") + " throws ", 0), 0u)
        << errorLines[0];

    auto alone = std::make_shared<TracingLoader>();
    alone->refused = servedUrl("sound.xml");
    alone->addTxt(servedUrl("sound.xml"));
    alone->load(); // the only file: the end comes inside the call
    // No loop turn is run here, so listeners have to be attached before load(), as the end event
    // may be sent before it returns.
    EXPECT_EQ(alone->trace.back(), "end");
}

TEST_F(Loader, LoadedFilesAreSharedAndNotAskedForAgain) {
    auto first = std::make_shared<TracingLoader>();
    first->addTxt(servedUrl("sound.xml"));
    runToEnd(*first);
    // Drops the first download from the log, so that the emptiness checked below speaks for the
    // second loader.
    standin().clearLog();
    auto second = std::make_shared<TracingLoader>();
    second->addTxt(servedUrl("sound.xml"));
    second->load();
    EXPECT_EQ(second->trace, std::vector<std::string>{"end"}); // at once, inside load()
    EXPECT_TRUE(second->progress.empty());
    // Gives a request sent late the time to show up before the log is checked.
    loop.advance(100);
    EXPECT_TRUE(requested().empty());
    // Given more files, an idle loader starts again.
    second->addTxt(servedUrl("b.txt"));
    // The earlier "end" has to go, or runToEnd would return before b.txt is loaded.
    second->trace.clear();
    runToEnd(*second);
    EXPECT_EQ(requested(), std::vector<std::string>{"/b.txt"});
}

// A loader with nothing to do still reports its end, so a caller can wait for ALL_LOADED without
// checking the queues first.
TEST_F(Loader, EmptyQueuesEndAtOnce) {
    auto loader = std::make_shared<TracingLoader>();
    loader->load();
    EXPECT_EQ(loader->trace, std::vector<std::string>{"end"});
}

TEST_F(Loader, ProgressOverAllFiles) {
    TracingLoader loader;
    // One file is done and the current one is half read: (1 + 50/100) / 4 = 0.375.
    EXPECT_DOUBLE_EQ(loader.progressAt(4, 2, 50, 100), 0.375); // halfway through the second of four
    EXPECT_DOUBLE_EQ(loader.progressAt(4, 1, 100, 100), 0.25);
    EXPECT_DOUBLE_EQ(loader.progressAt(4, 2, 50, 0), 0.25);   // no total size: the file counts as not started
    // The share of a file is capped at 1: 300 of 100 bytes would otherwise give 3.
    EXPECT_DOUBLE_EQ(loader.progressAt(1, 1, 300, 100), 1.0); // more bytes than announced
}

// The app's folder of the test's own (the setting "files.app"), inside a parent that also holds a file
// outside of it.
struct AppFiles : LoaderFixture {
    // The process id in the name keeps test programs running at the same time out of each other's
    // folder.
    std::filesystem::path parent =
        std::filesystem::temp_directory_path() / ("doz-appfiles-" + std::to_string(::getpid()));
    std::filesystem::path folder = parent / "app";

    void SetUp() override {
        LoaderFixture::SetUp();
        std::filesystem::create_directories(folder / "sub");
        // This file really exists, so the refusal of "../outside.txt" comes from the address and
        // not from a missing file.
        write(parent / "outside.txt", "secret");
        write(folder / "a.txt", "text a");
        write(folder / "pic.png", apptest::PackParts::png());
        write(folder / "notapicture.png", "text");
        // The pack has no extension, so it has to be recognised without one.
        write(folder / "sub" / "sons", apptest::PackParts::bytes());
        write(folder / "broken", apptest::PackParts::bytes().substr(0, 40));
        write(folder / "big", "");
        // One byte past the limit. Resizing sets the length without writing that much data from
        // the test.
        std::filesystem::resize_file(folder / "big", FileLoaderLite::kMaxAppFileBytes + 1);
        // Addresses without a host are looked up in this folder, so the setting is made once the
        // files are in place.
        platform::Settings::instance().set("files.app", folder.string());
    }
    void TearDown() override {
        platform::Settings::instance().erase("files.app");
        std::filesystem::remove_all(parent);
        LoaderFixture::TearDown();
    }
    static void write(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Where each of these lines first stands in the log.
    std::vector<std::size_t> logOrder(const std::vector<std::string>& wanted) const {
        std::vector<std::size_t> at;
        for (const auto& w : wanted) {
            auto it = std::find_if(logLines.begin(), logLines.end(),
                                   [&w](const std::string& line) { return line.find(w) != std::string::npos; });
            // A line that was not logged gets logLines.size(), one past the last valid index, so a
            // caller can tell a missing line from a late one.
            at.push_back(static_cast<std::size_t>(it - logLines.begin()));
        }
        return at;
    }
};

TEST_F(AppFiles, AreReadOnALaterTurnInQueueOrderWithTheirQueryLeftOut) {
    auto loader = std::make_shared<TracingLoader>();
    loader->addSwf("sub/sons?v=2");
    loader->addTxt("a.txt?v=6");
    loader->addSwf("pic.png");
    // Files from the folder are not read inside this call, so callers see the same order of events
    // as with a server.
    loader->load();
    // Like a download, nothing is in before a later turn.
    EXPECT_TRUE(loader->trace.empty());
    EXPECT_EQ(FileLoaderLite::getContent("a.txt?v=6"), nullptr);
    EXPECT_TRUE(loop.runUntil([&] { return !loader->trace.empty(); }));
    EXPECT_EQ(loader->trace, std::vector<std::string>{"end"});
    auto order = logOrder({"loading txt a.txt?v=6", "loading swf sub/sons?v=2", "loading swf pic.png"});
    // The places are in rising order and the last is a valid index, so all three lines were
    // logged: a missing one would carry the largest value and either break the order or fail the
    // bound.
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()) && order.back() < logLines.size());

    // Content is stored under the address as it was added, query included, though the query is
    // left out when the file is opened.
    ASSERT_NE(FileLoaderLite::getText("a.txt?v=6"), nullptr);
    EXPECT_EQ(*FileLoaderLite::getText("a.txt?v=6"), "text a");
    // The pack is checked and registered like a downloaded one.
    auto pack = FileLoaderLite::getPack("sub/sons?v=2");
    ASSERT_NE(pack, nullptr);
    // The pack's name is the last part of the path, without folder and query: "sub/sons?v=2" gives
    // "sons".
    EXPECT_EQ(pack->name(), "sons");
    EXPECT_NE(app::Assets::getAsClass("_clic"), nullptr);
    const auto* picture = FileLoaderLite::getContent("pic.png");
    ASSERT_NE(picture, nullptr);
    auto bitmap =
        std::dynamic_pointer_cast<platform::Bitmap>(std::get<std::shared_ptr<platform::DisplayObject>>(*picture));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->bitmapData()->width(), 2);
    // The text and the pack count as whole once read.
    ASSERT_GE(loader->progress.size(), 2u);
    // The text is the first of three files and the pack the second, so after them progress stands
    // at 1/3 and 2/3.
    EXPECT_DOUBLE_EQ(loader->progress[0], 1.0 / 3);
    EXPECT_DOUBLE_EQ(loader->progress[1], 2.0 / 3);
    EXPECT_TRUE(std::is_sorted(loader->progress.begin(), loader->progress.end()));
}

TEST_F(AppFiles, AFileThatIsNotOneOfTheFolderOrDoesNotReadIsToldAndSkipped) {
    struct Case {
        std::string address;
        bool text;
        std::string reason;
    };
    // Text cases have to stand before display cases: the loader reads the texts first, and the
    // checks below match the i-th error to the i-th case. "sub/../a.txt" and the absolute path
    // both point into the folder and are refused all the same; "?v=6" is empty once its query is
    // cut off. An empty reason matches any message.
    const std::vector<Case> cases = {
        {"missing.txt", true, "no such file"},
        {"sub", true, "no such file"}, // a folder
        {"../outside.txt", true, "the address leaves the app's folder"},
        {"sub/../a.txt", true, "the address leaves the app's folder"},
        {(folder / "a.txt").string(), true, "the address leaves the app's folder"},
        {"?v=6", true, "the address leaves the app's folder"},
        {"big", true, "the file is too large"},
        {"broken", false, "asset pack broken: entry 0 \"pack.json\": cut short"},
        {"notapicture.png", false, ""},
    };
    auto loader = std::make_shared<TracingLoader>();
    for (const auto& c : cases) {
        if (c.text) {
            loader->addTxt(c.address);
        } else {
            loader->addSwf(c.address);
        }
    }
    loader->addTxt("a.txt");
    runToEnd(*loader);
    // One error for each case and the final end; the good a.txt adds nothing to the trace.
    ASSERT_EQ(loader->trace.size(), cases.size() + 1);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].address);
        const std::string told = "error loading " + std::string(cases[i].text ? "txt " : "swf ") + cases[i].address;
        EXPECT_EQ(loader->trace[i].rfind(told, 0), 0u) << loader->trace[i];
        EXPECT_NE(loader->trace[i].find(cases[i].reason), std::string::npos) << loader->trace[i];
        EXPECT_EQ(FileLoaderLite::getContent(cases[i].address), nullptr);
    }
    EXPECT_EQ(loader->trace.back(), "end");
    // The text of the queue's text file came first, before the display files failed.
    ASSERT_NE(FileLoaderLite::getText("a.txt"), nullptr);
    EXPECT_EQ(*FileLoaderLite::getText("a.txt"), "text a");
    ASSERT_FALSE(errorLines.empty());
    EXPECT_EQ(errorLines[0], "ERROR : FileLoader::onTxtIOError : loading txt missing.txt : throws no such file : "
                             "ioError 2032");
}

TEST_F(AppFiles, AFileReadOnceIsNotReadAgainAndAGoneLoaderStoresNothing) {
    auto first = std::make_shared<TracingLoader>();
    first->addTxt("a.txt");
    runToEnd(*first);
    // The file now differs on disk, so getting the old text back proves that the stored content
    // was used.
    write(folder / "a.txt", "changed");
    auto second = std::make_shared<TracingLoader>();
    second->addTxt("a.txt");
    second->load();
    EXPECT_EQ(second->trace, std::vector<std::string>{"end"}); // at once, inside load()
    EXPECT_TRUE(second->progress.empty());
    EXPECT_EQ(*FileLoaderLite::getText("a.txt"), "text a");

    auto gone = std::make_shared<TracingLoader>();
    gone->addTxt("pic.png");
    gone->load();
    // The last owner lets go before the loop has turned, so the pending read must cope with a
    // loader that is gone and leave no content behind.
    gone.reset();
    loop.advance(100);
    EXPECT_EQ(FileLoaderLite::getContent("pic.png"), nullptr);
}

} // namespace
