#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace realtime {

// The "lobby" request of matchmaking ("str": [player token, play mode, server time, challenge id in "defi"]),
// checked before anything acts on it. The token is only read here; the caller verifies its signature.
struct LobbyRequest {
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    enum class Mode { Pve, Pvp, Defi, PvePve, Spectate };

    std::string token;
    Mode mode = Mode::Pve;
    // Unix seconds for "pve", "pvp" and "defi"; the device's milliseconds cut to 32 bits for "PvePve"; 0 to watch.
    std::int64_t serverTime = 0;
    std::optional<std::int64_t> challengeId; // "defi" only
    // When the server read it (not parsed: the caller sets it), so that who asked first meets the other first.
    std::chrono::system_clock::time_point askedAt{};

    // Throws Error with the reason for a request that is not one.
    static LobbyRequest parse(const nlohmann::json& params);
};

} // namespace realtime
