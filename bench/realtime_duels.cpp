// Load driver of the duels: N headless players on loopback each play a whole duel against the computer on one
// real dozuzezo-realtime process (no computer pause, no fight pause). First every player starts its duel, so
// that N duels run at once and the server's memory per duel is read (resident size from /proc, before and with
// the N duels); then they all play to the end. Reports duels per second, the round trip of a move (sent to its
// answer: "validDice" to its "diceResult") at the median and 99th percentile, and the memory per duel.
//
// Refereed duels at a person's pace: N players (in several driver processes) each play duels against the computer,
// each side moving about once a second (the player about a second after its turn comes, the computer after a
// pause of a second), a new duel as soon as one ends, against servers of 1, 4 and all cores' event loops. Reports
// the round trip of every player's move (sent to the referee's next command to it) over a window, and the memory
// per duel. The "pvp" rows: 2N players, matched in pairs, each side a person at that pace (each duel matched on the
// first loop and played on the loop that holds the fewest).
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
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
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
    state.counters["duels_per_s"] = static_cast<double>(duels) * static_cast<double>(state.iterations()) / seconds;
    realtimebench::putPercentiles(state.counters, shared.roundTrips);
    state.counters["KiB_per_duel"] = perDuelKiB;
    state.counters["launch_s"] = launchSeconds;
    state.counters["late_moves"] = shared.refused;
}

BENCHMARK(BM_ComputerDuelsAtOnce)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

constexpr auto kPacedWindow = std::chrono::seconds(20);

// What one driver process counts.
struct PacedCounts {
    std::string key;
    int launched = 0;
    bool measuring = false;
    std::vector<double> roundTrips;
    long long moves = 0;
    long long late = 0;
};

// A player who thinks about a second before each move, and starts another duel when one ends.
class PacedPlayer : public realtimebench::FrameClient<PacedPlayer> {
public:
    PacedPlayer(asio::io_context& io, PacedCounts& counts, std::int64_t player, std::uint64_t seed, bool pvp)
        : FrameClient(io), counts_(counts), player_(player), think_(io), random_(seed), mode_(pvp ? "pvp" : "pve"),
          module_(pvp ? "GameLogic" : "GameLogicPve") {}

private:
    friend class realtimebench::FrameClient<PacedPlayer>;

    bool readOn() const { return true; }
    bool over() const { return true; }

    void lobby() {
        xt("DozuzeZOLobby", "lobby",
           {content::PlayerToken::issue(counts_.key, player_, std::time(nullptr) + 3600), mode_, "0"});
    }

    // The move after 0.5 to 1.5 s, timed from when it is sent.
    void later(std::string command, nlohmann::json params) {
        think_.expires_after(std::chrono::milliseconds(std::uniform_int_distribution<int>(500, 1500)(random_)));
        think_.async_wait([self = shared_from_this(), command, params](std::error_code ec) {
            if (ec) {
                return;
            }
            self->sentAt_ = Clock::now();
            self->waiting_ = true;
            if (self->counts_.measuring) {
                ++self->counts_.moves;
            }
            self->xt(self->module_, command, params);
        });
    }

    void onMessage(const nlohmann::json& m) {
        const std::string& kind = m["k"].get_ref<const std::string&>();
        if (waiting_ && kind != wire::kWelcome) {
            waiting_ = false;
            if (counts_.measuring) {
                counts_.roundTrips.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sentAt_).count());
            }
        }
        if (kind == wire::kWelcome) {
            send(realtimebench::guestLogin());
        } else if (kind == wire::kRoomList && !launched_) {
            lobby();
        } else if (kind == wire::kExtension) {
            const nlohmann::json& d = m["d"];
            onCommand(m["f"] == "str" ? d[0].get<std::string>() : d["_cmd"].get<std::string>(), d);
        } else if (kind == wire::kError && counts_.measuring) {
            ++counts_.late; // its choice time ran out first
        }
    }

    void onCommand(const std::string& command, const nlohmann::json& d) {
        if (command == "mactchLaunch") {
            if (!launched_) {
                launched_ = true;
                ++counts_.launched;
            }
            if (d["user_mode_fight"] == 0) {
                later("playCard", {"0"});
            }
        } else if (command == "choiceCardDef") {
            later("playCard", {"0"});
        } else if (command == "choiceCard" && d.contains("dice_result")) {
            later("validDice", {1, 1, 1, 1, 1});
        } else if (command == "leave") {
            lobby(); // the next duel
        }
    }

    PacedCounts& counts_;
    std::int64_t player_;
    asio::steady_timer think_;
    std::mt19937 random_;
    std::string mode_;
    std::string module_;
    bool launched_ = false;
    bool waiting_ = false;
    Clock::time_point sentAt_;
};

