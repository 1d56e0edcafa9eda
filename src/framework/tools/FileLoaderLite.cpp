/*
 * Works through two queues of addresses, one file at a time, and keeps the results in a table that
 * outlives the loader. load() takes the next address and hands it to a local read, a URLLoader or
 * a picture Loader. The outcome normally comes back through onLoaded or onIOError, which both call
 * load() again, so the chain runs until the queues are empty. currentFile_ names the file in
 * progress. Callbacks hold a weak pointer to the loader, so it must be owned by a shared_ptr when
 * load() is called; otherwise their reports are dropped.
 */
#include "framework/tools/FileLoaderLite.h"

#include "framework/tools/ErrorThrower.h"
#include "framework/tools/FileLoaderProgressEvent.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/storage/DataFolder.h"
#include "platform/display/Loader.h"
#include "platform/events/ErrorEvent.h"
#include "platform/events/IOErrorEvent.h"
#include "platform/events/ProgressEvent.h"
#include "platform/net/URLLoader.h"
#include "platform/net/URLRequest.h"
#include "platform/time/Loop.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace framework {

namespace {

// Files of the app are small; anything larger is not one of ours.
constexpr std::uintmax_t kMaxAppFileBytes = 32u << 20;

bool isRemote(std::string_view url) {
    return url.starts_with("http://") || url.starts_with("https://");
}

// The file of the app's folder that an address names, or empty when it would leave the folder.
std::filesystem::path appFilePath(std::string_view url) {
    // The query and fragment are cut first: "a/b.xml?v=6" names a/b.xml.
    std::string_view path = url.substr(0, url.find_first_of("?#"));
    std::filesystem::path relative(path);
    if (path.empty() || relative.is_absolute()) {
        return {};
    }
    // Whole path parts are compared, so "a/../b" is refused while "a..b" is taken as a plain name.
    for (const auto& part : relative) {
        if (part == "..") {
            return {};
        }
    }
    return FileLoaderLite::appFilesFolder() / relative;
}

} // namespace

// Defined here, where URLLoader is a complete type, as the unique_ptr member needs.
FileLoaderLite::FileLoaderLite() = default;

FileLoaderLite::~FileLoaderLite() {
    // loader_ is a shared pointer, so dropping it need not end the picture loader; urlLoader_ has
    // this object as its sole owner.
    if (loader_) {
        loader_->close();
    }
}

std::map<std::string, std::shared_ptr<const FileLoaderLite::Content>, std::less<>>& FileLoaderLite::contentsLoaded() {
    static std::map<std::string, std::shared_ptr<const Content>, std::less<>> table;
    return table;
}

std::filesystem::path FileLoaderLite::appFilesFolder() {
    std::string configured = platform::Settings::instance().getString("files.app");
    if (!configured.empty()) {
        return configured;
    }
    // With no setting, the folder is the one where sound.xml is found.
    return platform::DataFolder::find("sound.xml").parent_path();
}

void FileLoaderLite::resetForTesting() {
    contentsLoaded().clear();
}

std::shared_ptr<const FileLoaderLite::Content> FileLoaderLite::getContent(std::string_view url) {
    auto& table = contentsLoaded();
    // The key is the full address with its query, so "a.png?v=1" and "a.png?v=2" are separate
    // entries.
    auto it = table.find(url);
    return it != table.end() ? it->second : nullptr;
}

void FileLoaderLite::addTxt(std::string url) {
    loadTXTQueue_.push_back(std::move(url));
    // load() lowers the count of files left but not this total, which onProgress divides by.
    totalNbFiles_ = getFilesLeft();
}

void FileLoaderLite::addSwf(std::string url) {
    loadSWFQueue_.push_back(std::move(url));
    totalNbFiles_ = getFilesLeft();
}

int FileLoaderLite::getFilesLeft() const {
    return static_cast<int>(loadTXTQueue_.size() + loadSWFQueue_.size());
}

bool FileLoaderLite::hasFileContent(std::string_view url) const {
    return getContent(url) != nullptr;
}

void FileLoaderLite::addContentLoaded(std::shared_ptr<const Content> data, const std::string& file) {
    contentsLoaded()[file] = std::move(data);
}

