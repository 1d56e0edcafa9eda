#pragma once

#include "platform/events/EventDispatcher.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace platform {
class DisplayObject;
class Loader;
class URLLoader;
} // namespace platform

namespace framework {

// Loads queued files one at a time, every text file first, then every display file, into a content
// table shared by all loaders for the whole run, keyed by address; an address already in the table
// is not loaded again. Sends "FileLoaderLite.ALL_LOADED" once both queues are empty. An address with
// an http or https scheme is downloaded; any other address is a file of the app's own (the setting
// "files.app", else assets/ of the source tree), its query ("?v=6") left out. A file that fails is
// written to the debug output and skipped.
class FileLoaderLite : public platform::EventDispatcher {
public:
    static constexpr const char* ALL_LOADED = "FileLoaderLite.ALL_LOADED";

    // What a file gave: the text of a text file; for a display file its picture, or its bytes when it
    // is not a picture (the app's art and sound packs are data of our own).
    struct Content {
        std::string text;
        std::shared_ptr<platform::DisplayObject> display;
    };

    FileLoaderLite();
    ~FileLoaderLite() override;

    void addTxt(std::string url);
    void addSwf(std::string url);
    // Starts, or goes on with, the next file. With both queues empty, ALL_LOADED is sent before
    // this returns; otherwise every file reports on a later turn.
    void load();

    static std::shared_ptr<const Content> getContent(std::string_view url);
    // Contents that are loaders themselves: none, since the table holds decoded contents.
    static std::map<std::string, std::shared_ptr<const Content>> getAllSWFContents() { return {}; }

    // The folder that addresses without a scheme are read from.
    static std::filesystem::path appFilesFolder();
    // Forgets every content of the run (tests only).
    static void resetForTesting();

    bool showTrace = true;

protected:
    void addContentLoaded(std::shared_ptr<const Content> data, const std::string& file);
    int getFilesLeft() const;
    bool hasFileContent(std::string_view url) const;
    std::string getExtensionUpperCase() const;

private:
    static std::map<std::string, std::shared_ptr<const Content>, std::less<>>& contentsLoaded();

    void retireReaders();
    void startTxt();
    void startSwf();
    void startReader(bool text);
    // From the address, or from the bytes of an app file.
    void startPicture(const std::string* bytes);
    void listenForFailureAndProgress(platform::EventDispatcher& source, bool text);
    void readAppFile(bool text);
    void onProgress(std::uint64_t loaded, std::uint64_t total);
    void onLoaded(bool text, std::shared_ptr<const Content> content);
    void onIOError(bool text, const std::string& failure, const std::string& description);
    bool isPicture() const;

    std::deque<std::string> loadTXTQueue_;
    std::deque<std::string> loadSWFQueue_;
    std::string currentFile_;
    int totalNbFiles_ = 0;
    std::unique_ptr<platform::URLLoader> urlLoader_;
    std::shared_ptr<platform::Loader> loader_;
    // Bumped by every file started, so that a late report of an earlier one is dropped.
    std::uint64_t generation_ = 0;
};

} // namespace framework
