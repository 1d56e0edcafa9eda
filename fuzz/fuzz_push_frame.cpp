// The lines of our push layer's connection as the device reads them.
#include "platform/core/Error.h"
#include "platform/services/PushFrame.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    platform::PushFrame::Reader reader;
    std::vector<std::string> lines;
    try {
        lines = reader.feed(bytes);
    } catch (const platform::Error&) {
        return 0;
    }
    for (const auto& line : lines) {
        if (line.find('\n') != std::string::npos) {
            std::abort();
        }
        try {
            const nlohmann::json notification = platform::PushFrame::parse(line);
            if (!notification.is_object()) {
                std::abort();
            }
            // The Google form of any record is a text the payload reader takes.
            (void)platform::PushFrame::googlePayload(notification);
        } catch (const platform::Error&) {
        }
    }
    return 0;
}
