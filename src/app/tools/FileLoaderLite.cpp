/*
 * Works through queued text and display files one at a time and keeps the results in a static
 * table. load() takes the next file and returns once a read is under way; the completion or
 * failure handler stores or reports the outcome and calls load() again, so the chain drives itself
 * until both queues are empty. Remote files arrive through events of the shared readers, app files
 * through a callback on the loop, and both routes meet in the same store and failure methods.
 * Those methods depend on currentFile, which load() overwrites, so anything that names the file
 * has to happen before load() is called.
 */
#include "app/tools/FileLoaderLite.h"

#include "app/assets/AssetPack.h"
#include "app/assets/Assets.h"
#include "app/tools/FileLoaderProgressEvent.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/display/Loader.h"
#include "platform/events/IOErrorEvent.h"
#include "platform/events/ProgressEvent.h"
#include "platform/events/SecurityErrorEvent.h"
#include "platform/net/URLLoader.h"
#include "platform/storage/DataFolder.h"
#include "platform/time/Loop.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <span>

namespace app {

namespace {

// Both listen() and removeListeners() walk this list, so a failure type added here is attached and
// detached alike.
constexpr const char* kFailureTypes[] = {platform::IOErrorEvent::IO_ERROR,
                                         platform::SecurityErrorEvent::SECURITY_ERROR};

static_assert(FileLoaderLite::kMaxAppFileBytes >= AssetPack::kMaxBytes, "a pack of the app's folder must fit");

bool isRemote(std::string_view url) {
    return url.starts_with("http://") || url.starts_with("https://");
}

// The file of the app's folder that an address names, or empty when it would leave the folder.
std::filesystem::path appFilePath(std::string_view url) {
    // Cuts the query or fragment, so "art/a.png?v=3" becomes "art/a.png"; without either, the
    // whole address is kept. An address that is only a query leaves an empty path, which is
    // refused below.
    std::filesystem::path relative(url.substr(0, url.find_first_of("?#")));
    if (relative.empty() || relative.is_absolute()) {
        return {};
    }
    // Compared part by part: "a..b.png" passes, while "art/../a.png" is refused even though it
    // would end inside the folder.
    for (const auto& part : relative) {
        if (part == "..") {
            return {};
        }
    }
    return FileLoaderLite::appFilesFolder() / relative;
}

// An app file as read: its bytes, or the reason there are none.
struct AppFile {
    std::string bytes;
    std::string failure;
};

// Returns every outcome as a value: the file system checks use the error_code forms, so a missing
// or unreadable file gives a failure text instead of an exception. An empty `failure` is what
// marks success, since an empty file also has empty bytes.
AppFile readBounded(const std::filesystem::path& path) {
    if (path.empty()) {
        return {{}, "the address leaves the app's folder"};
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return {{}, "no such file"};
    }
    auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        return {{}, "no such file"};
    }
    // Checked before the buffer is allocated, so an oversized file costs no memory. A file of
    // exactly the limit is still read.
    if (size > FileLoaderLite::kMaxAppFileBytes) {
        return {{}, "the file is too large"};
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // A read that comes up short, or a stream that did not open, fails here. For a file of zero
    // bytes the read of nothing succeeds and gives an empty text.
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        return {{}, "the file cannot be read"};
    }
    return {std::move(bytes), {}};
}

} // namespace

FileLoaderLite::FileLoaderLite()
    : loader(std::make_shared<platform::Loader>()), urlLoader(std::make_shared<platform::URLLoader>()) {}

FileLoaderLite::~FileLoaderLite() = default;

// The table is built on first use, and std::less<> lets a string_view be looked up without making
// a string. Entries of a std::map stay in place, so pointers handed out by getContent() survive
// later insertions.
std::map<std::string, FileLoaderLite::Content, std::less<>>& FileLoaderLite::contentsLoaded() {
    static std::map<std::string, Content, std::less<>> contents;
    return contents;
}

void FileLoaderLite::resetForTesting() {
    // Pointers obtained earlier from getContent() or getText() dangle after this; packs from
    // getPack() live on through their shared ownership.
    contentsLoaded().clear();
}

