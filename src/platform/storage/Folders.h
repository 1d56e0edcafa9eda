#pragma once

#include <filesystem>

namespace platform {

// The app's own folders, made on first use (mode 0700). App storage holds what must survive (the
// key-value stores); caches hold what can be fetched again. The settings "folders.storage" and
// "folders.caches" replace them (tests point them at temporary folders); otherwise they follow the
// XDG base directories: $XDG_DATA_HOME/dozuzezo and $XDG_CACHE_HOME/dozuzezo, falling back to
// ~/.local/share/dozuzezo and ~/.cache/dozuzezo.
class Folders {
public:
    static constexpr const char* kAppFolder = "dozuzezo";

    // Throw Error when the folder cannot be made.
    static std::filesystem::path appStorage();
    static std::filesystem::path caches();

    // Makes the folder and its missing parents; throws Error on failure.
    static void ensure(const std::filesystem::path& folder);
};

} // namespace platform
