#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace standin {

// The connections that hold the server's slots, by client address. When every slot is taken, a newcomer gets the
// slot of the slowest connection (the one whose next request has been arriving the longest) of an address that
// holds more slots than the newcomer's own, or else one of its own address's connections whose request has been
// arriving for `slowAfter` or more; a connection whose request arrived whole is never closed for another. So slow
// clients cannot keep others out for long, and no address pushes out one that holds fewer slots.
class ConnectionSlots {
public:
    using Id = std::uint64_t;

    ConnectionSlots(std::size_t slots, std::chrono::milliseconds slowAfter);

    // A slot for a new connection from `address`, or nothing (the connection is refused). `close` ends that
    // connection when its slot is given to another; it is called with the table locked, before release(id).
    // Connections are admitted in their `turn` (1, 2, ...: the order they were accepted in, each given once),
    // whatever the order their threads get here in; turn 0 is admitted at once.
    std::optional<Id> admit(const std::string& address, std::function<void()> close, std::uint64_t turn = 0);

    // Its answer is going out and the wait for its next request starts: from now on it may be closed for a newcomer.
    void arriving(Id id);
    // Its request arrived whole and is being answered.
    void answering(Id id);
    void release(Id id);

private:
    struct Connection {
        std::string address;
        std::function<void()> close;
        bool answering = false;
        std::chrono::steady_clock::time_point since;
    };

    std::size_t slots_;
    std::chrono::milliseconds slowAfter_;
    std::mutex mutex_;
    std::condition_variable turnDone_;
    std::map<Id, Connection> connections_;
    Id next_ = 1;
    std::uint64_t nextTurn_ = 1;
};

} // namespace standin
