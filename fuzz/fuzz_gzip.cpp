// Gzip and zlib bytes from the server: the inflated text within the size cap, or platform::Error.
#include "framework/tools/GZIPInflater.h"
#include "platform/core/Error.h"

#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        framework::GZIPInflater::execute(std::span(data, size), 1 << 20);
    } catch (const platform::Error&) {
    }
    return 0;
}
