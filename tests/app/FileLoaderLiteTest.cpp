#include "app/tools/FileLoaderLite.h"

#include "AssetPackFixture.h"
#include "app/assets/AssetPack.h"
#include "app/assets/Assets.h"
#include "app/tools/FileLoaderProgressEvent.h"
#include "platform/core/Log.h"
#include "platform/display/Bitmap.h"
#include "platform/events/IOErrorEvent.h"
#include "platform/events/ProgressEvent.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"
#include "support/ServedFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using app::FileLoaderLite;

// A loader that records what it tells, in order, and can refuse a file's request as it starts.
class TracingLoader : public FileLoaderLite {
public:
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
    platform::URLRequest createCurrentUrlRequest() const override {
        auto request = FileLoaderLite::createCurrentUrlRequest();
        if (currentFile == refused) {
            request.requestHeaders.push_back({"bad name", "x"});
        }
        return request;
    }
    // Progress as it is reported for the current file after `done` of `total` files left the queue.
    double progressAt(int total, int started, std::uint64_t loaded, std::uint64_t size) {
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
        return progress.empty() ? -1 : progress.back();
    }
};

// One stand-in for the suite serving texts, a picture and packs; each test has its own loop and table.
struct Loader : testing::Test {
    static inline std::unique_ptr<testsupport::ServedFolder> files;

    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>();
    platform::Loop loop{clock};
    testsupport::StandinProcess& standin = files->standin();
    std::vector<std::string> errorLines;

    static void SetUpTestSuite() {
        files = std::make_unique<testsupport::ServedFolder>();
        files->write("a.txt", "texte a");
        files->write("b.txt", "texte b");
        files->write("sound.xml", "<sounds/>");
        files->write("pic.png", apptest::PackParts::png());
        files->write("sons.pack", apptest::PackParts::bytes());
        files->write("broken.pack", apptest::PackParts::bytes().substr(0, 40));
        files->start();
    }
    static void TearDownTestSuite() { files.reset(); }
    void SetUp() override {
        loop.makeCurrent();
        standin.clearLog();
        FileLoaderLite::resetForTesting();
        app::Assets::resetForTesting();
        platform::Log::setSink([this](platform::Log::Level level, std::string_view text) {
            if (level == platform::Log::Level::Error) {
                errorLines.emplace_back(text);
            }
        });
    }
    void TearDown() override {
        platform::Log::setSink({});
        app::Assets::resetForTesting();
        FileLoaderLite::resetForTesting();
    }
    std::string url(const std::string& name) const { return files->url(name); }
    void runToEnd(TracingLoader& loader) {
        loader.load();
        EXPECT_TRUE(loop.runUntil([&loader] { return !loader.trace.empty() && loader.trace.back() == "end"; }));
    }
    std::vector<std::string> requested() const {
        std::vector<std::string> paths;
        for (const auto& entry : standin.log()) {
            paths.push_back(entry["path"].get<std::string>());
        }
        return paths;
    }
    static const std::string* text(const std::string& u) {
        const auto* content = FileLoaderLite::getContent(u);
        return content ? std::get_if<std::string>(content) : nullptr;
    }
};

TEST_F(Loader, TextsFirstThenDisplayFilesInTheirOrder) {
    auto loader = std::make_shared<TracingLoader>();
    loader->addSwf(url("sons.pack"));
    loader->addTxt(url("a.txt"));
    loader->addSwf(url("pic.png"));
    runToEnd(*loader);
    EXPECT_EQ(requested(), (std::vector<std::string>{"/a.txt", "/sons.pack", "/pic.png"}));
    EXPECT_EQ(loader->trace, std::vector<std::string>{"end"});
    ASSERT_NE(text(url("a.txt")), nullptr);
    EXPECT_EQ(*text(url("a.txt")), "texte a");
    const auto* picture = FileLoaderLite::getContent(url("pic.png"));
    ASSERT_NE(picture, nullptr);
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
    EXPECT_GT(loader->progress.back(), 2.0 / 3);
}

