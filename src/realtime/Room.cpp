/*
 * Keeps a room's member list free of duplicates and, for a room that exists on several loops,
 * keeps the shared head count in step with it.
 */
#include "realtime/Room.h"

#include <algorithm>

namespace realtime {

bool Room::has(std::int32_t userId) const {
    return std::find(members_.begin(), members_.end(), userId) != members_.end();
}

void Room::add(std::int32_t userId) {
    if (!has(userId)) {
        members_.push_back(userId);
        if (population_) {
            ++*population_;
        }
    }
}

void Room::remove(std::int32_t userId) {
    // Erasing a user who is not a member removes nothing, so a repeated leave does not lower the
    // shared count twice.
    if (std::erase(members_, userId) != 0 && population_) {
        --*population_;
    }
}

nlohmann::json Room::record() const {
    return {{"id", id_},
            {"name", name_},
            {"count", count()},
            {"maxUsers", maxUsers_},
            {"maxSpectators", maxSpectators_},
            {"game", isGame_}};
}

} // namespace realtime
