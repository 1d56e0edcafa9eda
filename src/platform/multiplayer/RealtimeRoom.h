#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace platform {

// A user as the real-time client library knows it in a room.
struct RealtimeUser {
    std::int32_t id = -1;
    std::string name;
    std::int32_t playerIndex = -1;
    nlohmann::json vars = nlohmann::json::object();
};

// A room of the zone as the real-time client library knows it: the room list's record, and the members
// it has heard of while in the room.
struct RealtimeRoom {
    std::int32_t id = -1;
    std::string name;
    std::size_t userCount = 0;
    std::size_t maxUsers = 0;
    // Places for those who watch; 0: none.
    std::size_t maxSpectators = 0;
    bool game = false;
    nlohmann::json vars = nlohmann::json::object();
    std::map<std::int32_t, RealtimeUser> users;
};

} // namespace platform