TEST_F(Loader, AFailingFileIsToldAndSkipped) {
    auto loader = std::make_shared<TracingLoader>();
    loader->addTxt(url("missing.txt"));
    loader->addTxt(url("b.txt"));
    loader->addSwf(url("broken.pack"));
    loader->addSwf(url("missing.png"));
    runToEnd(*loader);
    ASSERT_EQ(loader->trace.size(), 4u);
    EXPECT_EQ(loader->trace[0].rfind("error loading txt " + url("missing.txt") + " : ", 0), 0u) << loader->trace[0];
    EXPECT_NE(loader->trace[1].find("asset pack " + url("broken.pack") + ": entry 0 \"pack.json\": cut short"),
              std::string::npos)
        << loader->trace[1];
    EXPECT_EQ(loader->trace[2].rfind("error loading swf " + url("missing.png"), 0), 0u) << loader->trace[2];
    EXPECT_EQ(loader->trace[3], "end");
    ASSERT_NE(text(url("b.txt")), nullptr);
    EXPECT_EQ(*text(url("b.txt")), "texte b");
    EXPECT_EQ(FileLoaderLite::getContent(url("missing.txt")), nullptr);
    EXPECT_EQ(FileLoaderLite::getContent(url("broken.pack")), nullptr);
    ASSERT_EQ(errorLines.size(), 3u);
    EXPECT_EQ(
        errorLines[0].rfind("ERROR : FileLoader::onTxtIOError : loading txt " + url("missing.txt") + " : throws ", 0),
        0u)
        << errorLines[0];
}

TEST_F(Loader, AReadRefusedAsItStartsStillEnds) {
    auto loader = std::make_shared<TracingLoader>();
    loader->refused = url("a.txt");
    loader->addTxt(url("a.txt"));
    loader->addTxt(url("b.txt"));
    runToEnd(*loader);
    EXPECT_EQ(requested(), std::vector<std::string>{"/b.txt"});
    ASSERT_EQ(loader->trace.size(), 2u);
    EXPECT_EQ(loader->trace[1], "end");
    ASSERT_EQ(errorLines.size(), 1u);
    EXPECT_EQ(errorLines[0].rfind("ERROR : FileLoader::load : loading txt " + url("a.txt") + " throws ", 0), 0u)
        << errorLines[0];

    auto alone = std::make_shared<TracingLoader>();
    alone->refused = url("sound.xml");
    alone->addTxt(url("sound.xml"));
    alone->load(); // the only file: the end comes inside the call
    EXPECT_EQ(alone->trace.back(), "end");
}

TEST_F(Loader, LoadedFilesAreSharedAndNotAskedForAgain) {
    auto first = std::make_shared<TracingLoader>();
    first->addTxt(url("sound.xml"));
    runToEnd(*first);
    standin.clearLog();
    auto second = std::make_shared<TracingLoader>();
    second->addTxt(url("sound.xml"));
    second->load();
    EXPECT_EQ(second->trace, std::vector<std::string>{"end"}); // at once, inside load()
    EXPECT_TRUE(second->progress.empty());
    loop.advance(100);
    EXPECT_TRUE(requested().empty());
    // Given more files, an idle loader starts again.
    second->addTxt(url("b.txt"));
    second->trace.clear();
    runToEnd(*second);
    EXPECT_EQ(requested(), std::vector<std::string>{"/b.txt"});
}

TEST_F(Loader, EmptyQueuesEndAtOnce) {
    auto loader = std::make_shared<TracingLoader>();
    loader->load();
    EXPECT_EQ(loader->trace, std::vector<std::string>{"end"});
}

TEST_F(Loader, ProgressOverAllFiles) {
    TracingLoader loader;
    EXPECT_DOUBLE_EQ(loader.progressAt(4, 2, 50, 100), 0.375); // halfway through the second of four
    EXPECT_DOUBLE_EQ(loader.progressAt(4, 1, 100, 100), 0.25);
    EXPECT_DOUBLE_EQ(loader.progressAt(4, 2, 50, 0), 0.25);   // no total size: the file counts as not started
    EXPECT_DOUBLE_EQ(loader.progressAt(1, 1, 300, 100), 1.0); // more bytes than announced
}

} // namespace
