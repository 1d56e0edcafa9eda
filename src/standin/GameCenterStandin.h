#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace httplib {
struct Response;
}

namespace standin {

class BoundedServer;
class Database;
class Incoming;

// The stand-in's Game Center service. A device's Game Center account ("account" and "secret", made by its first
// authentication) is given a player id of the service's; each authentication answers, as the real service does, the
// identity-verification signature with which a game server proves the player: the service signs
// playerID + bundleID + timestamp (8 bytes, big-endian, ms) + salt with its key (ECDSA P-256 over SHA-256, the key
// file "gamecenter.pem" of the data folder, made on first use), and publishes the public key at kPublicKeyPath.
//
//   POST /gamecenter/authenticate {"account", "secret", "alias"}
//        {"playerID", "alias", "session", "publicKeyUrl", "signature", "salt", "timestamp"}; 403 for a wrong secret
//   POST /gamecenter/scores {"session", "leaderboard", "score"}            the best score of each leaderboard stays
//   POST /gamecenter/achievements {"session", "achievement", "percent"}  the highest percentage stays
//   GET  /gamecenter/leaderboard?id=   the leaderboard's page, best first
//   GET  kPublicKeyPath                 the public key (PEM)
//   GET  /_control/gamecenter/PLAYERID  {"alias", "scores": {leaderboard: score}, "achievements": {id: percent}}
class GameCenterStandin {
public:
    static constexpr const char* kBundleId = "com.tolmire.dozuzezo";
    static constexpr const char* kPublicKeyPath = "/gamecenter/public-key/gc-standin-1.pem";
    // How long a signature proves the player.
    static constexpr std::int64_t kSignatureSeconds = 600;

    GameCenterStandin(Database& db, const std::filesystem::path& keyFile, std::function<std::int64_t()> now);
    ~GameCenterStandin();
    GameCenterStandin(const GameCenterStandin&) = delete;
    GameCenterStandin& operator=(const GameCenterStandin&) = delete;

    void serve(const Incoming& in, httplib::Response& res);
    void registerControl(BoundedServer& server);

    // Whether the verification record {"publicKeyUrl", "signature", "salt", "timestamp"} proves the player id: the
    // key address is this service's (a loopback address with kPublicKeyPath; no other address is fetched), the
    // signature is good and not older than kSignatureSeconds. `why` says what failed.
    bool verify(std::string_view playerId, const nlohmann::json& verification, std::string& why) const;

    // The signature of the payload (for tests that forge one with another key, see `signWith`).
    std::string sign(std::string_view playerId, std::uint64_t timestampMs, std::string_view salt) const;

private:
    nlohmann::json authenticate(const nlohmann::json& body, const std::string& host);
    nlohmann::json submit(const nlohmann::json& body, bool score);
    std::string leaderboardPage(const std::string& id);
    std::optional<std::string> playerOfSession(const nlohmann::json& body);

    struct Key;
    Database& db_;
    std::unique_ptr<Key> key_;
    std::function<std::int64_t()> now_;
};

} // namespace standin
