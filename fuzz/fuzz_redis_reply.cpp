// Redis's replies as the real-time server's Redis client reads them, whole and split at every first byte.
#include "realtime/cluster/Resp.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The replies read from the bytes fed in two parts, cut at `cut`; the error's text when they are refused.
std::vector<std::string> readAll(const char* data, std::size_t size, std::size_t cut, std::string& error) {
    realtime::cluster::RespReader reader;
    std::vector<std::string> seen;
    try {
        reader.feed(data, cut);
        while (auto value = reader.next()) {
            seen.push_back(value->text + "/" + std::to_string(value->items.size()));
        }
        reader.feed(data + cut, size - cut);
        while (auto value = reader.next()) {
            seen.push_back(value->text + "/" + std::to_string(value->items.size()));
        }
    } catch (const realtime::cluster::RespReader::Error& e) {
        error = e.what();
    }
    return seen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    std::string wholeError;
    const auto whole = readAll(bytes, size, size, wholeError);
    if (!wholeError.empty() && wholeError.rfind("redis reply: ", 0) != 0) {
        std::abort(); // every refusal says what it refused
    }
    std::string splitError;
    const auto split = readAll(bytes, size, size / 2, splitError);
    // Where the bytes were cut changes nothing of what is read, nor whether they are refused.
    if (wholeError.empty() != splitError.empty() || (wholeError.empty() && whole != split)) {
        std::abort();
    }
    return 0;
}
