// Flood driver of the real-time server: N lobby listeners that never read, and one sender that sends M public
// messages of 1000 bytes as fast as the server takes them (its rate limit lifted) and reads its own copies back.
// Reports the server's peak and final resident memory, which the output budget (--max-output-bytes, default
// 256 MiB) bounds however many messages pile up for the readers that read nothing (and that it gives back once
// they are dropped), and how long a fresh connection then waits for its "pong".
#include "RealtimeBench.h"
#include "realtime/protocol/Wire.h"
#include "support/RealtimeProcess.h"

#include <asio.hpp>
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
namespace wire = realtime::wire;

constexpr int kMessages = 20000;
constexpr int kBatch = 100;

// A blocking client: the tests' raw client, without their assertions.
class Client {
public:
    Client(asio::io_context& io, const asio::ip::tcp::endpoint& server) : socket_(io) {
        socket_.connect(server);
        expect(wire::kWelcome);
    }
    void send(const nlohmann::json& message) { sendBytes(wire::encode(message)); }
    void sendBytes(const std::string& bytes) { asio::write(socket_, asio::buffer(bytes)); }
    nlohmann::json next() {
        for (;;) {
            if (auto payload = reader_.next()) {
                return wire::decode(*payload);
            }
            std::array<char, 16384> buffer{};
            const std::size_t n = socket_.read_some(asio::buffer(buffer));
            reader_.feed(buffer.data(), n);
        }
    }
    nlohmann::json expect(std::string_view kind) {
        for (;;) {
            nlohmann::json message = next();
            if (message["k"] == kind) {
                return message;
            }
        }
    }
    // Logs in as a guest and joins the lobby; gives the lobby's id.
    int joinLobby() {
        send(realtimebench::guestLogin());
        expect(wire::kRoomList);
        send(wire::envelope(wire::kAutoJoin));
        return expect(wire::kJoinOk)["room"]["id"].get<int>();
    }

private:
    asio::ip::tcp::socket socket_;
    wire::FrameReader reader_;
};

// The process's resident memory in MiB, "VmHWM" (the peak) or "VmRSS" (now).
double residentMiB(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::stod(line.substr(field.size() + 1)) / 1024.0; // in kB
        }
    }
    throw std::runtime_error("no " + field + " for the server");
}

void BM_FloodWithListenersThatReadNothing(benchmark::State& state) {
    const auto listeners = static_cast<int>(state.range(0));
    realtimebench::raiseOpenFileLimit();
    testsupport::RealtimeProcess server;
    server.start({"--max-connections", std::to_string(listeners + 16), "--max-guests", std::to_string(listeners + 16),
                  "--messages-per-second", "1000000", "--message-burst", "1000000"});
    const asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"),
                                           static_cast<unsigned short>(server.port()));
    for (auto _ : state) {
        asio::io_context io(1);
        std::vector<std::unique_ptr<Client>> silent;
        for (int i = 0; i < listeners; ++i) {
            silent.push_back(std::make_unique<Client>(io, endpoint));
            silent.back()->joinLobby();
        }
        Client sender(io, endpoint);
        const int lobby = sender.joinLobby();
        nlohmann::json message = wire::envelope(wire::kPublicMessage);
        message["room"] = lobby;
        message["text"] = std::string(1000, 'x');
        const std::string frame = wire::encode(message);
        for (int sent = 0; sent < kMessages; sent += kBatch) {
            std::string bytes;
            for (int i = 0; i < kBatch; ++i) {
                bytes += frame;
            }
            sender.sendBytes(bytes);
            for (int i = 0; i < kBatch; ++i) {
                sender.expect(wire::kMessage);
            }
        }
        Client fresh(io, endpoint);
        const auto pinged = Clock::now();
        nlohmann::json ping = wire::envelope(wire::kPing);
        ping["t"] = 1;
        fresh.send(ping);
        fresh.expect(wire::kPong);
        state.counters["pong_ms"] = std::chrono::duration<double, std::milli>(Clock::now() - pinged).count();
        state.counters["peak_rss_mib"] = residentMiB(server.pid(), "VmHWM");
        // The server gives the freed queues back within a second.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        state.counters["rss_mib"] = residentMiB(server.pid(), "VmRSS");
    }
}

BENCHMARK(BM_FloodWithListenersThatReadNothing)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
