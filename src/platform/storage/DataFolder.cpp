/*
 * Finds the read-only data folders from the path of the running program and looks files up in
 * them. roots() works the list out once through rootsFor, which prefers the installed layout and
 * otherwise reads a build marker. find() then takes the first root that has the file.
 */
#include "platform/storage/DataFolder.h"

#include "platform/core/Log.h"
#include "platform/core/Text.h"

#include <fstream>
#include <string>

namespace platform {

namespace {

// Folders above the executable's in which a build marker may be: build/src/main and
// build/tests/<layer> both reach the top of their build folder.
constexpr int kMarkerDepth = 4;

std::vector<std::filesystem::path> readMarker(const std::filesystem::path& marker) {
    std::vector<std::filesystem::path> roots;
    std::ifstream in(marker);
    std::string line;
    while (std::getline(in, line)) {
        std::filesystem::path root(std::string(trim(line)));
        if (root.empty()) {
            continue;
        }
        // A relative entry counts from the marker's own folder, not from the current one, so the
        // result doesn't depend on where the program is started.
        roots.push_back(root.is_absolute() ? root : marker.parent_path() / root);
    }
    return roots;
}

} // namespace

std::vector<std::filesystem::path> DataFolder::rootsFor(const std::filesystem::path& executable) {
    std::error_code error;
    std::filesystem::path folder = executable.parent_path();
    std::filesystem::path share = folder.parent_path() / kShareFolder;
    if (std::filesystem::is_directory(share, error)) {
        return {share};
    }
    // From build/src/main the folders tried are build/src/main, build/src and build, where the
    // marker ends the climb.
    for (int depth = 0; depth < kMarkerDepth && !folder.empty(); ++depth) {
        std::filesystem::path marker = folder / kMarkerName;
        if (std::filesystem::is_regular_file(marker, error)) {
            // The nearest marker decides, even if it lists no folder.
            return readMarker(marker);
        }
        // The root folder is its own parent, so the climb stops there.
        if (folder == folder.parent_path()) {
            break;
        }
        folder = folder.parent_path();
    }
    return {};
}

const std::vector<std::filesystem::path>& DataFolder::roots() {
    static const std::vector<std::filesystem::path> found = [] {
        std::error_code error;
        // This link names the executable itself, whatever the command line or current folder says.
        std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
        std::vector<std::filesystem::path> roots = error ? std::vector<std::filesystem::path>() : rootsFor(self);
        if (roots.empty()) {
            Log::warning("no data folder found for {} (expected ../{} beside it)", self.string(), kShareFolder);
        }
        return roots;
    }();
    return found;
}

std::filesystem::path DataFolder::find(const std::filesystem::path& relative) {
    const auto& all = roots();
    std::error_code error;
    for (const auto& root : all) {
        if (std::filesystem::exists(root / relative, error)) {
            return root / relative;
        }
    }
    return all.empty() ? relative : all.front() / relative;
}

} // namespace platform
