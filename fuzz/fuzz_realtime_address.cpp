// The real-time address file ("config.xml") as the web server sends it, and the "<host>:<port>" a server hands the
// client to ("annulationOK" ["moved", address]).
#include "platform/core/Error.h"
#include "platform/multiplayer/RealtimeClient.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// What is accepted names a port a socket can take.
void checkAccepted(const platform::RealtimeClient::Address& address) {
    if (address.port < 1 || address.port > 65535 || address.host.empty()) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        checkAccepted(platform::RealtimeClient::parseAddressFile(text));
    } catch (const platform::Error&) {
    }
    try {
        checkAccepted(platform::RealtimeClient::parseServerAddress(text));
    } catch (const platform::Error&) {
    }
    return 0;
}
