// Load driver of the real-time server: N clients on loopback connect to a real dozuzezo-realtime process,
// log into the lobby, join its default room and each send K "echo" commands to the test module, one after
// the other. Reports the commands answered per second and the round trip's median and 99th percentile.
//
// The duel's pattern: pairs of clients share a two-seat room; one of each pair sends a command, the server
// broadcasts about 530 bytes to both, and the sender sends the next once its copy is back. Driven from several
// processes at once against servers of 1, 4 and all cores' event loops; reports the messages handled per second
// (in plus out) and the round trip.
#include "RealtimeBench.h"
#include "realtime/protocol/Wire.h"
#include "support/RealtimeProcess.h"

#include <asio.hpp>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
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
    state.counters["commands_per_s"] =
        static_cast<double>(clients) * kCommandsPerClient * static_cast<double>(state.iterations()) / seconds;
    realtimebench::putPercentiles(state.counters, roundTrips);
}

BENCHMARK(BM_ClientsJoinAndExchangeCommands)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

constexpr int kDriverProcesses = 10;
constexpr int kPairsPerProcess = 120;
constexpr auto kWindow = std::chrono::seconds(5);

// What one driver process counts in its measuring window.
struct PairCounts {
    long long in = 0;  // commands sent
    long long out = 0; // broadcast copies received
    std::vector<double> roundTrips;
    int ready = 0; // pairs with both clients in their room
    bool measuring = false;
};

// One client of a pair. The leader makes the room, joins it and tells its partner, which joins it by name; once
// both are in, the leader relays one command after the other.
class PairClient : public realtimebench::FrameClient<PairClient> {
public:
    PairClient(asio::io_context& io, PairCounts& counts, std::string room, bool leader)
        : FrameClient(io), counts_(counts), roomName_(std::move(room)), leader_(leader) {}
    std::shared_ptr<PairClient> partner;

    // The leader's room is there; the partner joins it once it is logged in itself.
    void roomReady() {
        roomReady_ = true;
        joinByName();
    }

private:
    friend class realtimebench::FrameClient<PairClient>;

    void joinByName() {
        if (!roomReady_ || !logged_) {
            return;
        }
        nlohmann::json join = wire::envelope(wire::kJoin);
        join["room"] = roomName_;
        join["dontLeave"] = true;
        send(join);
    }

    bool readOn() const { return true; }
    bool over() const { return true; }

    void probe(const std::string& command, nlohmann::json params) { xt("Probe", command, std::move(params), room_); }

    void relay() {
        sentAt_ = Clock::now();
        if (counts_.measuring) {
            ++counts_.in;
        }
        probe("relay", {++seq_});
    }

    // The broadcasts are counted as they come, undecoded: the driver, not the server, would be the bottleneck.
    bool onPayload(const std::string& payload) {
        if (!relaying_ || payload.find(R"(["relay",)") == std::string::npos) {
            return false;
        }
        onRelay();
        return true;
    }

    void onRelay() {
        if (counts_.measuring) {
            ++counts_.out;
        }
        if (leader_) {
            if (counts_.measuring) {
                counts_.roundTrips.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sentAt_).count());
            }
            relay();
        }
    }

    void onMessage(const nlohmann::json& m) {
        const std::string& kind = m["k"].get_ref<const std::string&>();
        if (kind == wire::kWelcome) {
            send(realtimebench::guestLogin());
        } else if (kind == wire::kRoomList && !logged_) {
            logged_ = true;
            if (leader_) {
                probe("createRoom", {roomName_});
            } else {
                joinByName();
            }
        } else if (kind == wire::kJoinOk) {
            room_ = m["room"]["id"].get<int>();
            if (leader_) {
                partner->roomReady();
            } else {
                ++counts_.ready;
                partner->room_ = room_;
                partner->relay();
            }
        } else if (kind == wire::kExtension && m["f"] == "str") {
            const std::string& command = m["d"][0].get_ref<const std::string&>();
            if (command == "roomCreated") {
                nlohmann::json join = wire::envelope(wire::kJoin);
                join["room"] = m["d"][1].get<int>();
                join["dontLeave"] = true;
                send(join);
            } else if (command == "relay") {
                relaying_ = true;
                onRelay();
            }
        } else if (kind == wire::kError || kind == wire::kJoinKo) {
            throw std::runtime_error("refused: " + m.dump());
        }
    }

    PairCounts& counts_;
    std::string roomName_;
    bool leader_;
    bool logged_ = false;
    bool roomReady_ = false;
    bool relaying_ = false;
    int room_ = -1;
    long long seq_ = 0;
    Clock::time_point sentAt_;
};

