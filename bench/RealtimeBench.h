#pragma once

// What the real-time load drivers share: the open-file limit, writing a frame, the guest login, and the client's
// connection and read loop.
#include "realtime/protocol/Wire.h"

#include <asio.hpp>
#include <nlohmann/json.hpp>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace realtimebench {

// As many open files as the hard limit allows, for the driver and the server it starts.
inline void raiseOpenFileLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

// The driver processes' one measuring window: each comes when its clients are ready, and all begin counting at the
// same instant, so no driver measures while another's clients still log in or while another has stopped. Made
// before the fork (shared memory); the monotonic clock is the machine's, the same in every process.
class CommonWindow {
public:
    explicit CommonWindow(int processes) : processes_(processes) {
        void* memory = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) {
            throw std::runtime_error("mmap");
        }
        shared_ = new (memory) Shared;
    }
    ~CommonWindow() { munmap(shared_, sizeof(Shared)); }
    CommonWindow(const CommonWindow&) = delete;
    CommonWindow& operator=(const CommonWindow&) = delete;

    // This driver is ready: runs `io` until every driver is, then until the common start (`settle` after the
    // last came), and gives that start. Throws once `limit` has passed without all of them.
    std::chrono::steady_clock::time_point arrive(asio::io_context& io, std::chrono::milliseconds settle,
                                                 std::chrono::seconds limit) {
        const auto now = std::chrono::steady_clock::now();
        if (shared_->ready.fetch_add(1) + 1 == processes_) {
            shared_->start.store((now + settle).time_since_epoch().count());
        }
        const auto until = now + limit;
        while (shared_->start.load() == 0) {
            io.run_for(std::chrono::milliseconds(5));
            if (std::chrono::steady_clock::now() > until) {
                throw std::runtime_error("the other drivers were not ready in time");
            }
        }
        const std::chrono::steady_clock::time_point start{std::chrono::steady_clock::duration(shared_->start.load())};
        io.run_until(start);
        return start;
    }

private:
    struct Shared {
        std::atomic<int> ready{0};
        std::atomic<std::chrono::steady_clock::rep> start{0};
    };
    static_assert(std::atomic<int>::is_always_lock_free &&
                  std::atomic<std::chrono::steady_clock::rep>::is_always_lock_free);
    int processes_;
    Shared* shared_;
};

// Runs `drive(index)` in `processes` child processes at once and gives back what each returned, in order: one
// process cannot open 20,000 sockets under the open-file limit, and one driver thread would be the bottleneck. A
// driver that throws gives "error: ..." instead.
inline std::vector<std::string> inProcesses(int processes, const std::function<std::string(int)>& drive) {
    std::vector<std::pair<pid_t, int>> children;
    for (int i = 0; i < processes; ++i) {
        int fds[2];
        if (pipe(fds) != 0) {
            throw std::runtime_error("pipe");
        }
        const pid_t pid = fork();
        if (pid < 0) {
            throw std::runtime_error("fork");
        }
        if (pid == 0) {
            close(fds[0]);
            std::string out;
            try {
                out = drive(i);
            } catch (const std::exception& e) {
                out = std::string("error: ") + e.what();
            }
            for (std::size_t done = 0; done < out.size();) {
                const ssize_t n = write(fds[1], out.data() + done, out.size() - done);
                if (n <= 0) {
                    break;
                }
                done += static_cast<std::size_t>(n);
            }
            _exit(0);
        }
        close(fds[1]);
        children.emplace_back(pid, fds[0]);
    }
    std::vector<std::string> outputs;
    for (auto [pid, fd] : children) {
        std::string out;
        char buffer[65536];
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
            out.append(buffer, static_cast<std::size_t>(n));
        }
        close(fd);
        waitpid(pid, nullptr, 0);
        outputs.push_back(std::move(out));
    }
    return outputs;
}

// Sorts the samples and puts their median and 99th percentile in the counters "p50_us" and "p99_us".
template <typename Counters> void putPercentiles(Counters& counters, std::vector<double>& samples) {
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double p) {
        return samples.empty() ? 0.0 : samples[static_cast<std::size_t>(p * static_cast<double>(samples.size() - 1))];
    };
    counters["p50_us"] = at(0.50);
    counters["p99_us"] = at(0.99);
}

// A line of /proc/<pid>/status in KiB ("VmRSS", "VmHWM").
inline double statusKiB(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::stod(line.substr(field.size() + 1));
        }
    }
    return 0;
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
    // A derived client may take a payload as it stands (true), sparing the driver's thread its decoding.
    bool onPayload(const std::string&) { return false; }
    void send(const nlohmann::json& message) { realtimebench::send(socket_, message); }
    // An extension request in "str".
    void xt(const std::string& module, const std::string& command, nlohmann::json params, int room = -1) {
        nlohmann::json m = realtime::wire::envelope(realtime::wire::kExtension);
        m["module"] = module;
        m["cmd"] = command;
        m["room"] = room;
        m["format"] = "str";
        m["params"] = std::move(params);
        send(m);
    }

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
                                        if (!self->onPayload(*payload)) {
                                            self->onMessage(realtime::wire::decode(*payload));
                                        }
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
