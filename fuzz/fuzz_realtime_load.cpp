// The load reports of the real-time processes, as the stand-in's address files read them.
#include "platform/core/JsonText.h"
#include "standin/RealtimeAddressFiles.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto body = platform::JsonText::tryDecode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!body) {
        return 0;
    }
    try {
        const auto load = standin::RealtimeAddressFiles::parseLoad(*body);
        // What goes into the address file's XML is only a host name or a numeric address.
        if (load.process < 1 || load.process > 65535 || load.port < 1 || load.port > 65535 || load.load < 0 ||
            load.host.empty() || load.host.find_first_of("<>&\"' ") != std::string::npos ||
            load.players.size() > standin::RealtimeAddressFiles::kMaxPlayers ||
            (!load.players.empty() && *load.players.begin() < 1)) {
            std::abort();
        }
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
