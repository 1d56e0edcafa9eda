// Load driver of the real-time server: N clients on loopback connect to a real dozuzezo-realtime process,
// log into the lobby, join its default room and each send K "echo" commands to the test module, one after
// the other. Reports the commands answered per second and the round trip's median and 99th percentile.
#include "RealtimeBench.h"
#include "realtime/protocol/Wire.h"
#include "support/RealtimeProcess.h"

#include <asio.hpp>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
namespace wire = realtime::wire;

constexpr int kCommandsPerClient = 20;
constexpr auto kTimeLimit = std::chrono::seconds(120);

// One client: welcome -> login -> logOK and room list -> autoJoin -> joinOK, then K echo round trips.
class LoadClient : public realtimebench::FrameClient<LoadClient> {
public:
    LoadClient(asio::io_context& io, std::vector<double>& roundTrips, int& finished)
        : FrameClient(io), roundTrips_(roundTrips), finished_(finished) {}

private:
    friend class realtimebench::FrameClient<LoadClient>;

    void echo() {
        nlohmann::json m = wire::envelope(wire::kExtension);
        m["module"] = "Probe";
        m["cmd"] = "echo";
        m["room"] = room_;
        m["format"] = "str";
        m["params"] = {sent_};
        sentAt_ = Clock::now();
        ++sent_;
        send(m);
    }

    bool readOn() const { return sent_ <= kCommandsPerClient; }
    bool over() const { return false; }

    void onMessage(const nlohmann::json& m) {
        const std::string& kind = m["k"].get_ref<const std::string&>();
        if (kind == wire::kWelcome) {
            send(realtimebench::guestLogin());
        } else if (kind == wire::kRoomList) {
            send(wire::envelope(wire::kAutoJoin));
        } else if (kind == wire::kJoinOk) {
            room_ = m["room"]["id"].get<int>();
            echo();
        } else if (kind == wire::kExtension && m["f"] == "str" && m["d"][0] == "echo") {
            roundTrips_.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sentAt_).count());
            if (sent_ < kCommandsPerClient) {
                echo();
            } else {
                ++sent_;
                ++finished_;
                socket_.close();
            }
        } else if (kind == wire::kError) {
            throw std::runtime_error("refused: " + m.dump());
        }
    }

    std::vector<double>& roundTrips_;
    int& finished_;
    int room_ = -1;
    int sent_ = 0;
    Clock::time_point sentAt_;
};

void BM_ClientsJoinAndExchangeCommands(benchmark::State& state) {
    const auto clients = static_cast<int>(state.range(0));
    realtimebench::raiseOpenFileLimit();
    testsupport::RealtimeProcess server;
    server.start({"--max-connections", std::to_string(clients + 16), "--max-guests", std::to_string(clients + 16)});
    const asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"),
                                           static_cast<unsigned short>(server.port()));
    std::vector<double> roundTrips;
    double seconds = 0;
    for (auto _ : state) {
        asio::io_context io(1);
        roundTrips.clear();
        roundTrips.reserve(static_cast<std::size_t>(clients) * kCommandsPerClient);
        int finished = 0;
        const auto started = Clock::now();
        for (int i = 0; i < clients; ++i) {
            std::make_shared<LoadClient>(io, roundTrips, finished)->start(endpoint);
        }
        while (finished < clients) {
            io.run_for(std::chrono::milliseconds(100));
            if (Clock::now() - started > kTimeLimit) {
                state.SkipWithError("the load did not finish in time");
                return;
            }
        }
        seconds += std::chrono::duration<double>(Clock::now() - started).count();
    }
    std::sort(roundTrips.begin(), roundTrips.end());
    auto percentile = [&](double p) { return roundTrips[static_cast<std::size_t>(p * (roundTrips.size() - 1))]; };
    state.counters["commands_per_s"] =
        static_cast<double>(clients) * kCommandsPerClient * static_cast<double>(state.iterations()) / seconds;
    state.counters["p50_us"] = percentile(0.50);
    state.counters["p99_us"] = percentile(0.99);
}

BENCHMARK(BM_ClientsJoinAndExchangeCommands)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
