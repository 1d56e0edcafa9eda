/*
 * Hands work to the event loops and keeps the shared directory of rooms. Posting and load counts
 * do without mutex_; the room maps and the population map are touched only under it.
 */
#include "realtime/LoopGroup.h"

#include "realtime/Server.h"

namespace realtime {

void LoopGroup::post(std::size_t loop, std::function<void(Server&)> f) const {
    Server& target = server(loop);
    // The task holds a reference, so the server must outlive it. `f` is queued, not run inside
    // this call.
    asio::post(target.io(), [&target, f = std::move(f)] { f(target); });
}

std::size_t LoopGroup::claimLeastLoaded() {
    std::size_t least = 0;
    for (std::size_t loop = 1; loop < servers_.size(); ++loop) {
        // The strict comparison keeps the first of equals: loads 2, 1, 1 pick loop 1, which then
        // counts 2.
        if (load(loop) < load(least)) {
            least = loop;
        }
    }
    addLoad(least, 1);
    return least;
}

void LoopGroup::putRoom(std::int32_t id, RoomEntry entry) {
    std::lock_guard lock(mutex_);
    roomNames_[entry.name] = id;
    RoomEntry& kept = rooms_[id] = std::move(entry);
    if (kept.announced) {
        // Map nodes stay put while others come and go, so this pointer holds until the room is
        // erased.
        announced_[id] = &kept;
    }
}

void LoopGroup::updateRoom(std::int32_t id, nlohmann::json record) {
    std::lock_guard lock(mutex_);
    // An update for a room already dropped is ignored and does not bring it back.
    if (auto it = rooms_.find(id); it != rooms_.end()) {
        it->second.record = std::move(record);
    }
}

void LoopGroup::dropRoom(std::int32_t id) {
    std::lock_guard lock(mutex_);
    if (auto it = rooms_.find(id); it != rooms_.end()) {
        // The name is read from the entry, so the entry itself goes last.
        roomNames_.erase(it->second.name);
        announced_.erase(id);
        rooms_.erase(it);
    }
}

std::optional<std::size_t> LoopGroup::loopOfRoom(std::int32_t id) const {
    std::lock_guard lock(mutex_);
    auto it = rooms_.find(id);
    return it == rooms_.end() ? std::nullopt : std::optional(it->second.loop);
}

std::optional<std::size_t> LoopGroup::loopOfRoom(const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto it = roomNames_.find(name);
    return it == roomNames_.end() ? std::nullopt : std::optional(rooms_.at(it->second).loop);
}

std::vector<nlohmann::json> LoopGroup::roomsElsewhere(std::size_t loop, bool all) const {
    std::vector<nlohmann::json> records;
    std::lock_guard lock(mutex_);
    if (!all) {
        for (const auto& [id, entry] : announced_) {
            if (entry->loop != loop) {
                records.push_back(entry->record);
            }
        }
        return records;
    }
    for (const auto& [id, entry] : rooms_) {
        if (entry.loop != loop) {
            records.push_back(entry.record);
        }
    }
    return records;
}

std::shared_ptr<std::atomic<std::int64_t>> LoopGroup::population(std::int32_t room) {
    std::lock_guard lock(mutex_);
    // The first request creates the counter; later ones share it and can count without the lock.
    auto& count = populations_[room];
    if (!count) {
        count = std::make_shared<std::atomic<std::int64_t>>(0);
    }
    return count;
}

} // namespace realtime
