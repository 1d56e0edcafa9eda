#include "framework/cache/AirCacheLoader.h"

#include "framework/data/DB.h"
#include "framework/tools/system/DeviceInfo.h"
#include "platform/core/Error.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/events/IOErrorEvent.h"
#include "platform/events/ProgressEvent.h"
#include "platform/net/HTTPStatusEvent.h"
#include "platform/net/URLVariables.h"
#include "platform/storage/Folders.h"
#include "platform/time/Loop.h"

#include <openssl/evp.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace framework {

namespace {

struct Config {
    bool initialized = false;
    std::string scriptUrl;
    std::filesystem::path folder;
    std::string serverRoot;
};

Config& config() {
    static Config c;
    return c;
}

// The keys of this object's listeners on its transfer and on its decoder.
enum ListenerId : std::uint64_t { kStatus = 1, kProgress, kIoError, kComplete };

constexpr double kRevalidationPeriod = 432000; // five days, in seconds

std::int64_t nowSeconds() {
    return platform::Loop::current().clock().unixMillis() / 1000;
}

std::string md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

// Splits "address?v=123" into the address and its stamp; no stamp is 0.
std::pair<std::string, double> splitStamp(const std::string& url) {
    auto at = url.find("?v=");
    if (at == std::string::npos) {
        return {url, 0};
    }
    std::string number = url.substr(at + 3);
    char* end = nullptr;
    double stamp = std::strtod(number.c_str(), &end);
    if (end == number.c_str() || !(stamp >= 0) || stamp > 9.0e15) {
        stamp = 0;
    }
    return {url.substr(0, at), stamp};
}

// The row of a cache file that passes the freshness test: with a stamp, the row must carry that stamp;
// without, it must have been downloaded within the revalidation period.
bool freshRow(const std::string& name, double stamp) {
    if (!DB::isConnected()) {
        return false;
    }
    if (stamp > 0) {
        return !DB::getRow("SELECT unique_id FROM cache_files WHERE unique_id = ? AND filemtime = ?", name,
                           static_cast<std::int64_t>(stamp))
                    .is_null();
    }
    return !DB::getRow("SELECT unique_id FROM cache_files WHERE unique_id = ? AND download_date > ?", name,
                       nowSeconds() - static_cast<std::int64_t>(kRevalidationPeriod))
                .is_null();
}

std::optional<std::string> readWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes.str();
}

// Written beside the target and renamed over it, so a reader or a crash never meets half a file.
bool writeAtomically(const std::filesystem::path& path, const std::string& bytes) {
    // NOTE: GCC 12 at -O3 sees an overlapping copy in the inlined concatenation (GCC bug 105329).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
    std::string temp = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
#pragma GCC diagnostic pop
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        return false;
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0 || std::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

} // namespace

std::string AirCacheLoader::readMode = AirCacheLoader::READ_SYNC;

AirCacheLoader::~AirCacheLoader() {
    clean();
}

void AirCacheLoader::later(std::function<void()> task) {
    std::uint64_t mine = *generation_;
    auto generation = generation_;
    platform::Loop::current().callLater(0, [generation, mine, task = std::move(task)] {
        if (*generation == mine) {
            task();
        }
    });
}

void AirCacheLoader::initialize(const std::string& scriptUrl, const std::string& cacheFolderName,
                                const std::string& serverRoot) {
    Config& c = config();
    c.scriptUrl = scriptUrl;
    c.serverRoot = serverRoot;
    // On iOS the system's caches folder, which the system may empty; elsewhere a folder of the app's storage.
    c.folder = (DeviceInfo::device() == DeviceInfo::IOS_DEVICE ? platform::Folders::caches()
                                                               : platform::Folders::appStorage()) /
               cacheFolderName;
    std::error_code error;
    std::filesystem::create_directories(c.folder, error);
    if (error) {
        platform::Log::warning("AirCacheLoader: cannot create {}: {}", c.folder.string(), error.message());
    }
    c.initialized = true;
}

bool AirCacheLoader::isInitialized() {
    return config().initialized;
}

const std::filesystem::path& AirCacheLoader::cacheFolder() {
    return config().folder;
}

std::string AirCacheLoader::cacheFileName(const std::string& urlWithoutStamp) {
    // The extension is a short run of letters and digits from the last path segment, so that no server
    // address can put "/", ".." or a query into the name.
    std::string path = urlWithoutStamp.substr(0, urlWithoutStamp.find_first_of("?#"));
    std::string segment = path.substr(path.find_last_of('/') + 1);
    std::string extension;
    if (auto dot = segment.rfind('.'); dot != std::string::npos) {
        for (std::size_t i = dot + 1; i < segment.size() && extension.size() < 8; ++i) {
            if (!std::isalnum(static_cast<unsigned char>(segment[i]))) {
                break;
            }
            extension += segment[i];
        }
    }
    std::string name = md5Hex(urlWithoutStamp);
    return extension.empty() ? name : name + "." + extension;
}

