#pragma once

#include "realtime/Session.h"

#include <asio.hpp>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace realtime {

class Server;

// The servers of one process, one per event loop (each on its own thread), and what they share: the ids, the
// connection and guest budgets, the output budget, and the directory of the rooms made at run time (which loop
// holds each). The counters are atomics; the directory takes its lock only when a room comes, goes or changes its
// members, never for a frame of a room's members.
class LoopGroup {
public:
    // The lobby's rooms are alike on every loop (ids 1 and 2); rooms made later count from here.
    static constexpr std::int32_t kFirstRoomId = 3;

    explicit LoopGroup(std::size_t loops)
        : servers_(loops, nullptr), loads_(std::make_unique<std::atomic<std::int64_t>[]>(loops)) {}
    LoopGroup(const LoopGroup&) = delete;
    LoopGroup& operator=(const LoopGroup&) = delete;

    std::size_t size() const { return servers_.size(); }
    void attach(std::size_t loop, Server& server) { servers_.at(loop) = &server; }
    Server& server(std::size_t loop) const { return *servers_.at(loop); }
    // Runs `f` on the thread of that loop's server.
    void post(std::size_t loop, std::function<void(Server&)> f) const;
    // The loop the next connection goes to (in turn).
    std::size_t nextLoop() { return nextLoop_.fetch_add(1, std::memory_order_relaxed) % servers_.size(); }

    // The work each loop holds (the duels there, or on their way): work that may go anywhere goes where there is
    // least. Only counters, no lock: two choices made at once may pick the same loop.
    void addLoad(std::size_t loop, std::int64_t delta) { loads_[loop].fetch_add(delta, std::memory_order_relaxed); }
    std::int64_t load(std::size_t loop) const { return loads_[loop].load(std::memory_order_relaxed); }
    // The least loaded loop (the first of equals), counted from now on as holding one more.
    std::size_t claimLeastLoaded();

    std::atomic<std::int32_t> nextSessionId{1};
    std::atomic<std::int32_t> nextRoomId{kFirstRoomId};
    std::atomic<std::size_t> connections{0};
    std::atomic<std::size_t> guests{0};
    Session::OutputBudget output;

    // A room made at run time, as the room list shows it, and its loop.
    struct RoomEntry {
        std::size_t loop = 0;
        std::string name;
        bool announced = true;
        nlohmann::json record;
    };
    void putRoom(std::int32_t id, RoomEntry entry);
    void updateRoom(std::int32_t id, nlohmann::json record);
    void dropRoom(std::int32_t id);
    std::optional<std::size_t> loopOfRoom(std::int32_t id) const;
    std::optional<std::size_t> loopOfRoom(const std::string& name) const;
    // The records of the rooms of the other loops: the announced ones, or all.
    std::vector<nlohmann::json> roomsElsewhere(std::size_t loop, bool all) const;

    // The members of a room that every loop has (the lobby's), counted over all loops.
    std::shared_ptr<std::atomic<std::int64_t>> population(std::int32_t room);

private:
    std::vector<Server*> servers_;
    std::atomic<std::size_t> nextLoop_{0};
    std::unique_ptr<std::atomic<std::int64_t>[]> loads_;
    mutable std::mutex mutex_;
    std::map<std::int32_t, RoomEntry> rooms_;
    std::map<std::int32_t, const RoomEntry*> announced_; // what everyone's room list shows, of `rooms_`
    std::map<std::string, std::int32_t> roomNames_;
    std::map<std::int32_t, std::shared_ptr<std::atomic<std::int64_t>>> populations_;
};

} // namespace realtime
