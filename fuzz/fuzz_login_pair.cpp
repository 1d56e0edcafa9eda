// The automatic-login pair a client sends back ("login_pass", then "iv", one line each): only a pair this key sealed
// opens, and an opened pair names what was sealed.
#include "standin/LoginSecret.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const standin::LoginSecret secret(std::array<unsigned char, standin::LoginSecret::kKeyBytes>{7, 1, 2});
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto newline = text.find('\n');
    std::string_view pass = text.substr(0, newline);
    std::string_view iv = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    if (auto opened = secret.open(pass, iv)) {
        // Forging a pair without the key is beyond a fuzzer: an opened one must be ours.
        if (opened->playerId != 42 || opened->credentialVersion != 1) {
            std::abort();
        }
    }
    // A pair sealed now opens again.
    standin::LoginSecret::Sealed sealed = secret.seal(42, 1);
    if (!secret.open(sealed.pass, sealed.iv)) {
        std::abort();
    }
    return 0;
}