// One driver process: its pairs, then the window; gives "in out seconds" and the round trips.
std::string drivePairs(int process, const asio::ip::tcp::endpoint& endpoint, realtimebench::CommonWindow& window) {
    asio::io_context io(1);
    PairCounts counts;
    std::vector<std::shared_ptr<PairClient>> clients;
    for (int i = 0; i < kPairsPerProcess; ++i) {
        const std::string room = "pair-" + std::to_string(process) + "-" + std::to_string(i);
        auto leader = std::make_shared<PairClient>(io, counts, room, true);
        auto other = std::make_shared<PairClient>(io, counts, room, false);
        leader->partner = other;
        other->partner = leader;
        leader->start(endpoint);
        other->start(endpoint);
        clients.push_back(leader);
        clients.push_back(other);
    }
    const auto started = Clock::now();
    while (counts.ready < kPairsPerProcess) {
        io.run_for(std::chrono::milliseconds(20));
        if (Clock::now() - started > kTimeLimit) {
            throw std::runtime_error("the pairs did not meet in time");
        }
    }
    const auto from = window.arrive(io, std::chrono::milliseconds(500), kTimeLimit); // warm while the others come
    counts.measuring = true;
    io.run_until(from + kWindow);
    counts.measuring = false;
    const double seconds = std::chrono::duration<double>(Clock::now() - from).count();
    std::ostringstream out;
    out << counts.in << ' ' << counts.out << ' ' << seconds;
    for (double rt : counts.roundTrips) {
        out << ' ' << rt;
    }
    for (auto& c : clients) {
        c->partner.reset();
    }
    return out.str();
}

// Server event loops: the argument, 0 for all the machine's cores.
void BM_DuelPatternMessages(benchmark::State& state) {
    const auto loops =
        state.range(0) == 0 ? std::max(1U, std::thread::hardware_concurrency()) : static_cast<unsigned>(state.range(0));
    realtimebench::raiseOpenFileLimit();
    const int connections = kDriverProcesses * kPairsPerProcess * 2;
    testsupport::RealtimeProcess server;
    server.start({"--threads", std::to_string(loops), "--max-connections", std::to_string(connections + 16),
                  "--max-guests", std::to_string(connections + 16)});
    const asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"),
                                           static_cast<unsigned short>(server.port()));
    double perSecond = 0;
    std::vector<double> roundTrips;
    for (auto _ : state) {
        realtimebench::CommonWindow window(kDriverProcesses);
        const auto outputs = realtimebench::inProcesses(
            kDriverProcesses, [&](int process) { return drivePairs(process, endpoint, window); });
        for (const auto& output : outputs) {
            if (output.rfind("error", 0) == 0) {
                state.SkipWithError(output.c_str());
                return;
            }
            std::istringstream in(output);
            double sent = 0;
            double received = 0;
            double seconds = 1;
            in >> sent >> received >> seconds;
            perSecond += (sent + received) / seconds;
            for (double rt; in >> rt;) {
                roundTrips.push_back(rt);
            }
        }
    }
    state.counters["loops"] = loops;
    state.counters["messages_per_s"] = perSecond / static_cast<double>(state.iterations());
    realtimebench::putPercentiles(state.counters, roundTrips);
}

BENCHMARK(BM_DuelPatternMessages)->Arg(1)->Arg(4)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
