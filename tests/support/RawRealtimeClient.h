#pragma once

#include "realtime/protocol/Wire.h"

#include <asio.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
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

private:
    asio::io_context io_;
    asio::ip::tcp::socket socket_{io_};
    realtime::wire::FrameReader reader_;
};

} // namespace testsupport
