// The real-time address file ("config.xml") as the web server sends it.
#include "platform/core/Error.h"
#include "platform/multiplayer/RealtimeClient.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        auto address =
            platform::RealtimeClient::parseAddressFile(std::string_view(reinterpret_cast<const char*>(data), size));
        // What is accepted names a port a socket can take.
        if (address.port < 1 || address.port > 65535 || address.host.empty()) {
            std::abort();
        }
    } catch (const platform::Error&) {
    }
    return 0;
}