std::string drivePaced(int process, int players, const std::string& key, const asio::ip::tcp::endpoint& endpoint,
                       realtimebench::CommonWindow& window, bool pvp) {
    asio::io_context io(1);
    PacedCounts counts;
    counts.key = key;
    std::vector<std::shared_ptr<PacedPlayer>> clients;
    for (int i = 0; i < players; ++i) {
        const std::int64_t player = 1 + process * 100000 + i;
        clients.push_back(std::make_shared<PacedPlayer>(io, counts, player, static_cast<std::uint64_t>(player), pvp));
        clients.back()->start(endpoint);
        if (i % 100 == 99) {
            io.poll(); // connect in steps, not all in one burst
        }
    }
    const auto started = Clock::now();
    while (counts.launched < players) {
        io.run_for(std::chrono::milliseconds(20));
        if (Clock::now() - started > kTimeLimit) {
            throw std::runtime_error("the duels did not begin in time");
        }
    }
    const auto from = window.arrive(io, std::chrono::seconds(3), kTimeLimit); // every duel well under way
    counts.measuring = true;
    io.run_until(from + kPacedWindow);
    std::ostringstream out;
    out << counts.moves << ' ' << counts.late;
    for (double rt : counts.roundTrips) {
        out << ' ' << rt;
    }
    return out.str();
}

// Arguments: duels at once, the server's event loops (0: all the machine's cores); `pvp`: two players a duel.
void refereedDuelsAtAPersonsPace(benchmark::State& state, bool pvp) {
    const auto duels = static_cast<int>(state.range(0));
    const int players = pvp ? 2 * duels : duels;
    const auto loops =
        state.range(1) == 0 ? std::max(1U, std::thread::hardware_concurrency()) : static_cast<unsigned>(state.range(1));
    const int processes = std::max(1, std::min(10, players / 500));
    realtimebench::raiseOpenFileLimit();
    testsupport::RealtimeProcess server;
    server.start({"--threads", std::to_string(loops), "--max-connections", std::to_string(players + 16), "--max-guests",
                  std::to_string(players + 16), "--content", DOZ_SOURCE_DIR "/assets/content", "--computer-delay-ms",
                  "1000", "--fight-pause-ms", "1000", "--reconnect-ms", "0", "--login-timeout-ms", "600000"});
    const asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"),
                                           static_cast<unsigned short>(server.port()));
    std::vector<double> roundTrips;
    double moves = 0;
    double late = 0;
    const double before = realtimebench::statusKiB(server.pid(), "VmRSS");
    for (auto _ : state) {
        realtimebench::CommonWindow window(processes);
        const auto outputs = realtimebench::inProcesses(processes, [&](int process) {
            const int mine = players / processes + (process < players % processes ? 1 : 0);
            return drivePaced(process, mine, server.tokenKey(), endpoint, window, pvp);
        });
        for (const auto& output : outputs) {
            if (output.rfind("error", 0) == 0) {
                state.SkipWithError(output.c_str());
                return;
            }
            std::istringstream in(output);
            double m = 0;
            double l = 0;
            in >> m >> l;
            moves += m;
            late += l;
            for (double rt; in >> rt;) {
                roundTrips.push_back(rt);
            }
        }
    }
    const double peak = realtimebench::statusKiB(server.pid(), "VmHWM");
    state.counters["loops"] = loops;
    state.counters["player_moves_per_s"] = moves / std::chrono::duration<double>(kPacedWindow).count();
    realtimebench::putPercentiles(state.counters, roundTrips);
    state.counters["KiB_per_duel"] = (peak - before) / duels;
    state.counters["late_moves"] = late;
}

void BM_RefereedDuelsAtAPersonsPace(benchmark::State& state) {
    refereedDuelsAtAPersonsPace(state, false);
}

void BM_RefereedPvpDuelsAtAPersonsPace(benchmark::State& state) {
    refereedDuelsAtAPersonsPace(state, true);
}

BENCHMARK(BM_RefereedDuelsAtAPersonsPace)
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({100, 4})
    ->Args({1000, 4})
    ->Args({10000, 4})
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// At most 5,000 pvp duels: 10,000 would be 20,000 sockets in the server, the machine's hard open-file limit.
BENCHMARK(BM_RefereedPvpDuelsAtAPersonsPace)
    ->Args({1000, 4})
    ->Args({5000, 4})
    ->Args({5000, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
