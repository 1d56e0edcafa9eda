// Load driver of the duels: N headless players on loopback each play a whole duel against the computer on one
// real dozuzezo-realtime process (no computer pause, no fight pause). First every player starts its duel, so
// that N duels run at once and the server's memory per duel is read (resident size from /proc, before and with
// the N duels); then they all play to the end. Reports duels per second, the round trip of a move (sent to its
// answer: "validDice" to its "diceResult") at the median and 99th percentile, and the memory per duel.
#include "RealtimeBench.h"
#include "content/PlayerToken.h"
#include "realtime/protocol/Wire.h"
#include "support/RealtimeProcess.h"

#include <asio.hpp>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
namespace wire = realtime::wire;

constexpr auto kTimeLimit = std::chrono::seconds(300);

struct Shared {
    std::string key;
    std::vector<double> roundTrips;
    int launched = 0; // duels begun
    int finished = 0; // duels over
    bool play = false;
    int refused = 0; // moves that came after the duel's timer had played them
};

class DuelClient : public realtimebench::FrameClient<DuelClient> {
public:
    DuelClient(asio::io_context& io, Shared& shared, std::int64_t player)
        : FrameClient(io), shared_(shared), player_(player) {}

    // Once every duel has begun: the first move of each player that must act.
    void go() {
        if (pendingChoice_) {
            pendingChoice_ = false;
            move("playCard", {"0"});
        }
    }

private:
    friend class realtimebench::FrameClient<DuelClient>;

    void xt(const std::string& module, const std::string& command, nlohmann::json params) {
        nlohmann::json m = wire::envelope(wire::kExtension);
        m["module"] = module;
        m["cmd"] = command;
        m["room"] = -1;
        m["format"] = "str";
        m["params"] = std::move(params);
        send(m);
    }

    // The round trip is timed on "validDice", whose answer ("diceResult") only this move brings.
    void move(const std::string& command, nlohmann::json params) {
        if (command == "validDice") {
            sentAt_ = Clock::now();
            waiting_ = true;
        }
        xt("GameLogicPve", command, std::move(params));
    }

    bool readOn() const { return !over_; }
    bool over() const { return over_; }

    void onMessage(const nlohmann::json& m) {
        const std::string& kind = m["k"].get_ref<const std::string&>();
        if (kind == wire::kWelcome) {
            send(realtimebench::guestLogin());
        } else if (kind == wire::kRoomList) {
            xt("DozuzeZOLobby", "lobby",
               {content::PlayerToken::issue(shared_.key, player_, std::time(nullptr) + 3600), "pve", "0"});
        } else if (kind == wire::kExtension) {
            onCommand(m["f"] == "str" ? m["d"][0].get<std::string>() : m["d"]["_cmd"].get<std::string>(), m["d"]);
        } else if (kind == wire::kError) {
            // The duel's timers play for a player that is slow to answer (while the others' duels begin, say):
            // its move then comes too late and is refused; the duel goes on.
            ++shared_.refused;
            waiting_ = false;
        }
    }

    void onCommand(const std::string& command, const nlohmann::json& d) {
        if (command == "zmInitAdvancedExtension" || command == "userCount") {
            return;
        }
        if (waiting_ && command == "diceResult") {
            waiting_ = false;
            shared_.roundTrips.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sentAt_).count());
        }
        if (command == "mactchLaunch") {
            if (!launched_) {
                launched_ = true;
                ++shared_.launched;
            }
            if (d["user_mode_fight"] == 0) {
                if (shared_.play) {
                    move("playCard", {"0"});
                } else {
                    pendingChoice_ = true;
                }
            }
        } else if (command == "choiceCardDef") {
            move("playCard", {"0"});
        } else if (command == "choiceCard" && d.contains("dice_result")) {
            move("validDice", {1, 1, 1, 1, 1});
        } else if (command == "leave") {
            over_ = true;
            ++shared_.finished;
            socket_.close();
        }
    }

    Shared& shared_;
    std::int64_t player_;
    bool launched_ = false;
    bool pendingChoice_ = false;
    bool waiting_ = false;
    bool over_ = false;
    Clock::time_point sentAt_;
};

// The resident memory of a process, in KiB.
double residentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stod(line.substr(6));
        }
    }
    return 0;
}

void BM_ComputerDuelsAtOnce(benchmark::State& state) {
    const auto duels = static_cast<int>(state.range(0));
    realtimebench::raiseOpenFileLimit();
    testsupport::RealtimeProcess server;
    server.start({"--max-connections", std::to_string(duels + 16), "--max-guests", std::to_string(duels + 16),
                  "--content", DOZ_SOURCE_DIR "/assets/content", "--computer-delay-ms", "0", "--fight-pause-ms", "0",
                  "--reconnect-ms", "0", "--login-timeout-ms", "600000"});
    const asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"),
                                           static_cast<unsigned short>(server.port()));
    Shared shared;
    shared.key = server.tokenKey();
    double seconds = 0;
    double perDuelKiB = 0;
    double launchSeconds = 0;
    for (auto _ : state) {
        asio::io_context io(1);
        shared = Shared{server.tokenKey(), {}, 0, 0, false, 0};
        shared.roundTrips.reserve(static_cast<std::size_t>(duels) * 20);
        const double before = residentKiB(server.pid());
        std::vector<std::shared_ptr<DuelClient>> clients;
        for (int i = 0; i < duels; ++i) {
            clients.push_back(std::make_shared<DuelClient>(io, shared, i + 1));
            clients.back()->start(endpoint);
        }
        const auto started = Clock::now();
        const auto inTime = [&] {
            if (Clock::now() - started > kTimeLimit) {
                state.SkipWithError("the duels did not finish in time");
                return false;
            }
            return true;
        };
        while (shared.launched < duels) {
            io.run_for(std::chrono::milliseconds(50));
            if (!inTime()) {
                return;
            }
        }
        perDuelKiB = (residentKiB(server.pid()) - before) / duels;
        launchSeconds = std::chrono::duration<double>(Clock::now() - started).count();
        shared.roundTrips.clear(); // the lobby's answers are not moves
        const auto playing = Clock::now();
        shared.play = true;
        for (auto& c : clients) {
            c->go();
        }
        while (shared.finished < duels) {
            io.run_for(std::chrono::milliseconds(50));
            if (!inTime()) {
                return;
            }
        }
        seconds += std::chrono::duration<double>(Clock::now() - playing).count();
    }
    std::sort(shared.roundTrips.begin(), shared.roundTrips.end());
    auto percentile = [&](double p) {
        return shared.roundTrips.empty()
                   ? 0.0
                   : shared.roundTrips[static_cast<std::size_t>(p * (shared.roundTrips.size() - 1))];
    };
    state.counters["duels_per_s"] = static_cast<double>(duels) * static_cast<double>(state.iterations()) / seconds;
    state.counters["p50_us"] = percentile(0.50);
    state.counters["p99_us"] = percentile(0.99);
    state.counters["KiB_per_duel"] = perDuelKiB;
    state.counters["launch_s"] = launchSeconds;
    state.counters["late_moves"] = shared.refused;
}

BENCHMARK(BM_ComputerDuelsAtOnce)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
