/*
 * Keeps a zone's rooms in three indexes: rooms_ owns them by id, while names_ and announced_ hold
 * plain pointers into it. Adding and removing a room updates the three together, and roomList()
 * turns one of the maps into JSON.
 */
#include "realtime/Zone.h"

namespace realtime {

Room& Zone::addRoom(std::int32_t id, std::string name, std::size_t maxUsers, bool isGame, bool removeWhenEmpty,
                    std::size_t maxSpectators) {
    auto room = std::make_unique<Room>(id, std::move(name), maxUsers, isGame, removeWhenEmpty, maxSpectators);
    Room& ref = *room;
    // The name was moved into the room, so it is read back from there. emplace keeps the first
    // room of a name; a later namesake is found by id only.
    names_.emplace(ref.name(), &ref);
    announced_[id] = &ref;
    rooms_[id] = std::move(room);
    return ref;
}

void Zone::removeRoom(std::int32_t id) {
    auto it = rooms_.find(id);
    if (it == rooms_.end()) {
        return;
    }
    // The pointer test spares a namesake's entry.
    if (auto named = names_.find(it->second->name()); named != names_.end() && named->second == it->second.get()) {
        names_.erase(named);
    }
    announced_.erase(id);
    rooms_.erase(it);
}

void Zone::setAnnounced(Room& room, bool announced) {
    room.setAnnounced(announced);
    if (announced) {
        announced_[room.id()] = &room;
    } else {
        announced_.erase(room.id());
    }
}

Room* Zone::room(std::int32_t id) {
    auto it = rooms_.find(id);
    return it == rooms_.end() ? nullptr : it->second.get();
}

Room* Zone::roomNamed(const std::string& name) {
    auto it = names_.find(name);
    return it == names_.end() ? nullptr : it->second;
}

nlohmann::json Zone::roomList(bool all) const {
    nlohmann::json list = nlohmann::json::array();
    if (!all) {
        for (const auto& [id, room] : announced_) {
            list.push_back(room->record());
        }
        return list;
    }
    for (const auto& [id, room] : rooms_) {
        list.push_back(room->record());
    }
    return list;
}

} // namespace realtime
