#pragma once

#include "platform/events/EventDispatcher.h"
#include "platform/net/URLRequest.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace platform {
class DisplayObject;
class Loader;
class LoaderInfo;
class ProgressEvent;
class URLLoader;
} // namespace platform

namespace app {

class AssetPack;

// Loads queued files one at a time on the loop, every text file first, then every display file (a
// picture, or an asset pack of art and sounds), into a content table shared by every loader for the
// whole run and keyed by URL; a file already in the table is not asked for again. Reports overall
// progress (FileLoaderProgressEvent), each failed file ("ioError", then the queue goes on) and
// "FileLoaderLite.ALL_LOADED" once both queues are empty. A pack's symbols and sounds join Assets.
// An http(s) address is downloaded; any other address names a file of the app's folder (its query
// left out, never outside the folder), read on a later turn like a download.
class FileLoaderLite : public platform::EventDispatcher {
public:
    static constexpr const char* ALL_LOADED = "FileLoaderLite.ALL_LOADED";

    // A text, a picture's display object, or a checked asset pack.
    using Content =
        std::variant<std::string, std::shared_ptr<platform::DisplayObject>, std::shared_ptr<const AssetPack>>;

    FileLoaderLite();
    ~FileLoaderLite() override;

    void addTxt(std::string url);
    void addSwf(std::string url);
    // Starts, or goes on with, the next file; with both queues empty, ALL_LOADED goes out before it returns.
    void load();

    // The stored content of the URL, or null.
    static const Content* getContent(std::string_view url);
    // The stored text of a text file, or null.
    static const std::string* getText(std::string_view url);
    // The stored pack of a display file, or null.
    static std::shared_ptr<const AssetPack> getPack(std::string_view url);
    // The loading information of every stored content that is itself a loader: none, since contents are
    // stored decoded.
    static std::map<std::string, std::shared_ptr<platform::LoaderInfo>> getAllSWFContents();
    // Empties the shared table, so that each test starts alike.
    static void resetForTesting();

    // The folder that addresses without an http(s) scheme are read from: the setting "files.app", else
    // the app's own assets.
    static std::filesystem::path appFilesFolder();
    // The largest app file read (a pack is the largest file of ours).
    static constexpr std::uintmax_t kMaxAppFileBytes = 64u << 20;

    bool showTrace = true;

protected:
    static std::map<std::string, Content, std::less<>>& contentsLoaded();

    virtual void addContentLoaded(Content data, std::optional<std::string> file = std::nullopt);
    int getFilesLeft() const;
    virtual platform::URLRequest createCurrentUrlRequest() const;
    bool hasFileContent(std::string_view url) const;
    // A subclass that has the current file itself returns true.
    virtual bool checkTxtInCache() { return false; }
    virtual bool checkSwfInCache() { return false; }
    virtual void onProgress(platform::ProgressEvent& event);
    virtual void onSwfIOError(platform::Event& event);
    virtual void onTxtIOError(platform::Event& event);
    virtual void removeListeners(platform::EventDispatcher& target);
    // A subclass that keeps the display content itself returns true; it is then not stored here.
    virtual bool checkSaveSwfToSO() { return false; }
    virtual void checkSaveTxtToSO() {}
    virtual void onSWFLoaded(platform::Event& event);
    // The text after the current file's last ".", in upper case; none without a ".".
    std::optional<std::string> getExtensionUpperCase() const;
    virtual void onTxtLoaded(platform::Event& event);

    std::deque<std::string> loadSWFQueue;
    std::deque<std::string> loadTXTQueue;
    std::string currentFile;
    int totalNbFiles = 0;
    // Pictures.
    std::shared_ptr<platform::Loader> loader;
    // Texts and the bytes of asset packs.
    std::shared_ptr<platform::URLLoader> urlLoader;

private:
    bool currentIsPicture() const;
    // The picture loader's events while the current file is a picture, else the text reader's.
    platform::EventDispatcher& currentReader();
    void listen(platform::EventDispatcher& reader, bool text);
    // Reads the current file from the app's folder and goes on with it on a later turn.
    void readAppFile(bool text);
    void textLoaded(std::string text);
    // Stores the current display file (the loaded picture, or the pack in `packBytes`) and goes on.
    void displayLoaded(const std::string* packBytes);
    // A failure event of the reader: detaches from it, tells and goes on.
    void ioFailed(const std::string& kind, const std::string& handler, platform::EventDispatcher& source,
                  platform::Event& event);
    // Writes the failure and tells listeners.
    void failed(const std::string& kind, const std::string& line, const std::string& reason);

    // Bumped by every file started, so that a late read of an earlier app file is dropped.
    std::uint64_t generation_ = 0;
};

} // namespace app
