// The request a browser makes of the app's loopback listener at the end of an authorisation.
#include "platform/services/LoopbackAuthorization.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view head(reinterpret_cast<const char*>(data), size);
    auto fields = platform::LoopbackAuthorization::parseRedirect(head);
    if (!fields) {
        return 0;
    }
    // Only a GET of "/" is read, and every field has a name.
    if (head.substr(0, 6) != "GET /?" && head.substr(0, 6) != "GET / ") {
        std::abort();
    }
    for (const auto& [name, value] : *fields) {
        if (name.empty()) {
            std::abort();
        }
        (void)value.size();
    }
    return 0;
}
