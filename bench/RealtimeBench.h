#pragma once

// What the real-time load drivers share: the open-file limit, writing a frame, the guest login, and the client's
// connection and read loop.
#include "realtime/protocol/Wire.h"

#include <asio.hpp>
#include <nlohmann/json.hpp>

#include <sys/resource.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>

namespace realtimebench {

// As many open files as the hard limit allows, for the driver and the server it starts.
inline void raiseOpenFileLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

// Queues one message as a frame; a failed write ends the run.
inline void send(asio::ip::tcp::socket& socket, const nlohmann::json& message) {
    auto frame = std::make_shared<std::string>(realtime::wire::encode(message));
    asio::async_write(socket, asio::buffer(*frame), [frame](std::error_code ec, std::size_t) {
        if (ec) {
            throw std::runtime_error("write: " + ec.message());
        }
    });
}

// The answer to the server's welcome: a guest login into the lobby zone.
inline nlohmann::json guestLogin() {
    nlohmann::json login = realtime::wire::envelope(realtime::wire::kLogin);
    login["zone"] = "DozuzeZOLobby";
    login["name"] = "";
    login["password"] = "";
    return login;
}

// A driver's client on one connection: connects, then reads whole frames and hands each decoded message to the
// derived client's onMessage(message). After every read the client's readOn() says whether to read again; a read
// error ends the run unless the client's over() says the connection was closed on purpose.
template <typename Derived> class FrameClient : public std::enable_shared_from_this<Derived> {
public:
    explicit FrameClient(asio::io_context& io) : socket_(io) {}

    void start(const asio::ip::tcp::endpoint& server) {
        socket_.async_connect(server, [self = this->shared_from_this()](std::error_code ec) {
            if (ec) {
                throw std::runtime_error("connect: " + ec.message());
            }
            self->socket_.set_option(asio::ip::tcp::no_delay(true));
            self->read();
        });
    }

protected:
    void send(const nlohmann::json& message) { realtimebench::send(socket_, message); }

    asio::ip::tcp::socket socket_;

private:
    void read() {
        socket_.async_read_some(asio::buffer(buffer_),
                                [self = this->shared_from_this()](std::error_code ec, std::size_t n) {
                                    FrameClient& client = *self;
                                    if (ec) {
                                        if (self->over()) {
                                            return;
                                        }
                                        throw std::runtime_error("read: " + ec.message());
                                    }
                                    client.reader_.feed(client.buffer_.data(), n);
                                    while (auto payload = client.reader_.next()) {
                                        self->onMessage(realtime::wire::decode(*payload));
                                    }
                                    if (self->readOn()) {
                                        client.read();
                                    }
                                });
    }

    realtime::wire::FrameReader reader_;
    std::array<char, 8192> buffer_{};
};

} // namespace realtimebench
