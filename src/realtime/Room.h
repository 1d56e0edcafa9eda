#pragma once

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace realtime {

// A room of a zone: its members by user id, in the order they joined.
class Room {
public:
    Room(std::int32_t id, std::string name, std::size_t maxUsers, bool isGame, bool removeWhenEmpty,
         std::size_t maxSpectators = 0)
        : id_(id), name_(std::move(name)), maxUsers_(maxUsers), maxSpectators_(maxSpectators), isGame_(isGame),
          removeWhenEmpty_(removeWhenEmpty) {}

    std::int32_t id() const { return id_; }
    const std::string& name() const { return name_; }
    std::size_t maxUsers() const { return maxUsers_; }
    // Places for those who watch, beyond the players' (counted in maxUsers).
    std::size_t maxSpectators() const { return maxSpectators_; }
    bool isGame() const { return isGame_; }
    bool removeWhenEmpty() const { return removeWhenEmpty_; }
    // Whether the zone's users hear of it coming and going ("roomAdded", "roomDestroyed"); a room that is not
    // announced is still in the room list.
    bool announced() const { return announced_; }
    void setAnnounced(bool announced) { announced_ = announced; }
    // Whether only its module puts members in (`Server::enter`): a client's own "join" is refused. A duel's
    // room takes its players and the watchers let in, never a stranger who learnt its name or id.
    bool byModuleOnly() const { return byModuleOnly_; }
    void setByModuleOnly(bool only) { byModuleOnly_ = only; }
    bool full() const { return members_.size() >= maxUsers_; }

    const std::vector<std::int32_t>& members() const { return members_; }
    // Its members on every loop: a lobby room has a copy on each, whose members count together.
    std::size_t count() const { return population_ ? static_cast<std::size_t>(population_->load()) : members_.size(); }
    void setPopulation(std::shared_ptr<std::atomic<std::int64_t>> population) { population_ = std::move(population); }
    bool everyLoop() const { return population_ != nullptr; }
    bool has(std::int32_t userId) const;
    void add(std::int32_t userId);
    void remove(std::int32_t userId);

    // {"id", "name", "count", "maxUsers", "maxSpectators", "game"} as the room list carries it.
    nlohmann::json record() const;

private:
    std::int32_t id_;
    std::string name_;
    std::size_t maxUsers_;
    std::size_t maxSpectators_;
    bool isGame_;
    bool removeWhenEmpty_;
    bool announced_ = true;
    bool byModuleOnly_ = false;
    std::vector<std::int32_t> members_;
    std::shared_ptr<std::atomic<std::int64_t>> population_;
};

} // namespace realtime
