// Bytes from a real-time client: cut into frames at the first byte's split point, each payload decoded as an
// envelope. Bad input is refused with platform::Error, never read out of bounds.
#include "realtime/protocol/Wire.h"

#include "platform/core/Error.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte chooses how the stream is split, so that frames cut across reads are met too.
    const std::size_t step = 1 + data[0] % 16;
    std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    realtime::wire::FrameReader reader(64 * 1024);
    for (std::size_t at = 0; at < bytes.size(); at += step) {
        reader.feed(bytes.substr(at, step));
        while (auto payload = reader.next()) {
            try {
                nlohmann::json message = realtime::wire::decode(*payload);
                realtime::wire::encode(message);
            } catch (const platform::Error&) {
            }
        }
        if (reader.failed()) {
            break;
        }
    }
    return 0;
}