std::filesystem::path FileLoaderLite::appFilesFolder() {
    // Read again on each call, so a changed setting applies from the next app file. The fallback
    // is whichever folder holds "sound.xml".
    std::string configured = platform::Settings::instance().getString("files.app");
    if (!configured.empty()) {
        return configured;
    }
    return platform::DataFolder::find("sound.xml").parent_path();
}

void FileLoaderLite::addTxt(std::string url) {
    loadTXTQueue.push_back(std::move(url));
    // The total is what is queued now, not what was ever added. With 3 files queued and one
    // started, adding another gives a total of 3 again, without the one in progress.
    totalNbFiles = getFilesLeft();
}

void FileLoaderLite::addSwf(std::string url) {
    loadSWFQueue.push_back(std::move(url));
    totalNbFiles = getFilesLeft();
}

// The file being loaded is not counted, since load() takes it off its queue before starting it.
int FileLoaderLite::getFilesLeft() const {
    return static_cast<int>(loadTXTQueue.size() + loadSWFQueue.size());
}

const FileLoaderLite::Content* FileLoaderLite::getContent(std::string_view url) {
    auto& contents = contentsLoaded();
    auto it = contents.find(url);
    return it != contents.end() ? &it->second : nullptr;
}

// Null both when nothing is stored and when the address holds a picture or a pack.
const std::string* FileLoaderLite::getText(std::string_view url) {
    const Content* content = getContent(url);
    return content ? std::get_if<std::string>(content) : nullptr;
}

std::shared_ptr<const AssetPack> FileLoaderLite::getPack(std::string_view url) {
    const Content* content = getContent(url);
    const auto* pack = content ? std::get_if<std::shared_ptr<const AssetPack>>(content) : nullptr;
    return pack ? *pack : nullptr;
}

std::map<std::string, std::shared_ptr<platform::LoaderInfo>> FileLoaderLite::getAllSWFContents() {
    std::map<std::string, std::shared_ptr<platform::LoaderInfo>> out;
    for (const auto& [url, content] : contentsLoaded()) {
        const auto* object = std::get_if<std::shared_ptr<platform::DisplayObject>>(&content);
        auto* decoder = object ? dynamic_cast<platform::Loader*>(object->get()) : nullptr;
        if (decoder) {
            // contentLoaderInfo() gives a reference, so the shared pointer is recovered through
            // the object's own weak pointer instead of creating a second owner.
            auto info = decoder->contentLoaderInfo().weak_from_this().lock();
            out.emplace(url, std::static_pointer_cast<platform::LoaderInfo>(info));
        }
    }
    return out;
}

// Without `file` the content goes under currentFile, so this must run before load() moves on. The
// key is the whole address with its query: "a.png?v=1" and "a.png?v=2" are separate entries. A
// second store under the same key replaces the first.
void FileLoaderLite::addContentLoaded(Content data, std::optional<std::string> file) {
    contentsLoaded().insert_or_assign(file.value_or(currentFile), std::move(data));
}

bool FileLoaderLite::hasFileContent(std::string_view url) const {
    const Content* content = getContent(url);
    if (!content) {
        return false;
    }
    // A stored null pointer counts as absent, so load() asks for that file again; a text counts as
    // present even when it is empty.
    return std::visit(
        [](const auto& value) {
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
                return true;
            } else {
                return value != nullptr;
            }
        },
        *content);
}

platform::URLRequest FileLoaderLite::createCurrentUrlRequest() const {
    return platform::URLRequest(currentFile);
}

std::optional<std::string> FileLoaderLite::getExtensionUpperCase() const {
    auto dot = currentFile.rfind('.');
    if (dot == std::string::npos) {
        return std::nullopt;
    }
    // A name ending in "." gives an empty extension, not nullopt. The lambda takes unsigned char
    // because std::toupper is undefined for negative values.
    std::string extension = currentFile.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return extension;
}

