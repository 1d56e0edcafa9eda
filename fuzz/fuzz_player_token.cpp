// Player tokens as a client brings them: signed with a known key, so the claims' reader is reached.
#include "content/PlayerToken.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using content::PlayerToken;
    constexpr std::string_view key = "fuzz-key";
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Unsigned as it came, and with a signature of its own so the claims' reader is reached.
    content::PlayerToken::verifyClaims(key, text, 0);
    const auto lastDot = text.rfind('.');
    const std::string body = lastDot == std::string::npos ? text : text.substr(0, lastDot);
    const auto claims = content::PlayerToken::verifyClaims(key, body + "." + content::PlayerToken::sign(key, body), 0);
    if (claims) {
        // What was read is issued again to the same claims.
        const auto again = content::PlayerToken::verifyClaims(key, content::PlayerToken::issue(key, *claims, 1), 0);
        if (!again || again->player != claims->player || again->admin != claims->admin ||
            again->cards != claims->cards || again->emotes != claims->emotes) {
            std::abort();
        }
    }
    return 0;
}
