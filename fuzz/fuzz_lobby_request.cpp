// The matchmaking "lobby" request's elements, as a client sends them.
#include "platform/core/JsonText.h"
#include "realtime/duel/LobbyRequest.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto params = platform::JsonText::tryDecode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!params) {
        return 0;
    }
    try {
        const auto request = realtime::LobbyRequest::parse(*params);
        // Only a challenge carries a challenge id, and a positive one.
        if (request.challengeId && (request.mode != realtime::LobbyRequest::Mode::Defi || *request.challengeId <= 0)) {
            std::abort();
        }
    } catch (const realtime::LobbyRequest::Error&) {
    }
    return 0;
}
