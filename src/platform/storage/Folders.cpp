/*
 * Works out where the app's storage and caches go and makes those folders. Both go through
 * resolve, which tries the setting, then the XDG variable, then a folder below home, and hands the
 * choice to ensure. The work is repeated on each call, so a changed setting takes effect on the
 * next one.
 */
#include "platform/storage/Folders.h"

#include "platform/core/Error.h"
#include "platform/core/Settings.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

namespace platform {

namespace {

std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return home;
    }
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A missing entry also returns 0, with found left null, so both are checked. The strings lie
    // in buffer, and returning a path copies them out.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    throw Error("the home folder is unknown");
}

// An XDG variable counts only when it holds an absolute path.
std::filesystem::path xdgBase(const char* variable, const char* fallbackBelowHome) {
    if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/') {
        return value;
    }
    return homeFolder() / fallbackBelowHome;
}

std::filesystem::path resolve(const char* settingKey, const char* variable, const char* fallbackBelowHome) {
    std::string configured = Settings::instance().getString(settingKey);
    // A configured folder is used as it is, without kAppFolder below it; a relative one counts
    // from the current folder.
    std::filesystem::path folder = configured.empty() ? xdgBase(variable, fallbackBelowHome) / Folders::kAppFolder
                                                      : std::filesystem::absolute(configured);
    Folders::ensure(folder);
    return folder;
}

} // namespace

void Folders::ensure(const std::filesystem::path& folder) {
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) {
        return;
    }
    // Parents are made first, since mkdir makes one level only. The climb ends at a folder that
    // exists or at the root.
    if (folder.has_parent_path() && folder.parent_path() != folder) {
        ensure(folder.parent_path());
    }
    // EEXIST is let through because another process may make the folder after the check above; the
    // test below then tells a folder from a file.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        throw Error("cannot make the folder " + folder.string() + ": " + std::strerror(errno));
    }
    if (!std::filesystem::is_directory(folder, ec)) {
        throw Error(folder.string() + " is not a folder");
    }
}

std::filesystem::path Folders::appStorage() {
    return resolve("folders.storage", "XDG_DATA_HOME", ".local/share");
}

std::filesystem::path Folders::caches() {
    return resolve("folders.caches", "XDG_CACHE_HOME", ".cache");
}

} // namespace platform
