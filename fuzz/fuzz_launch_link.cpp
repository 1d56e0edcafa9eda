// Launch links and the messages a second launch hands over, as the running app reads them.
#include "app/mobile/LaunchChannel.h"
#include "app/mobile/VandroMobile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& [key, value] : app::VandroMobile::parseLaunchLink(text)) {
        // A pair never holds the separators it was cut at.
        if (key.find('&') != std::string::npos ||
            (value && (value->find('&') != std::string::npos || value->find('=') != std::string::npos))) {
            std::abort();
        }
    }
    if (auto arguments = app::LaunchChannel::decode(text)) {
        for (const auto& argument : *arguments) {
            if (!argument.is_string()) {
                std::abort();
            }
        }
    }
    return 0;
}
