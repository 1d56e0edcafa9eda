#pragma once

#include "standin/Incoming.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace standin {

class FriendsStore;
class SessionStore;

// "tick_amis.php": the friends poll, a POST with the gateway's "PHPSESSID". It answers the player's friends
// ("amis"), the open challenge the player launched ("idDefi") and whether a challenge was declined ("refus"). Each
// poll, like each "Game_tick", keeps the session's player on line (FriendsStore::seen).
class FriendsPoll {
public:
    FriendsPoll(SessionStore& sessions, FriendsStore& store);

    // The friends state of the session's player; empty for a session without a player.
    nlohmann::json stateFor(const std::string& sessionId) const;

    // The session's app polled: its player, when it has one, is on line.
    void seen(const std::string& sessionId);

    void handle(const Incoming& incoming, httplib::Response& res);

private:
    std::optional<std::int64_t> playerOf(const std::string& sessionId) const;

    SessionStore& sessions_;
    FriendsStore& store_;
};

} // namespace standin
