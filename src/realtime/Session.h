#pragma once

#include "realtime/protocol/Wire.h"

#include <asio.hpp>
#include <nlohmann/json.hpp>

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace realtime {

class Zone;

// One client connection and the user behind it. Reads frames and hands each payload to the server's
// handler; writes queued frames in order. Everything runs on the server's io_context thread.
class Session : public std::enable_shared_from_this<Session> {
public:
    struct Handlers {
        std::function<void(Session&, std::string payload)> frame;
        std::function<void(Session&, const std::string& why)> closed;
    };

    Session(asio::ip::tcp::socket socket, std::int32_t id, Handlers handlers, std::size_t maxQueuedBytes);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void start();
    // Queues one encoded frame; a client that lets more than the cap pile up is disconnected.
    void send(std::string frame);
    void send(const nlohmann::json& message) { send(wire::encode(message)); }
    // Closes once the queued frames are written (at most a short grace), then reports `closed`.
    void closeAfterWrites(const std::string& why);
    void close(const std::string& why);
    bool closed() const { return closed_; }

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
    bool logged() const { return zone != nullptr; }
    bool inRoom(std::int32_t room) const;

    // What the server keeps per connection for the control of rooms, by room id.
    struct Stream {
        std::int64_t nextId = 1;
        std::deque<std::pair<std::int64_t, std::string>> history; // id -> frame, oldest first
        std::int64_t lastReclaim = 0;
        std::chrono::steady_clock::time_point lastReclaimAt{};
    };
    std::vector<std::pair<std::int32_t, Stream>> streams;
    Stream* stream(std::int32_t room);
    void dropStream(std::int32_t room);

private:
    void readMore();
    void writeMore();

    asio::ip::tcp::socket socket_;
    std::int32_t id_;
    Handlers handlers_;
    std::size_t maxQueuedBytes_;
    wire::FrameReader reader_;
    std::array<char, 16 * 1024> readBuffer_{};
    std::deque<std::string> queue_;
    std::size_t queuedBytes_ = 0;
    bool writing_ = false;
    bool closing_ = false;
    bool closed_ = false;
    std::string closeReason_;
};

} // namespace realtime
