// An art file: every symbol builds, or the load fails with platform::Error naming the file and the place.
#include "app/assets/ArtLibrary.h"
#include "platform/core/Error.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace {

// One folder per process, made on the first call. mkdtemp writes the unique name over the X's in
// place, so the pattern must be a modifiable string.
const std::filesystem::path& folder() {
    static const std::filesystem::path path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "doz-fuzz-art-XXXXXX").string();
        return std::filesystem::path(::mkdtemp(pattern.data()));
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        // The inner scope closes the stream, and so flushes the file, before the library reads it.
        std::ofstream out(folder() / "fuzz.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    app::ArtLibrary library(folder());
    try {
        for (const auto& name : library.symbolNames("fuzz")) {
            // Caught per symbol, so one that fails does not keep the rest from being built. Any
            // other exception type escapes and ends the run.
            try {
                library.symbol("fuzz", name);
            } catch (const platform::Error&) {
            }
        }
    } catch (const platform::Error&) {
    }
    return 0;
}
