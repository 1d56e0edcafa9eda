#pragma once

#include "realtime/protocol/Wire.h"

#include <asio.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <poll.h>

#include <array>
#include <chrono>
#include <optional>
#include <string>

namespace testsupport {

// A plain blocking client of the real-time wire format on loopback, for tests that speak to the server frame
// by frame:
//
//     RawRealtimeClient client(server.port());   // has read the "welcome"
//     client.send(R"({"v":1,"k":"ping","t":1})");
//     client.next()["k"]                          // "pong"; null once the server closed the connection
class RawRealtimeClient {
public:
    explicit RawRealtimeClient(int port) {
        socket_.connect(
            asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
        EXPECT_EQ(next()["k"], "welcome");
    }
    void sendBytes(const std::string& bytes) { asio::write(socket_, asio::buffer(bytes)); }
    void send(const std::string& payload) { sendBytes(realtime::wire::frame(payload)); }
    // The next envelope; null when the server closed the connection.
    nlohmann::json next() {
        for (;;) {
            if (auto payload = reader_.next()) {
                return nlohmann::json::parse(*payload);
            }
            std::array<char, 16384> buffer{};
            asio::error_code ec;
            const std::size_t n = socket_.read_some(asio::buffer(buffer), ec);
            if (ec) {
                return nullptr;
            }
            reader_.feed(buffer.data(), n);
        }
    }
    // As next(), or nothing when none came within `limit`: a guard against a server that never answers nor
    // closes, so that a test fails instead of hanging (not a measure of speed).
    std::optional<nlohmann::json> next(std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        for (;;) {
            if (auto payload = reader_.next()) {
                return nlohmann::json::parse(*payload);
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            pollfd fd{socket_.native_handle(), POLLIN, 0};
            if (left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count())) <= 0) {
                return std::nullopt;
            }
            std::array<char, 16384> buffer{};
            asio::error_code ec;
            const std::size_t n = socket_.read_some(asio::buffer(buffer), ec);
            if (ec) {
                return nlohmann::json(nullptr);
            }
            reader_.feed(buffer.data(), n);
        }
    }
    // Reads and drops what comes until the server closes the connection; false when it is still open after
    // `limit` (the same guard).
    bool closedWithin(std::chrono::milliseconds limit) {
        for (;;) {
            const auto message = next(limit);
            if (!message) {
                return false;
            }
            if (message->is_null()) {
                return true;
            }
        }
    }

private:
    asio::io_context io_;
    asio::ip::tcp::socket socket_{io_};
    realtime::wire::FrameReader reader_;
};

} // namespace testsupport
