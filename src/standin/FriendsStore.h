#pragma once

#include "standin/Database.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace standin {

class Players;

// The players' social relations in SQLite, every table keyed by player ids of the player model (their rows go with
// their players): accepted friendships (one row per direction), pending friend requests, who is online (and under
// which real-time user id), challenges between friends, and the statistics a friend's detail shows.
//
// A player is on line while its app polls (the friends poll every few seconds, "Game_tick" every 20 s): until
// kPresenceSeconds after its latest poll, so that one late tick does not take it off line; and while the real-time
// server has it logged in (a duel, or waiting for one).
class FriendsStore {
public:
    // Unix seconds; tests pass their own.
    using Clock = std::function<std::int64_t()>;

    static constexpr std::int64_t kPresenceSeconds = 45;

    // After the player model, whose table these refer to.
    FriendsStore(Database& db, Players& players, Clock clock = {});

    struct Profile {
        std::int64_t id = 0;
        std::string pseudo;
        std::int64_t niveau = 1;
        std::string avatar;
        std::string avatarPortail;
        std::string portail;
        nlohmann::json stats = nlohmann::json::object();
    };
    // The player as a friend row names it: nickname, level, avatar, network ("portail") and statistics.
    std::optional<Profile> profile(std::int64_t player);
    void setStats(std::int64_t player, const nlohmann::json& stats);
    // Players whose nickname begins with the text (any case), the asker left out; at most `limit`.
    std::vector<Profile> findByPseudo(const std::string& text, std::int64_t asker, std::int64_t limit);

    bool areFriends(std::int64_t a, std::int64_t b);
    // Both directions; a pending request between them in either direction goes.
    void befriend(std::int64_t a, std::int64_t b);
    // True when they were friends; their open challenges go too.
    bool unfriend(std::int64_t a, std::int64_t b);

    enum class RequestResult { Sent, AlreadySent, BecameFriends, AlreadyFriends, Refused };
    // A request to a player who had already asked the sender makes them friends at once.
    RequestResult request(std::int64_t sender, std::int64_t receiver);
    // True when there was such a request; accepting makes them friends.
    bool acceptRequest(std::int64_t sender, std::int64_t receiver);
    bool refuseRequest(std::int64_t sender, std::int64_t receiver);

    // The call the real-time server's login and logout reports make; sfsId is its user id, when known. A logout
    // with an id takes away only that session (a newer one of the player stays); unknown players are ignored.
    void setOnline(std::int64_t player, bool online, std::optional<std::int64_t> sfsId = std::nullopt);
    // The player's app polled now; unknown players are ignored.
    void seen(std::int64_t player);
    bool isOnline(std::int64_t player);

    // A new open challenge from the challenger (whose earlier open ones are withdrawn); gives its id.
    std::int64_t launchChallenge(std::int64_t challenger, std::int64_t challenged);
    // The open challenge from the challenger to the challenged becomes accepted; gives its id, none when absent.
    std::optional<std::int64_t> acceptChallenge(std::int64_t challenger, std::int64_t challenged);
    bool refuseChallenge(std::int64_t challenger, std::int64_t challenged);
    // Every open challenge to the player is refused; gives how many.
    std::int64_t refuseAllChallenges(std::int64_t challenged);
    // A challenge once played is over for both.
    void endChallenge(std::int64_t id);
    // {"challenger", "challenged", "state"} of a challenge, for the real-time server that brings the two together.
    std::optional<nlohmann::json> challengeRecord(std::int64_t id);

    // The friends poll's answer for the player: "amis" (accepted friends, then requests sent, then requests
    // received), "idDefi" (the player's launched challenge still open or accepted, else 0) and "refus" (1 when the
    // player's latest challenge was refused).
    nlohmann::json pollFor(std::int64_t player);

    // Every table emptied (the control API's reset).
    void clear();

private:
    nlohmann::json rowOf(const Profile& profile);
    std::int64_t now() const;

    Database& db_;
    Players& players_;
    Clock clock_;
};

} // namespace standin
