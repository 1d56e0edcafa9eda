#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace standin {

class DataStore;

// The player tokens that let a client log in again after its server session was lost. A token is a random secret
// handed to the client once; the stand-in keeps only its SHA-256, so its state never holds one in the clear.
class PlayerTokens {
public:
    explicit PlayerTokens(DataStore& data);

    // A new token for the player (64 hexadecimal characters).
    std::string issue(std::int64_t playerId);

    // Accepts a token made elsewhere (the signed token of the real-time server) for the relog of the player; the
    // player's oldest token goes when it holds kKeptPerPlayer.
    void remember(std::string_view token, std::int64_t playerId);

    // The player the token belongs to; nothing for a token that was never issued or was revoked.
    std::optional<std::int64_t> playerOf(std::string_view token);

    void revokeAll();
    // Every token of the player (a logout).
    void revokePlayer(std::int64_t playerId);

    // Longest text the stand-in takes as a token, so that outside input stays small (a signed token with its
    // claims may be as long as the real-time server takes).
    static constexpr std::size_t kMaxLength = 1024;
    // Tokens a player keeps; the oldest go first.
    static constexpr std::size_t kKeptPerPlayer = 16;

private:
    DataStore& data_;
};

} // namespace standin
