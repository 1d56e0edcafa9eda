#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace standin {

// The opaque pair "login_pass" / "iv" that an own-account login hands the app for its next automatic login: the
// player id, the player's credential version and a random nonce, sealed with AES-256-GCM under a key that only the
// server holds. The client stores and sends back the pair; one it changed, made up or copied from another key never
// opens. Both texts are Base64.
class LoginSecret {
public:
    struct Sealed {
        std::string pass;
        std::string iv;
    };
    struct Opened {
        std::int64_t playerId = 0;
        std::int64_t credentialVersion = 0;
    };

    static constexpr std::size_t kKeyBytes = 32;
    // Longest text taken as either half of a pair; real ones are far shorter.
    static constexpr std::size_t kMaxTextLength = 256;

    explicit LoginSecret(const std::array<unsigned char, kKeyBytes>& key);

    // The key kept in a file as 64 hexadecimal characters. A file that does not exist is made with a new random key,
    // readable by its owner only (mode 0600), so that a data folder keeps its key across restarts. Throws
    // std::runtime_error when the file exists but holds no such key.
    static LoginSecret fromKeyFile(const std::filesystem::path& file);

    Sealed seal(std::int64_t playerId, std::int64_t credentialVersion) const;
    std::optional<Opened> open(std::string_view pass, std::string_view iv) const;

private:
    std::array<unsigned char, kKeyBytes> key_;
};

} // namespace standin
