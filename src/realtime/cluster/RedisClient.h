#pragma once

#include "realtime/cluster/Resp.h"

#include <asio.hpp>

#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace realtime::cluster {

// A Redis connection on the server's io_context: commands are written at once and their replies come back in
// order, on the same loop; nothing waits. A connection that fails (refused, closed, a reply that cannot be read, or
// none within `replyTimeout`) answers its pending commands with nothing and is made again after `retry`, for as
// long as the client lives.
//
//     auto redis = RedisClient::make(io, {"127.0.0.1", 6379});
//     redis->start();
//     redis->command({"SET", "k", "v", "NX"}, [](const std::optional<RespValue>& reply) { ... });
//
// A subscriber (`subscribe` before `start`) subscribes again on every new connection and hands each message of
// its channel to the callback; it sends no other command.
class RedisClient : public std::enable_shared_from_this<RedisClient> {
public:
    struct Options {
        std::string host = "127.0.0.1"; // numeric
        unsigned short port = 6379;
        std::chrono::milliseconds retry{250};
        // A Redis that answers nothing for this long (stopped, or cut off) is taken for gone.
        std::chrono::milliseconds replyTimeout{3000};
    };
    using Reply = std::function<void(const std::optional<RespValue>&)>;

    static std::shared_ptr<RedisClient> make(asio::io_context& io, Options options);
    ~RedisClient();
    RedisClient(const RedisClient&) = delete;
    RedisClient& operator=(const RedisClient&) = delete;

    void start();
    void stop();
    // `reply` gets the reply, or nothing when there is no connection or it failed before the reply came. It is
    // never called from within `command`.
    void command(std::vector<std::string> args, Reply reply);
    void subscribe(std::string channel, std::function<void(const std::string&)> onMessage);
    // Runs after each connection is made (and subscribed): what the client's owner keeps in Redis goes there again.
    void onConnected(std::function<void()> handler) { onConnected_ = std::move(handler); }
    bool connected() const { return connected_; }

private:
    RedisClient(asio::io_context& io, Options options);
    void connect();
    void fail();
    void flush();
    void read();
    void received(RespValue value);
    // Watches the oldest command waiting for its reply.
    void armReplyDeadline();

    asio::io_context& io_;
    Options options_;
    asio::ip::tcp::socket socket_;
    asio::steady_timer retry_;
    asio::steady_timer replyDeadline_;
    RespReader reader_;
    std::deque<Reply> pending_;
    std::string outbox_;
    bool writing_ = false;
    bool connected_ = false;
    bool stopped_ = false;
    std::string channel_;
    std::function<void(const std::string&)> onMessage_;
    std::function<void()> onConnected_;
    std::array<char, 16384> input_{};
};

} // namespace realtime::cluster
