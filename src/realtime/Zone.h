#pragma once

#include "realtime/Room.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace realtime {

// A zone: its rooms by id (and by name, and those announced apart: a duel's room is neither looked for nor listed
// by a scan of every duel's) and its default room. Custom login: the zone's extension answers the login with
// the extension commands "logOK" / "logKO" instead of a plain login result.
class Zone {
public:
    Zone(std::string name, bool customLogin) : name_(std::move(name)), customLogin_(customLogin) {}

    const std::string& name() const { return name_; }
    bool customLogin() const { return customLogin_; }

    Room& addRoom(std::int32_t id, std::string name, std::size_t maxUsers, bool isGame, bool removeWhenEmpty,
                  std::size_t maxSpectators = 0);
    void removeRoom(std::int32_t id);
    // Whether the zone's users hear of the room and see it in their room list (`Room::announced`).
    void setAnnounced(Room& room, bool announced);
    Room* room(std::int32_t id);
    Room* roomNamed(const std::string& name);
    const std::map<std::int32_t, std::unique_ptr<Room>>& rooms() const { return rooms_; }

    void setDefaultRoom(std::int32_t id) { defaultRoom_ = id; }
    std::int32_t defaultRoom() const { return defaultRoom_; }

    // Every room as the room list carries it, by id.
    // The records of its rooms; those that are not announced only when `all`.
    nlohmann::json roomList(bool all = true) const;

private:
    std::string name_;
    bool customLogin_;
    std::map<std::int32_t, std::unique_ptr<Room>> rooms_;
    std::unordered_map<std::string, Room*> names_;
    std::map<std::int32_t, Room*> announced_;
    std::int32_t defaultRoom_ = -1;
};

} // namespace realtime