bool AirCacheLoader::hasInDB(const std::string& address) {
    auto [plain, stamp] = splitStamp(address);
    return freshRow(cacheFileName(plain), stamp);
}

void AirCacheLoader::load(const std::string& address, const std::string& type) {
    if (!config().initialized) {
        throw platform::Error("AirCacheLoader not initialised !");
    }
    clean();
    done_ = false;
    type_ = type == TYPE_TEXT ? TYPE_TEXT : TYPE_DISPLAYOBJECT;
    std::tie(url, stamp_) = splitStamp(address);
    contentLength_.reset();

    std::error_code error;
    if (freshRow(fileName(), stamp_) && std::filesystem::is_regular_file(filePath(), error)) {
        if (stamp_ == 0) {
            DB::query("UPDATE cache_files SET last_load_date = ? WHERE unique_id = ?", nowSeconds(), fileName());
        }
        read();
        return;
    }
    if (stamp_ > 0) {
        download();
    } else {
        revalidate();
    }
}

void AirCacheLoader::download() {
    startTransfer(url, false);
}

void AirCacheLoader::revalidate() {
    std::string relative = url;
    const std::string& root = config().serverRoot;
    if (!root.empty()) {
        if (auto at = relative.find(root); at != std::string::npos) {
            relative.erase(at, root.size());
        }
    }
    nlohmann::json stored =
        DB::isConnected() ? DB::getVar("SELECT filemtime FROM cache_files WHERE unique_id = ?", "filemtime", fileName())
                          : nlohmann::json(false);
    std::string filemtime = stored.is_number()   ? std::to_string(platform::JsonText::whole<std::int64_t>(stored))
                            : stored.is_string() ? stored.get<std::string>()
                                                 : std::string();
    startTransfer(config().scriptUrl + "?file=" + platform::URLVariables::escape(relative) +
                      "&filemtime=" + platform::URLVariables::escape(filemtime),
                  true);
}

void AirCacheLoader::startTransfer(const std::string& address, bool revalidating) {
    detachLoaders();
    transfer_ = std::make_shared<platform::URLLoader>();
    platform::URLLoader* raw = transfer_.get();
    auto key = [this](ListenerId id) { return platform::ListenerKey::of(this, id); };
    // The transfer belongs to this object, which takes the listeners off when it lets go of it or dies.
    if (revalidating) {
        raw->addEventListener(platform::HTTPStatusEvent::HTTP_RESPONSE_STATUS,
                              platform::Listener(key(kStatus), [this](platform::Event& e) {
                                  auto& status = static_cast<platform::HTTPStatusEvent&>(e);
                                  if (auto mtime = status.responseHeaders.get("X-Filemtime")) {
                                      char* end = nullptr;
                                      double v = std::strtod(mtime->c_str(), &end);
                                      stamp_ = end != mtime->c_str() && v >= 0 && v < 9.0e15 ? v : 0;
                                  }
                                  if (auto length = status.responseHeaders.get("Content-Length")) {
                                      char* end = nullptr;
                                      unsigned long long v = std::strtoull(length->c_str(), &end, 10);
                                      if (end != length->c_str()) {
                                          contentLength_ = v;
                                      }
                                  }
                              }));
    }
    raw->addEventListener(
        platform::ProgressEvent::PROGRESS,
        platform::Listener(key(kProgress), [this](platform::Event& e) { dispatchEvent(*e.clone()); }));
    raw->addEventListener(platform::IOErrorEvent::IO_ERROR,
                          platform::Listener(key(kIoError), [this](platform::Event& e) {
                              fail(static_cast<platform::IOErrorEvent&>(e).text);
                          }));
    raw->addEventListener(platform::Event::COMPLETE,
                          platform::Listener(key(kComplete), [this](platform::Event&) { store(); }));
    platform::URLRequest request;
    request.url = address;
    request.manageCookies = false;
    try {
        raw->load(request);
    } catch (const platform::Error& e) {
        // An address that cannot be sent fails like a transfer, on a later turn.
        std::string text = e.what();
        later([this, text] { fail(text); });
    }
}