bool FileLoaderLite::currentIsPicture() const {
    // NOTE: a version stamp ("x.png?v=3") hides the extension, as it would from the runtime.
    auto extension = getExtensionUpperCase();
    return extension && (*extension == "PNG" || *extension == "GIF" || *extension == "BMP" || *extension == "JPG" ||
                         *extension == "JPEG");
}

// The answer follows currentFile, so a handler has to ask before load() changes it, or it would
// detach from the wrong reader.
platform::EventDispatcher& FileLoaderLite::currentReader() {
    return currentIsPicture() ? static_cast<platform::EventDispatcher&>(loader->contentLoaderInfo()) : *urlLoader;
}

// Each reader is reused from file to file, so each call must be matched by removeListeners()
// before the next file starts on it.
void FileLoaderLite::listen(platform::EventDispatcher& reader, bool text) {
    reader.addEventListener(platform::Event::COMPLETE, this,
                            text ? &FileLoaderLite::onTxtLoaded : &FileLoaderLite::onSWFLoaded);
    reader.addEventListener(platform::ProgressEvent::PROGRESS, this, &FileLoaderLite::onProgress);
    for (const char* type : kFailureTypes) {
        reader.addEventListener(type, this, text ? &FileLoaderLite::onTxtIOError : &FileLoaderLite::onSwfIOError);
    }
}

void FileLoaderLite::load() {
    // NOTE: each file leaves its queue as it starts, so a file already loaded is skipped, never met again.
    while (true) {
        // Nothing of the loader is used after this dispatch, so a listener may queue more files
        // and call load() again from inside it.
        if (loadTXTQueue.empty() && loadSWFQueue.empty()) {
            dispatchEvent(platform::Event(ALL_LOADED));
            return;
        }
        // Bumped before anything starts. A callback that captured 4 finds 5 here once load() has
        // run again, and drops its result.
        ++generation_;
        // Looked at afresh for each file, so a text queued while display files are loading goes
        // ahead of the remaining ones.
        if (!loadTXTQueue.empty()) {
            currentFile = std::move(loadTXTQueue.front());
            loadTXTQueue.pop_front();
            if (hasFileContent(currentFile)) {
                continue;
            }
            // On true nothing is started here, so the queue stands still until the subclass calls
            // load() or one of the handlers that do.
            if (checkTxtInCache()) {
                return;
            }
            if (showTrace) {
                platform::Log::info("loading txt {}", currentFile);
            }
            if (!isRemote(currentFile)) {
                readAppFile(true);
                return;
            }
            listen(*urlLoader, true);
            // When the start throws, the listeners come off again before the loop continues; left
            // on, they would also answer for the next file read through urlLoader.
            try {
                urlLoader->load(createCurrentUrlRequest());
                return;
            } catch (const platform::Error& e) {
                // NOTE: a read refused as it starts is skipped like one that fails later, so the end still comes.
                removeListeners(*urlLoader);
                failed("txt",
                       "ERROR : FileLoader::load : loading txt " + currentFile + " throws " +
                           std::to_string(platform::IOErrorEvent::kStreamError) + " : Error : " + e.what(),
                       e.what());
                continue;
            }
        }
        currentFile = std::move(loadSWFQueue.front());
        loadSWFQueue.pop_front();
        if (hasFileContent(currentFile)) {
            continue;
        }
        if (showTrace) {
            platform::Log::info("loading swf {}", currentFile);
        }
        if (!isRemote(currentFile)) {
            // For an app file the subclass is asked before the disk is touched, and no listeners
            // are attached yet.
            if (!checkSwfInCache()) {
                readAppFile(false);
            }
            return;
        }
        platform::EventDispatcher& decoder = currentReader();
        // Attached before the cache check, unlike for app files: a subclass that returns true
        // finds the reader already wired, and its completion can go through onSWFLoaded, which
        // detaches.
        listen(decoder, false);
        if (checkSwfInCache()) {
            return;
        }
        try {
            if (currentIsPicture()) {
                loader->load(createCurrentUrlRequest());
            } else {
                urlLoader->load(createCurrentUrlRequest());
            }
            return;
        } catch (const platform::Error& e) {
            removeListeners(decoder);
            failed("swf",
                   "ERROR : FileLoader::load : loading swf " + currentFile + " throws " +
                       std::to_string(platform::IOErrorEvent::kStreamError) + " : Error : " + e.what(),
                   e.what());
        }
    }
}

