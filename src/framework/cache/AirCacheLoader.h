#pragma once

#include "platform/display/Loader.h"
#include "platform/events/EventDispatcher.h"
#include "platform/net/URLLoader.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace framework {

// Loads one URL through the on-disk cache: one file per URL in the cache folder and one row per file in
// the database table "cache_files". Ends with exactly one "complete" (the content is in `localLoader`, or
// the text in `text()`, during that event) or one "ioError"; "progress" events are forwarded on the way.
// A listener may let go of the last reference to the loader during any of them.
class AirCacheLoader : public platform::EventDispatcher {
public:
    static constexpr const char* TYPE_DISPLAYOBJECT = "DISPLAYOBJECT";
    static constexpr const char* TYPE_TEXT = "TEXT";
    static constexpr const char* READ_SYNC = "sync";
    static constexpr const char* READ_ASYNC = "Async";
    static constexpr const char* READ_LOADER = "loader";
    // How a cached picture is read; every mode reads the whole file and decodes it at the end.
    static std::string readMode;

    AirCacheLoader() = default;
    ~AirCacheLoader() override;

    static void initialize(const std::string& scriptUrl, const std::string& cacheFolderName,
                           const std::string& serverRoot);
    static bool isInitialized();
    static const std::filesystem::path& cacheFolder();

    void load(const std::string& url, const std::string& type = TYPE_DISPLAYOBJECT);
    static bool hasInDB(const std::string& url);
    // Lets go of what a load holds and cancels its network and decoding.
    void clean();
    static void flushCache();
    static void cleanUpCache();

    // The URL without its version stamp.
    std::string url;
    std::shared_ptr<platform::Loader> localLoader;
    const std::string& text() const { return text_; }
    // The loader of a picture, or this object for a text (whose content is text()).
    platform::EventDispatcher* fileLoader() {
        return type_ == TYPE_DISPLAYOBJECT ? static_cast<platform::EventDispatcher*>(localLoader.get()) : this;
    }

    // The cache file name of a URL without stamp: the MD5 of the URL and its extension.
    static std::string cacheFileName(const std::string& urlWithoutStamp);

private:
    void revalidate();
    void download();
    void store();
    void read();
    void finish();
    void fail(const std::string& text);
    // Takes this object's listeners off the transfer and the decoder: they call back into `this`, and
    // the decoder may live on in a listener's hands.
    void detachLoaders();
    std::string fileName() const { return cacheFileName(url); }
    std::filesystem::path filePath() const { return cacheFolder() / fileName(); }
    void startTransfer(const std::string& address, bool revalidating);
    // Runs `task` on a later turn unless this load was cleaned or destroyed meanwhile.
    void later(std::function<void()> task);

    std::string type_ = TYPE_DISPLAYOBJECT;
    double stamp_ = 0;
    std::optional<std::uint64_t> contentLength_;
    // Shared, so that a dispatch of the transfer keeps it alive while a listener lets go of it.
    std::shared_ptr<platform::URLLoader> transfer_;
    std::string text_;
    bool done_ = false;
    std::shared_ptr<std::uint64_t> generation_ = std::make_shared<std::uint64_t>(0);
};

} // namespace framework