void AirCacheLoader::store() {
    std::string bytes = transfer_ ? transfer_->data() : std::string();
    std::error_code error;
    bool unchanged = contentLength_ && *contentLength_ == 0;
    if (unchanged && !std::filesystem::is_regular_file(filePath(), error)) {
        // The server says our copy is current, but the copy is gone: fetch the file itself.
        contentLength_.reset();
        download();
        return;
    }
    // NOTE: GCC 12 at -O3 sees an overlapping copy in the inlined concatenation (GCC bug 105329).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
    if (!unchanged && !writeAtomically(filePath(), bytes)) {
#pragma GCC diagnostic pop
        fail("cannot write " + fileName());
        return;
    }
    auto stamp = static_cast<std::int64_t>(stamp_);
    std::int64_t now = nowSeconds();
    try {
        if (DB::getRow("SELECT unique_id FROM cache_files WHERE unique_id = ?", fileName()).is_null()) {
            // A new row counts as downloaded now, so that the revalidation period runs from today.
            DB::query(
                "INSERT INTO cache_files (unique_id, filemtime, online_url, delta, download_date, last_load_date) "
                "VALUES (?, ?, ?, 0, ?, ?)",
                fileName(), stamp, url, now, now);
        } else {
            DB::query("UPDATE cache_files SET filemtime = ?, online_url = ?, download_date = ?, last_load_date = ?, "
                      "delta = 0 WHERE unique_id = ?",
                      stamp, url, now, now, fileName());
        }
    } catch (const platform::Error& e) {
        // A file without its row would never be found again: the load fails instead of ending in silence.
        fail(std::string("cannot record ") + fileName() + ": " + e.what());
        return;
    }
    detachLoaders();
    transfer_.reset();
    read();
}

void AirCacheLoader::read() {
    auto bytes = readWhole(filePath());
    if (!bytes) {
        // Another load of the same address may still be writing; the next attempt will revalidate.
        later([this] { fail("cannot read " + fileName()); });
        return;
    }
    if (type_ == TYPE_TEXT) {
        text_ = std::move(*bytes);
        later([this] { finish(); });
        return;
    }
    localLoader = std::make_shared<platform::Loader>();
    auto& info = localLoader->contentLoaderInfo();
    auto key = [this](ListenerId id) { return platform::ListenerKey::of(this, id); };
    info.addEventListener(
        platform::ProgressEvent::PROGRESS,
        platform::Listener(key(kProgress), [this](platform::Event& e) { dispatchEvent(*e.clone()); }));
    info.addEventListener(platform::IOErrorEvent::IO_ERROR,
                          platform::Listener(key(kIoError), [this](platform::Event& e) {
                              fail(static_cast<platform::IOErrorEvent&>(e).text);
                          }));
    info.addEventListener(platform::Event::COMPLETE, platform::Listener(key(kComplete), [this](platform::Event& e) {
                              e.stopImmediatePropagation();
                              finish();
                          }));
    localLoader->loadBytes(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
}

void AirCacheLoader::finish() {
    done_ = true;
    detachLoaders();
    // A listener may drop the last reference to this object: hold it through the event, and keep what the
    // listeners read alive, then let go of it.
    auto self = weak_from_this().lock();
    auto keep = localLoader;
    dispatchEvent(platform::Event(platform::Event::COMPLETE));
    if (localLoader == keep) {
        localLoader.reset();
        text_.clear();
    }
}

void AirCacheLoader::detachLoaders() {
    auto detach = [this](platform::EventDispatcher& from) {
        from.removeEventListener(platform::HTTPStatusEvent::HTTP_RESPONSE_STATUS,
                                 platform::ListenerKey::of(this, kStatus));
        from.removeEventListener(platform::ProgressEvent::PROGRESS, platform::ListenerKey::of(this, kProgress));
        from.removeEventListener(platform::IOErrorEvent::IO_ERROR, platform::ListenerKey::of(this, kIoError));
        from.removeEventListener(platform::Event::COMPLETE, platform::ListenerKey::of(this, kComplete));
    };
    if (transfer_) {
        detach(*transfer_);
    }
    if (localLoader) {
        detach(localLoader->contentLoaderInfo());
    }
}

void AirCacheLoader::fail(const std::string& text) {
    if (done_) {
        return;
    }
    done_ = true;
    platform::Log::debug("AirCacheLoader - IOErrorEvent : {} {}", url, text);
    detachLoaders();
    transfer_.reset();
    auto keep = localLoader;
    localLoader.reset();
    if (DB::isConnected()) {
        try {
            DB::query("DELETE FROM cache_files WHERE unique_id = ?", fileName());
        } catch (const platform::Error& e) {
            platform::Log::warning("AirCacheLoader: cannot forget {}: {}", fileName(), e.what());
        }
    }
    // Nothing of this object is touched after the event: a listener may let go of it.
    platform::IOErrorEvent e(platform::IOErrorEvent::IO_ERROR, text);
    dispatchEvent(e);
}

void AirCacheLoader::clean() {
    ++*generation_;
    detachLoaders();
    transfer_.reset();
    localLoader.reset();
    text_.clear();
    // Reads still scheduled for this load see it as ended.
    done_ = true;
}

void AirCacheLoader::flushCache() {
    DB::query("DELETE FROM cache_files");
}

void AirCacheLoader::cleanUpCache() {
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(config().folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file(error) || it->is_symlink(error)) {
            std::filesystem::remove(it->path(), error);
        }
    }
    flushCache();
}

} // namespace framework
