// The Google form's payload text as the app turns it into a notification record.
#include "framework/mobile/push/AndPushRemoteNotifications.h"
#include "platform/core/Error.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    nlohmann::json record;
    try {
        record = framework::AndPushRemoteNotifications::parsePayload(text);
    } catch (const platform::Error&) {
        return 0;
    }
    if (!record.is_object() || record.empty()) {
        std::abort();
    }
    for (auto it = record.begin(); it != record.end(); ++it) {
        // Pieces are cut at "," and ":", which neither a key nor a value keeps; both go out as JSON.
        const std::string& value = it->get_ref<const std::string&>();
        if (it.key().empty() || it.key().find_first_of(",:") != std::string::npos ||
            value.find_first_of(",:") != std::string::npos) {
            std::abort();
        }
    }
    (void)record.dump();
    return 0;
}