std::string FileLoaderLite::getExtensionUpperCase() const {
    // The query is cut off first, so "img/a.png?v=6" gives "PNG".
    std::string_view path = std::string_view(currentFile_).substr(0, currentFile_.find_first_of("?#"));
    auto dot = path.rfind('.');
    if (dot == std::string_view::npos) {
        return {};
    }
    std::string ext(path.substr(dot + 1));
    // toupper needs a value in the unsigned char range, hence the parameter type.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
    return ext;
}

bool FileLoaderLite::isPicture() const {
    static const char* const kPictures[] = {"PNG", "GIF", "BMP", "JPG", "JPEG"};
    // The name alone decides, whatever the bytes hold.
    std::string ext = getExtensionUpperCase();
    return std::any_of(std::begin(kPictures), std::end(kPictures), [&](const char* p) { return ext == p; });
}

void FileLoaderLite::load() {
    // A loop, not a recursive call, passes over addresses that are already in the table.
    while (true) {
        if (loadTXTQueue_.empty() && loadSWFQueue_.empty()) {
            platform::Event done(ALL_LOADED);
            dispatchEvent(done);
            return;
        }
        const bool text = !loadTXTQueue_.empty();
        auto& queue = text ? loadTXTQueue_ : loadSWFQueue_;
        currentFile_ = queue.front();
        // Taken off before the start, so getFilesLeft() does not count the file in progress.
        queue.pop_front();
        if (hasFileContent(currentFile_)) {
            continue;
        }
        if (showTrace) {
            platform::Log::debug("loading {} {}", text ? "txt" : "swf", currentFile_);
        }
        // Raised before the new file starts, because the callbacks that check this number capture
        // it when they are made.
        ++generation_;
        retireReaders();
        if (!isRemote(currentFile_)) {
            readAppFile(text);
        } else if (text) {
            startTxt();
        } else {
            startSwf();
        }
        return;
    }
}

void FileLoaderLite::readAppFile(bool text) {
    // Read now, reported on a later turn like a download.
    std::shared_ptr<Content> content;
    std::string failure;
    std::filesystem::path path = appFilePath(currentFile_);
    std::error_code ec;
    auto size = path.empty() ? 0 : std::filesystem::file_size(path, ec);
    if (path.empty()) {
        failure = "the address leaves the app's folder";
    } else if (ec || size > kMaxAppFileBytes) {
        failure = ec ? "no such file" : "the file is too large";
    } else {
        std::ifstream in(path, std::ios::binary);
        std::string bytes(static_cast<std::size_t>(size), '\0');
        // read() fails when fewer bytes arrive than file_size announced, so a partly read file is
        // not kept.
        if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
            failure = "the file cannot be read";
        } else if (!text && isPicture()) {
            // The picture Loader reports through its own listeners, so no later turn is booked
            // here.
            startPicture(&bytes);
            return;
        } else {
            content = std::make_shared<Content>(Content{std::move(bytes), nullptr});
        }
    }
    std::weak_ptr<EventDispatcher> weak = weak_from_this();
    const auto generation = generation_;
    platform::Loop::current().callLater(0, [this, weak, generation, text, content, failure] {
        // The weak pointer is tested first, because generation_ belongs to the loader and cannot
        // be read once that is gone.
        if (!weak.lock() || generation != generation_) {
            return;
        }
        if (content) {
            onLoaded(text, content);
        } else {
            onIOError(text, "IOErrorEvent", failure);
        }
    });
}

void FileLoaderLite::retireReaders() {
    // A reader may be the one dispatching right now: it goes on a later turn.
    if (urlLoader_ || loader_) {
        // The shared pair keeps both readers alive until the empty task is dropped. It also makes
        // the lambda copyable, which a captured unique_ptr would prevent.
        auto old = std::make_shared<std::pair<std::unique_ptr<platform::URLLoader>, std::shared_ptr<platform::Loader>>>(
            std::move(urlLoader_), std::move(loader_));
        platform::Loop::current().callLater(0, [old] {});
    }
}

void FileLoaderLite::startTxt() {
    startReader(true);
}

void FileLoaderLite::startSwf() {
    if (isPicture()) {
        startPicture(nullptr);
    } else {
        // Art and sound packs of ours are kept as their bytes.
        startReader(false);
    }
}

