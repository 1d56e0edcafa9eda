/*
 * Runs the loader on real files in a temporary folder, with a loop whose clock is faked. Finished
 * contents are shared by all loaders and found under the address as it was queued, so a reset
 * surrounds each test. Log lines and the ALL_LOADED event go into one trace, which makes their
 * order checkable. With files to load, load() only starts the work and loop.advance() carries it
 * through.
 */
#include "framework/tools/FileLoaderLite.h"
#include "framework/tools/FileLoaderProgressEvent.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using framework::FileLoaderLite;

// A loop on a fake clock and an app folder of the test's own; the trace holds the loader's debug
// lines and what the test saw, in order.
struct FileLoaderLiteTest : testing::Test {
    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>();
    platform::Loop loop{clock};
    // The process id keeps test processes that run at the same time out of each other's folder.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("doz-fileloader-" + std::to_string(::getpid()));
    std::vector<std::string> trace;

    void SetUp() override {
        loop.makeCurrent();
        // The folders come first: an ofstream does not create a missing one, and write() would not
        // report the failure.
        std::filesystem::create_directories(folder / "sub");
        write("a.txt", "text a");
        write("b.txt", "text b");
        write("sub/pack", "pack bytes");
        platform::Settings::instance().set("files.app", folder.string());
        FileLoaderLite::resetForTesting();
        platform::Log::setSink([this](platform::Log::Level, std::string_view line) { trace.emplace_back(line); });
    }
    void TearDown() override {
        // The sink refers to this fixture, so it is taken out before the fixture goes.
        platform::Log::setSink({});
        platform::Settings::instance().erase("files.app");
        FileLoaderLite::resetForTesting();
        std::filesystem::remove_all(folder);
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }

    // The listener is attached before the caller can start loading, because an empty queue
    // dispatches ALL_LOADED inside load().
    std::shared_ptr<FileLoaderLite> loader() {
        auto l = std::make_shared<FileLoaderLite>();
        l->addEventListener(FileLoaderLite::ALL_LOADED, [this](platform::Event&) { trace.push_back("ALL_LOADED"); });
        return l;
    }
    std::string lines() const {
        std::string out;
        for (const auto& l : trace) {
            out += l + "\n";
        }
        return out;
    }
};

// The text file is queued second but loaded first; the other two keep their queue order. The
// suffix ?v=6 is no part of the file name on disk, yet it belongs to the key of the content.
TEST_F(FileLoaderLiteTest, LoadsTextFilesFirstThenDisplayFilesOneAtATime) {
    auto l = loader();
    l->addSwf("sub/pack");
    l->addTxt("a.txt?v=6");
    l->addSwf("b.txt");
    l->load();
    EXPECT_TRUE(trace.size() == 1u && trace[0].find("loading txt a.txt?v=6") != std::string::npos) << lines();
    loop.advance(10);
    const std::string out = lines();
    auto at = [&](const std::string& s) { return out.find(s); };
    EXPECT_LT(at("loading txt a.txt?v=6"), at("loading swf sub/pack"));
    EXPECT_LT(at("loading swf sub/pack"), at("loading swf b.txt"));
    EXPECT_LT(at("loading swf b.txt"), at("ALL_LOADED"));
    EXPECT_EQ(FileLoaderLite::getContent("a.txt?v=6")->text, "text a");
    EXPECT_EQ(FileLoaderLite::getContent("sub/pack")->text, "pack bytes");
}

TEST_F(FileLoaderLiteTest, WithNothingQueuedItIsDoneBeforeLoadReturns) {
    auto l = loader();
    l->load();
    EXPECT_EQ(trace, (std::vector<std::string>{"ALL_LOADED"}));
}

// With showTrace off the loading lines disappear but the errors stay, which leaves two error lines
// and ALL_LOADED. The address that leaves the folder fails like a missing file, with its reason
// added.
TEST_F(FileLoaderLiteTest, AFailingFileIsReportedAndSkipped) {
    auto l = loader();
    l->showTrace = false;
    l->addTxt("missing.txt");
    l->addTxt("../outside.txt");
    l->addTxt("b.txt");
    l->load();
    loop.advance(10);
    ASSERT_EQ(trace.size(), 3u) << lines();
    EXPECT_NE(trace[0].find("ERROR : FileLoader::onTxtIOError : loading txt missing.txt : throws IOErrorEvent"),
              std::string::npos);
    EXPECT_NE(trace[1].find("loading txt ../outside.txt : throws IOErrorEvent : the address leaves the app's folder"),
              std::string::npos);
    EXPECT_EQ(trace[2], "ALL_LOADED");
    EXPECT_EQ(FileLoaderLite::getContent("missing.txt"), nullptr);
    EXPECT_EQ(FileLoaderLite::getContent("b.txt")->text, "text b");
}

// The file changes on disk between the two loads, so the old text proves that the second loader
// took the shared content. It also announces no file, reports no progress and is done before
// load() returns.
TEST_F(FileLoaderLiteTest, AFileAnotherLoaderLoadedIsNotLoadedAgain) {
    auto first = loader();
    first->addTxt("a.txt");
    first->load();
    loop.advance(10);
    write("a.txt", "changed");
    trace.clear();
    auto second = loader();
    int progress = 0;
    second->addEventListener(framework::FileLoaderProgressEvent::PROGRESS, [&](platform::Event&) { ++progress; });
    second->addTxt("a.txt");
    second->load();
    EXPECT_EQ(trace, (std::vector<std::string>{"ALL_LOADED"}));
    EXPECT_EQ(progress, 0);
    EXPECT_EQ(FileLoaderLite::getContent("a.txt")->text, "text a");
}

} // namespace
