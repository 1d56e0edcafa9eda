#pragma once

#include "realtime/protocol/Wire.h"

#include <asio.hpp>
#include <nlohmann/json.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace realtime {

class Zone;

// One client connection and the user behind it. Reads frames and hands each payload to the server's
// handler; writes queued frames in order. Everything runs on the thread of its server's loop; `moveOut` hands the
// connection to another loop's server.
class Session : public std::enable_shared_from_this<Session> {
public:
    // An encoded frame, shared by every queue that sends it (a broadcast is encoded once) and the ordered-delivery
    // history that keeps it.
    using Frame = std::shared_ptr<const std::string>;

    struct Handlers {
        std::function<void(Session&, std::string payload)> frame;
        std::function<void(Session&, const std::string& why)> closed;
        // The stream cannot be read on (a frame over the cap); the session closes after its writes.
        std::function<void(Session&, const std::string& why)> broken;
        // A deadline passed ("idleTimeout" or "frameTimeout"); the session closes right after.
        std::function<void(Session&, std::string_view code)> expired;
        // The session may stay silent for now (it waits on the server): its idle deadline starts again.
        std::function<bool(const Session&)> mayIdle;
        // The output of all sessions together went over the server's budget.
        std::function<void()> overBudget;
    };

    // What sessions' unread output holds together: a loop's, counted also in the whole process's (`whole`), whose
    // limit is the server's budget.
    struct OutputBudget {
        std::size_t limit = 0;
        std::atomic<std::size_t> used{0};
        OutputBudget* whole = nullptr;
        void add(std::size_t bytes) {
            used += bytes;
            if (whole != nullptr) {
                whole->used += bytes;
            }
        }
        void take(std::size_t bytes) {
            used -= bytes;
            if (whole != nullptr) {
                whole->used -= bytes;
            }
        }
        bool over() const { return whole != nullptr ? whole->over() : used.load() > limit; }
    };

    // What a connection takes to another loop: its socket, the bytes of frames not handled yet, the output not
    // written yet (still counted in the budget) and when its last whole frame came.
    struct Carried {
        asio::ip::tcp::socket::native_handle_type socket = -1;
        std::string unread;
        std::deque<Frame> queue;
        std::size_t queuedBytes = 0;
        std::chrono::steady_clock::time_point lastFrameAt{};
        std::chrono::system_clock::time_point receivedAt{};
    };

    struct Limits {
        std::size_t maxQueuedBytes = 16 * 1024 * 1024;
        // No whole frame for this long ends the connection, at every stage.
        std::chrono::milliseconds idleTimeout{600000};
        // A frame begun must be whole within this time, however its bytes trickle in.
        std::chrono::milliseconds frameTimeout{20000};
    };

    Session(asio::ip::tcp::socket socket, std::int32_t id, Handlers handlers, Limits limits, OutputBudget& budget);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void start();
    // Takes over on a new loop what the connection carried from its old one; `readOn` then hands out its unread
    // frames and reads on.
    void resume(Carried carried);
    void readOn();
    // Stops handling frames and, once no write is in flight, gives up the socket to `then` (maybe at once, inside
    // this call). The session is closed from then on without a `closed` report: it lives on elsewhere.
    void moveOut(std::function<void(Carried)> then);
    // Queues one encoded frame; a client that lets more than the cap pile up is disconnected.
    void send(Frame frame);
    void send(std::string frame) { send(std::make_shared<const std::string>(std::move(frame))); }
    void send(const nlohmann::json& message) { send(wire::encode(message)); }
    // Closes once the queued frames are written (at most a short grace), then reports `closed`.
    void closeAfterWrites(const std::string& why);
    void close(const std::string& why);
    // Drops the queued output and closes from the io_context's next turn: safe while a caller walks a room's
    // members, which the close changes.
    void drop(const std::string& why);
    bool closed() const { return closed_; }
    std::size_t queuedBytes() const { return queuedBytes_; }
    // When the bytes of the frames being handled came (the kernel's time of their arrival).
    std::chrono::system_clock::time_point receivedAt() const { return receivedAt_; }

    std::int32_t id() const { return id_; }

    // The user, once logged in.
    Zone* zone = nullptr;
    std::string name;
    std::optional<std::int64_t> playerId; // proven by a signed token
    nlohmann::json vars = nlohmann::json::object();
    std::vector<std::int32_t> rooms; // joined, in join order
    // Rooms that are not announced (the duels') are in its room list: a module sets it for administrators.
    bool seesAllRooms = false;
    std::string randomKey;
    bool guest = false; // logged in without a token
    // The allowance of "pubMsg" left (a token bucket; negative: full, not used yet) and when it was counted.
    double messageTokens = -1;
    std::chrono::steady_clock::time_point messagesCountedAt{};
    bool logged() const { return zone != nullptr; }
    bool inRoom(std::int32_t room) const;

    // What the server keeps per connection for the control of rooms, by room id.
    struct Stream {
        std::int64_t nextId = 1;
        std::deque<std::pair<std::int64_t, Frame>> history; // id -> frame, oldest first
        std::int64_t lastReclaim = 0;
        std::chrono::steady_clock::time_point lastReclaimAt{};
    };
    std::vector<std::pair<std::int32_t, Stream>> streams;
    Stream* stream(std::int32_t room);
    void dropStream(std::int32_t room);

private:
    void readMore();
    void stampArrivals();
    void receive();
    // Hands out the whole frames read so far, then reads on.
    void consume();
    void writeMore();
    void finishMove();
    void releaseQueue();
    std::chrono::steady_clock::time_point deadline() const;
    void armDeadline();

    asio::ip::tcp::socket socket_;
    std::int32_t id_;
    Handlers handlers_;
    Limits limits_;
    OutputBudget& budget_;
    asio::steady_timer deadline_;
    std::chrono::steady_clock::time_point lastFrameAt_{};
    std::chrono::system_clock::time_point receivedAt_{};
    std::optional<std::chrono::steady_clock::time_point> partialSince_;
    wire::FrameReader reader_;
    std::array<char, 16 * 1024> readBuffer_{};
    std::deque<Frame> queue_;
    std::size_t queuedBytes_ = 0;
    bool writing_ = false;
    bool closing_ = false;
    bool dropped_ = false;
    bool closed_ = false;
    std::function<void(Carried)> moveThen_; // set while the session moves to another loop
    std::string closeReason_;
};

} // namespace realtime