void FileLoaderLite::startReader(bool text) {
    urlLoader_ = std::make_unique<platform::URLLoader>();
    std::weak_ptr<EventDispatcher> weak = weak_from_this();
    auto* reader = urlLoader_.get();
    reader->addEventListener(platform::Event::COMPLETE, [this, weak, reader, text](platform::Event&) {
        if (weak.lock()) {
            // The data is taken out of the reader before onLoaded goes on to load(), which moves
            // urlLoader_ away.
            onLoaded(text, std::make_shared<Content>(Content{reader->data(), nullptr}));
        }
    });
    listenForFailureAndProgress(*reader, text);
    try {
        reader->load(platform::URLRequest(currentFile_));
    } catch (const std::exception& e) {
        // Nothing more comes from this reader: the file is skipped and the queue goes on.
        ErrorThrower::myThrow(std::string("FileLoader::load : loading ") + (text ? "txt " : "swf ") + currentFile_ +
                              " throws " + e.what());
        platform::Loop::current().callLater(0, [weak, this] {
            if (weak.lock()) {
                load();
            }
        });
    }
}

void FileLoaderLite::startPicture(const std::string* bytes) {
    loader_ = std::make_shared<platform::Loader>();
    auto& info = loader_->contentLoaderInfo();
    std::weak_ptr<EventDispatcher> weak = weak_from_this();
    const auto generation = generation_;
    info.addEventListener(platform::Event::COMPLETE, [this, weak, generation](platform::Event&) {
        if (weak.lock() && generation == generation_) {
            onLoaded(false, std::make_shared<Content>(Content{{}, loader_->content()}));
        }
    });
    listenForFailureAndProgress(info, false);
    if (bytes != nullptr) {
        loader_->loadBytes(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    } else {
        loader_->load(platform::URLRequest(currentFile_));
    }
}

void FileLoaderLite::listenForFailureAndProgress(platform::EventDispatcher& source, bool text) {
    std::weak_ptr<EventDispatcher> weak = weak_from_this();
    const auto generation = generation_;
    source.addEventListener(platform::IOErrorEvent::IO_ERROR, [this, weak, generation, text](platform::Event& e) {
        if (weak.lock() && generation == generation_) {
            // An event of another type still counts as a failure, with an empty description.
            auto* error = dynamic_cast<platform::ErrorEvent*>(&e);
            onIOError(text, "IOErrorEvent", error ? error->text : std::string());
        }
    });
    source.addEventListener(platform::ProgressEvent::PROGRESS, [this, weak, generation](platform::Event& e) {
        auto* p = dynamic_cast<platform::ProgressEvent*>(&e);
        if (weak.lock() && generation == generation_ && p != nullptr) {
            onProgress(p->bytesLoaded, p->bytesTotal);
        }
    });
}

void FileLoaderLite::onProgress(std::uint64_t loaded, std::uint64_t total) {
    // Keeps the divisions below from dividing by zero files.
    if (totalNbFiles_ <= 0) {
        return;
    }
    const double files = totalNbFiles_;
    // The file in progress is neither left nor done, hence the minus one. With 4 files queued and
    // 2 left, done is 1, and halfway through the current file the progress is 1/4 + 0.5/4 = 0.375.
    const double done = files - getFilesLeft() - 1;
    // Without a total size the current file counts as not started.
    const double part = total > 0 ? static_cast<double>(loaded) / static_cast<double>(total) : 0.0;
    FileLoaderProgressEvent event(FileLoaderProgressEvent::PROGRESS, std::min(1.0, done / files + part / files));
    dispatchEvent(event);
}

void FileLoaderLite::onLoaded(bool text, std::shared_ptr<const Content> content) {
    if (content) {
        // Has to come before load() below, which puts the next address into currentFile_.
        addContentLoaded(std::move(content), currentFile_);
    }
    if (showTrace) {
        platform::Log::debug("FileLoader::{} {}", text ? "onTxtLoaded" : "onSWFLoaded", currentFile_);
    }
    load();
}

void FileLoaderLite::onIOError(bool text, const std::string& failure, const std::string& description) {
    // A failed file leaves no entry in the table, so queueing its address again makes a new
    // attempt.
    ErrorThrower::myThrow(
        std::string(text ? "FileLoader::onTxtIOError : loading txt " : "FileLoader::onSwfIOError : loading swf ") +
        currentFile_ + " : throws " + failure + " : " + description);
    load();
}

} // namespace framework