// The loader must be owned by a shared_ptr: otherwise `weak` is empty and the result is dropped
// without an event. `read` is a shared pointer so that the callback, whose captures are const, can
// still move the bytes out.
void FileLoaderLite::readAppFile(bool text) {
    // Read now, told on a later turn, as a download would be.
    auto read = std::make_shared<AppFile>(readBounded(appFilePath(currentFile)));
    std::weak_ptr<EventDispatcher> weak = weak_from_this();
    platform::Loop::current().callLater(0, [this, weak, generation = generation_, text, read] {
        // `this` is used only once `self` holds the object, which also keeps it alive while the
        // handlers below dispatch events and call load().
        auto self = weak.lock();
        if (!self || generation != generation_) {
            return;
        }
        // Sent through the same virtual handlers as a failed download, so a subclass that
        // overrides them sees both routes.
        if (!read->failure.empty()) {
            platform::IOErrorEvent failure(platform::IOErrorEvent::IO_ERROR, read->failure);
            if (text) {
                onTxtIOError(failure);
            } else {
                onSwfIOError(failure);
            }
            return;
        }
        // A picture is left out because its progress comes from the loader's own events, attached
        // below before the decoding starts.
        if (text || !currentIsPicture()) {
            // The whole file is in: told as a download's last progress.
            platform::ProgressEvent arrived(platform::ProgressEvent::PROGRESS, read->bytes.size(), read->bytes.size());
            onProgress(arrived);
        }
        if (text) {
            textLoaded(std::move(read->bytes));
        } else if (currentIsPicture()) {
            const std::string& bytes = read->bytes;
            listen(loader->contentLoaderInfo(), false);
            loader->loadBytes(
                std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        } else {
            // The pointer is good only for the length of the call; displayLoaded() parses the
            // bytes before it returns.
            displayLoaded(&read->bytes);
        }
    });
}

// Only reports. Going on is left to the caller: load() continues its loop, while ioFailed() and
// displayLoaded() call load().
void FileLoaderLite::failed(const std::string& kind, const std::string& line, const std::string& reason) {
    platform::Log::error("{}", line);
    // NOTE: failures are also told as events, so that the owner can show which file is missing.
    dispatchEvent(platform::IOErrorEvent(platform::IOErrorEvent::IO_ERROR,
                                         "loading " + kind + " " + currentFile + " : " + reason));
}

// Takes off the text and the display handlers together, so a caller need not know which set
// listen() attached.
void FileLoaderLite::removeListeners(platform::EventDispatcher& target) {
    target.removeEventListener(platform::Event::COMPLETE, this, &FileLoaderLite::onTxtLoaded);
    target.removeEventListener(platform::Event::COMPLETE, this, &FileLoaderLite::onSWFLoaded);
    target.removeEventListener(platform::ProgressEvent::PROGRESS, this, &FileLoaderLite::onProgress);
    for (const char* type : kFailureTypes) {
        target.removeEventListener(type, this, &FileLoaderLite::onTxtIOError);
        target.removeEventListener(type, this, &FileLoaderLite::onSwfIOError);
    }
}

void FileLoaderLite::onTxtLoaded(platform::Event& /*event*/) {
    // Keeps the loader alive to the end of the handler: load() may dispatch ALL_LOADED, and a
    // listener may then let go of the last reference.
    auto self = weak_from_this().lock();
    // Detached before load() reuses urlLoader. Otherwise, when a pack follows the last text,
    // onTxtLoaded would fire for the pack as well.
    removeListeners(*urlLoader);
    textLoaded(urlLoader->data());
}

void FileLoaderLite::textLoaded(std::string text) {
    // The hook runs before the text is in the table, so an override cannot yet get it from
    // getText().
    checkSaveTxtToSO();
    addContentLoaded(std::move(text));
    if (showTrace) {
        platform::Log::info("FileLoader::onTxtLoaded {}", currentFile);
    }
    load();
}

void FileLoaderLite::onSWFLoaded(platform::Event& /*event*/) {
    auto self = weak_from_this().lock();
    removeListeners(currentReader());
    // Null tells displayLoaded() to take the decoded picture from `loader`; otherwise it gets the
    // raw bytes of a pack.
    displayLoaded(currentIsPicture() ? nullptr : &urlLoader->data());
}

void FileLoaderLite::displayLoaded(const std::string* packBytes) {
    // When the subclass keeps the content, a pack is neither parsed nor registered with Assets
    // here.
    if (!checkSaveSwfToSO()) {
        if (!packBytes) {
            std::shared_ptr<platform::DisplayObject> content = loader->content();
            // A container with children is replaced by its first child, and any other content is
            // stored as it is.
            if (auto* holder = content ? content->asContainer() : nullptr; holder && holder->numChildren() > 0) {
                content = holder->getChildAt(0);
            }
            addContentLoaded(content);
        } else {
            std::shared_ptr<AssetPack> pack;
            // A pack that cannot be read is reported and not stored, so queueing it again reads it
            // again. A good one is registered before load() runs, so listeners of ALL_LOADED can
            // already find its symbols.
            try {
                pack = AssetPack::read(std::span<const std::uint8_t>(
                                           reinterpret_cast<const std::uint8_t*>(packBytes->data()), packBytes->size()),
                                       currentFile);
            } catch (const platform::Error& e) {
                failed("swf", "ERROR : FileLoader::onSwfIOError : loading swf " + currentFile + " : throws " + e.what(),
                       e.what());
                load();
                return;
            }
            // The pack's symbols and sounds are found by name from now on.
            Assets::registerAssets(pack);
            addContentLoaded(std::shared_ptr<const AssetPack>(pack));
        }
    }
    if (showTrace) {
        platform::Log::info("FileLoader::onSWFLoaded {}", currentFile);
    }
    load();
}

void FileLoaderLite::onTxtIOError(platform::Event& event) {
    ioFailed("txt", "onTxtIOError", *urlLoader, event);
}

void FileLoaderLite::onSwfIOError(platform::Event& event) {
    // Unlike a text, a display file may come from either reader, so the source is worked out from
    // currentFile.
    ioFailed("swf", "onSwfIOError", currentReader(), event);
}

void FileLoaderLite::ioFailed(const std::string& kind, const std::string& handler, platform::EventDispatcher& source,
                              platform::Event& event) {
    auto self = weak_from_this().lock();
    removeListeners(source);
    // An event that is not an ErrorEvent has no text or number; its type then serves as the reason
    // and 0 as the number.
    auto* error = dynamic_cast<platform::ErrorEvent*>(&event);
    std::string reason = error ? error->text : event.type();
    failed(kind,
           "ERROR : FileLoader::" + handler + " : loading " + kind + " " + currentFile + " : throws " + reason + " : " +
               event.type() + " " + std::to_string(error ? error->errorID : 0),
           reason);
    load();
}

void FileLoaderLite::onProgress(platform::ProgressEvent& event) {
    // Guards the divisions below; the total is 0 when nothing was queued through addTxt() or
    // addSwf().
    if (totalNbFiles <= 0) {
        return;
    }
    double total = totalNbFiles;
    // The 1 is the current file, which has left its queue but is not finished. With 4 files and
    // the second half loaded, 2 are left: done is 1, and progress is 1/4 + 0.5/4 = 0.375.
    double done = total - getFilesLeft() - 1;
    // NOTE: without a total size the current file counts as not started, rather than dividing by zero.
    double current = event.bytesTotal > 0
                         ? std::min(1.0, static_cast<double>(event.bytesLoaded) / static_cast<double>(event.bytesTotal))
                         : 0.0;
    // Files added during a load can make `done` -1, as the total then leaves out the current file;
    // the clamp turns the negative result into 0.
    double progress = std::clamp(done / total + current / total, 0.0, 1.0);
    dispatchEvent(FileLoaderProgressEvent(FileLoaderProgressEvent::PROGRESS, progress));
}

} // namespace app
