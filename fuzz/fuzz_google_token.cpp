// The token endpoint's and the user-info endpoint's answers as the Google sign-in reads them.
#include "framework/social/google/GooglePlus.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

// Gives the same bytes to both readers, so one input tests the token answer and the user-info
// answer. Either may refuse, but what it accepts must be complete.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view body(reinterpret_cast<const char*>(data), size);
    if (auto tokens = framework::GooglePlus::readTokenAnswer(body)) {
        if (tokens->access.empty()) {
            std::abort();
        }
    }
    if (auto user = framework::GooglePlus::readUserInfo(body, "token")) {
        // ACCESS_TOKEN must be the token passed in, whatever the body holds.
        if (!(*user)["ID"].is_string() || (*user)["ID"].get<std::string>().empty() || !(*user)["FEMALE"].is_boolean() ||
            (*user)["ACCESS_TOKEN"] != "token") {
            std::abort();
        }
        (void)user->dump();
    }
    return 0;
}
