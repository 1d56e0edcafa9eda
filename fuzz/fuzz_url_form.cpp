// URL-encoded forms and query strings, as the app reads them (URLVariables) and as the stand-in does.
#include "platform/net/URLVariables.h"
#include "standin/FormFields.h"
#include "standin/HttpError.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // The app's reading keeps broken escapes as they are; what it writes reads back the same.
    platform::URLVariables variables(text);
    if (platform::URLVariables(variables.encode()).entries() != variables.entries()) {
        std::abort();
    }
    try {
        standin::FormFields fields = standin::FormFields::parse(text);
        // What the stand-in writes back reads back the same.
        if (standin::FormFields::parse(fields.encode()).entries() != fields.entries()) {
            std::abort();
        }
    } catch (const standin::HttpError&) {
    }
    return 0;
}
