// A store file as another program or a damaged disk may leave it: loaded as a record or started empty.
#include "platform/core/Log.h"
#include "platform/storage/SharedObject.h"
#include "platform/storage/SharedObjectRegistry.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// The folder is made once, on the first call, and every input reuses it.
const std::filesystem::path& folder() {
    static const std::filesystem::path path = [] {
        // mkdtemp overwrites the X's in place, so it needs a writable string; the path copies the
        // result before that string goes.
        std::string pattern = (std::filesystem::temp_directory_path() / "doz-fuzz-store-XXXXXX").string();
        return std::filesystem::path(::mkdtemp(pattern.data()));
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::Log::setSink([](platform::Log::Level, std::string_view) {});
    {
        // The inner scope closes and flushes the stream before the registry looks at the folder,
        // and trunc drops what a longer earlier input wrote.
        std::ofstream out(folder() / "fuzz.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    platform::SharedObjectRegistry registry(folder());
    auto store = registry.getLocal("fuzz");
    if (!store->data().is_object()) {
        std::abort();
    }
    store->size();
    return 0;
}
