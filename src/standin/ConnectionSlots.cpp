/*
 * Decides which connections keep a slot when the table is full. A newcomer is admitted in turn,
 * takes a free slot or evicts a victim, and otherwise is refused. One mutex guards the table and
 * the turn counter.
 */
#include "standin/ConnectionSlots.h"

namespace standin {

ConnectionSlots::ConnectionSlots(std::size_t slots, std::chrono::milliseconds slowAfter)
    : slots_(slots), slowAfter_(slowAfter) {}

std::optional<ConnectionSlots::Id> ConnectionSlots::admit(const std::string& address, std::function<void()> close,
                                                          std::uint64_t turn) {
    std::unique_lock lock(mutex_);
    if (turn != 0) {
        turnDone_.wait(lock, [&] { return nextTurn_ >= turn; });
        // Advances even if this newcomer is refused below, or later turns would wait forever. All
        // waiters are woken since each waits for a different turn.
        ++nextTurn_;
        turnDone_.notify_all();
    }
    const auto now = std::chrono::steady_clock::now();
    if (connections_.size() >= slots_) {
        std::map<std::string, std::size_t> held;
        for (const auto& [id, connection] : connections_) {
            ++held[connection.address];
        }
        const std::size_t own = held[address];
        // The victim: from the address holding the most slots, the one waiting the longest.
        auto victim = connections_.end();
        std::size_t victimHeld = 0;
        for (auto it = connections_.begin(); it != connections_.end(); ++it) {
            const Connection& c = it->second;
            const std::size_t count = held[c.address];
            // With addresses holding 3, 2 and 1 slots, a newcomer from the second can take from
            // the first at once, but from its own only after slowAfter_.
            const bool takable = !c.answering && (count > own || (c.address == address && now - c.since >= slowAfter_));
            if (takable && (victim == connections_.end() || count > victimHeld ||
                            (count == victimHeld && c.since < victim->second.since))) {
                victim = it;
                victimHeld = count;
            }
        }
        if (victim == connections_.end()) {
            return std::nullopt;
        }
        // Runs under mutex_, so `close` must not call back into this object. Ids are not reused,
        // so the victim's later release() finds nothing.
        victim->second.close();
        connections_.erase(victim);
    }
    const Id id = next_++;
    connections_.emplace(id, Connection{address, std::move(close), false, now});
    return id;
}

void ConnectionSlots::arriving(Id id) {
    std::lock_guard lock(mutex_);
    if (auto it = connections_.find(id); it != connections_.end()) {
        it->second.answering = false;
        it->second.since = std::chrono::steady_clock::now();
    }
}

void ConnectionSlots::answering(Id id) {
    std::lock_guard lock(mutex_);
    if (auto it = connections_.find(id); it != connections_.end()) {
        it->second.answering = true;
    }
}

void ConnectionSlots::release(Id id) {
    std::lock_guard lock(mutex_);
    connections_.erase(id);
}

} // namespace standin
