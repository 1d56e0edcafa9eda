#include "realtime/Zone.h"

namespace realtime {

Room& Zone::addRoom(std::int32_t id, std::string name, std::size_t maxUsers, bool isGame, bool removeWhenEmpty,
                    std::size_t maxSpectators) {
    auto room = std::make_unique<Room>(id, std::move(name), maxUsers, isGame, removeWhenEmpty, maxSpectators);
    Room& ref = *room;
    rooms_[id] = std::move(room);
    return ref;
}

Room* Zone::room(std::int32_t id) {
    auto it = rooms_.find(id);
    return it == rooms_.end() ? nullptr : it->second.get();
}

Room* Zone::roomNamed(const std::string& name) {
    for (auto& [id, room] : rooms_) {
        if (room->name() == name) {
            return room.get();
        }
    }
    return nullptr;
}

nlohmann::json Zone::roomList(bool all) const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [id, room] : rooms_) {
        if (all || room->announced()) {
            list.push_back(room->record());
        }
    }
    return list;
}

} // namespace realtime
