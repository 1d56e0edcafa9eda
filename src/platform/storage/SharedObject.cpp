#include "platform/storage/SharedObject.h"

#include "platform/core/Error.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/storage/SharedObjectRegistry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace platform {

namespace {

// The prefix of the temporary files of a store: a leading dot, which no store name can have.
std::string tempPrefix(const std::string& name) {
    return "." + name + ".json.";
}

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A lock on the stores folder: every save holds it shared from making its temporary file to the rename,
// so a load that gets it alone knows that no process is half-way through a save there, and that every
// temporary file is what a crash left. A crash releases the lock with the process.
class FolderLock {
public:
    FolderLock(const std::filesystem::path& folder, int operation)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        held_ = fd_ >= 0 && ::flock(fd_, operation) == 0;
    }
    ~FolderLock() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool held() const { return held_; }

private:
    int fd_;
    bool held_ = false;
};

// Makes a rename in `folder` durable.
void syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

std::shared_ptr<SharedObject> SharedObject::getLocal(const std::string& name) {
    return SharedObjectRegistry::instance().getLocal(name);
}

bool SharedObject::isValidName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength || name.front() == '.') {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.';
    });
}

SharedObject::SharedObject(std::string name, std::filesystem::path file)
    : name_(std::move(name)), file_(std::move(file)) {}

std::string SharedObject::serialise() const {
    // Invalid UTF-8 in a value is replaced rather than thrown on: saving must not fail on content.
    return JsonText::encode(data_);
}

std::size_t SharedObject::size() const {
    return serialise().size();
}

bool SharedObject::hasUnsavedChanges() const {
    if (!saved_) {
        return !(data_.is_object() && data_.empty());
    }
    return serialise() != *saved_;
}

void SharedObject::load() {
    // What a crash left half-way never counts; the store file itself is only ever replaced whole. While
    // another process is saving, its temporary file is not ours to remove: the clean-up waits for a load
    // that finds no save under way.
    std::error_code ec;
    if (FolderLock alone(file_.parent_path(), LOCK_EX | LOCK_NB); alone.held()) {
        std::string prefix = tempPrefix(name_);
        for (const auto& entry : std::filesystem::directory_iterator(file_.parent_path(), ec)) {
            if (entry.path().filename().string().starts_with(prefix)) {
                std::filesystem::remove(entry.path(), ec);
            }
        }
    }

    int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (errno != ENOENT) {
            Log::warning("store {} cannot be read: {}", name_, std::strerror(errno));
        }
        return;
    }
    struct stat info {};
    std::string text;
    bool ok =
        ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::uintmax_t>(info.st_size) <= kMaxFileBytes;
    if (ok) {
        text.resize(static_cast<std::size_t>(info.st_size));
        std::size_t got = 0;
        while (got < text.size()) {
            ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        text.resize(got);
    }
    ::close(fd);
    std::optional<nlohmann::json> value = ok ? JsonText::tryDecode(text) : std::nullopt;
    if (!value || !value->is_object()) {
        Log::warning("store {} is damaged or too large and starts empty", name_);
        return;
    }
    data_ = std::move(*value);
    saved_ = serialise();
}

bool SharedObject::flush() {
    if (!data_.is_object()) {
        Log::warning("store {} was not saved: its data must be a record", name_);
        return false;
    }
    std::string text;
    try {
        text = serialise();
    } catch (const Error& e) {
        Log::warning("store {} was not saved: {}", name_, e.what());
        return false;
    }
    if (text.size() > kMaxFileBytes) {
        Log::warning("store {} was not saved: {} bytes is too large", name_, text.size());
        return false;
    }
    std::filesystem::path folder = file_.parent_path();
    FolderLock saving(folder, LOCK_SH);
    std::string temp = (folder / (tempPrefix(name_) + "XXXXXX")).string();
    // mkstemp makes the file with mode 0600, whatever the umask.
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        Log::warning("store {} was not saved: {}", name_, std::strerror(errno));
        return false;
    }
    bool ok = ::fchmod(fd, 0600) == 0 && writeAll(fd, text) && ::fsync(fd) == 0;
    int error = errno;
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(temp.c_str(), file_.c_str()) != 0) {
        error = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        Log::warning("store {} was not saved: {}", name_, std::strerror(error));
        return false;
    }
    syncFolder(folder);
    saved_ = std::move(text);
    return true;
}

void SharedObject::clear() {
    data_ = nlohmann::json::object();
    if (::unlink(file_.c_str()) == 0) {
        syncFolder(file_.parent_path());
    } else if (errno != ENOENT) {
        Log::warning("store {} could not be removed: {}", name_, std::strerror(errno));
        return;
    }
    saved_.reset();
}

} // namespace platform
