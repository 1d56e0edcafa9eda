#pragma once

#include <filesystem>
#include <vector>

namespace platform {

// Where the programs' read-only data is (fonts set-up, built-in configuration, app descriptor, art),
// found from where the executable is, so that an installed program runs from any folder and one in a
// build folder still uses the checkout's files.
//
// Installed, the data is <prefix>/share/dozuzezo beside <prefix>/bin. In a build folder, the build
// writes a marker file (kMarkerName, at the top of the build folder) listing, one per line, the folders
// to look in: the checkout's assets/ and the build's generated data. The settings of each kind of data
// (fonts.folder, art.folder, config.<option>) still win over what is found here.
class DataFolder {
public:
    static constexpr const char* kShareFolder = "share/dozuzezo";
    static constexpr const char* kMarkerName = "dozuzezo-data.txt";

    // The folders of this program's data, in the order they are looked in; empty when none was found.
    static const std::vector<std::filesystem::path>& roots();
    // The first <root>/<relative> that exists; the one under the first root when none does (so that an
    // error message names a useful path), or `relative` alone without any root.
    static std::filesystem::path find(const std::filesystem::path& relative);

    // The roots for an executable at this path: its ../share/dozuzezo when that is a folder, else the
    // folders that the nearest marker in its folder or the three above it lists.
    static std::vector<std::filesystem::path> rootsFor(const std::filesystem::path& executable);
};

} // namespace platform
