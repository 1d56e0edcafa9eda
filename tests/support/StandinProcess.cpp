#include "support/StandinProcess.h"

#include <httplib.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {
namespace {

constexpr int startTimeoutMs = 15000;
constexpr int stopGraceMs = 5000;
constexpr int readyAttempts = 50;
constexpr auto readyAttemptTimeout = std::chrono::milliseconds(200);

std::filesystem::path makeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "doz-standin-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error(fmt::format("mkdtemp failed: {}", std::strerror(errno)));
    }
    return pattern;
}

std::filesystem::path binaryPath() {
    return DOZ_BINARY_DIR "/src/main/dozuzezo-standin";
}

// Reads one line from the child's stdout, waiting at most until the deadline.
std::string readLine(int fd, std::chrono::steady_clock::time_point deadline) {
    std::string line;
    while (true) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            throw std::runtime_error("The stand-in did not say where it listens in time");
        }
        pollfd pfd{fd, POLLIN, 0};
        int ready = poll(&pfd, 1, static_cast<int>(left.count()));
        if (ready <= 0) {
            if (ready < 0 && errno != EINTR) {
                throw std::runtime_error(fmt::format("poll failed: {}", std::strerror(errno)));
            }
            continue;
        }
        char c = 0;
        ssize_t n = read(fd, &c, 1);
        if (n == 0) {
            throw std::runtime_error(fmt::format("The stand-in ended before it listened (stdout: \"{}\")", line));
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::runtime_error(fmt::format("Reading the stand-in's output failed: {}", std::strerror(errno)));
        }
        if (c == '\n') {
            return line;
        }
        line.push_back(c);
    }
}

} // namespace

StandinProcess::StandinProcess() = default;

StandinProcess::~StandinProcess() {
    reap(stopGraceMs);
    if (!workDir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(workDir_, ignored);
    }
}

void StandinProcess::start(const std::filesystem::path& dataDir, const std::vector<std::string>& extraArgs) {
    if (running()) {
        throw std::logic_error("The stand-in is already running");
    }
    if (workDir_.empty()) {
        workDir_ = makeTempDir();
    }
    if (!dataDir.empty()) {
        dataDir_ = dataDir;
    } else if (dataDir_.empty()) {
        dataDir_ = workDir_ / "data";
    }
    std::vector<std::string> args = {binaryPath().string(), "--data", dataDir_.string()};
    if (std::find(extraArgs.begin(), extraArgs.end(), "--port") == extraArgs.end()) {
        args.insert(args.end(), {"--port", "0"});
    }
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    try {
        spawn(args);
    } catch (...) {
        reap(0);
        throw;
    }
}

void StandinProcess::spawn(const std::vector<std::string>& args) {
    // Everything the child needs is made before fork: after it, the child only calls async-signal-safe functions.
    std::vector<char*> argv;
    for (const auto& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    std::string outputFile = (workDir_ / "stderr.log").string();

    int errFd = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    int nullFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    int pipeFds[2] = {-1, -1};
    if (errFd < 0 || nullFd < 0 || pipe2(pipeFds, O_CLOEXEC) != 0) {
        int error = errno;
        for (int fd : {errFd, nullFd, pipeFds[0], pipeFds[1]}) {
            if (fd >= 0) {
                close(fd);
            }
        }
        throw std::runtime_error(fmt::format("Cannot prepare the stand-in's files: {}", std::strerror(error)));
    }
    pid_t parent = getpid();
    pid_t child = fork();
    if (child == 0) {
        // The stand-in goes when the test process goes, even when the test crashes.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) {
            _exit(127);
        }
        if (dup2(nullFd, STDIN_FILENO) < 0 || dup2(pipeFds[1], STDOUT_FILENO) < 0 || dup2(errFd, STDERR_FILENO) < 0) {
            _exit(127);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    int forkError = errno;
    close(errFd);
    close(nullFd);
    close(pipeFds[1]);
    if (child < 0) {
        close(pipeFds[0]);
        throw std::runtime_error(fmt::format("fork failed: {}", std::strerror(forkError)));
    }
    pid_ = child;
    try {
        waitUntilAnswering(pipeFds[0]);
    } catch (const std::exception& e) {
        close(pipeFds[0]);
        throw std::runtime_error(fmt::format("{}\nstand-in output:\n{}", e.what(), output()));
    }
    // The stand-in writes nothing more to stdout; a write to the closed pipe would fail, not kill it.
    close(pipeFds[0]);
}

void StandinProcess::waitUntilAnswering(int stdoutFd) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(startTimeoutMs);
    std::string line = readLine(stdoutFd, deadline);
    const std::string prefix = "listening on http://127.0.0.1:";
    if (line.rfind(prefix, 0) != 0) {
        throw std::runtime_error(fmt::format("Unexpected first line from the stand-in: \"{}\"", line));
    }
    port_ = std::atoi(line.c_str() + prefix.size());
    if (port_ <= 0) {
        throw std::runtime_error(fmt::format("No port in \"{}\"", line));
    }
    // The port is bound before the line is written, so the first attempt normally succeeds; the later ones only
    // cover a slow start of the serving threads.
    httplib::Client client(host(), port_);
    client.set_connection_timeout(readyAttemptTimeout);
    client.set_read_timeout(readyAttemptTimeout);
    for (int attempt = 0; attempt < readyAttempts && std::chrono::steady_clock::now() < deadline; ++attempt) {
        if (!running()) {
            throw std::runtime_error("The stand-in ended while starting");
        }
        auto res = client.Get("/_control/health");
        if (res && res->status == 200) {
            return;
        }
    }
    throw std::runtime_error("The stand-in does not answer its health check");
}

std::string StandinProcess::baseUrl() const {
    return fmt::format("http://{}:{}/", host(), port_);
}

std::string StandinProcess::output() const {
    if (workDir_.empty()) {
        return {};
    }
    std::ifstream in(workDir_ / "stderr.log", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

nlohmann::json StandinProcess::control(const std::string& method, const std::string& path,
                                       const nlohmann::json& body) const {
    httplib::Client client(host(), port_);
    client.set_connection_timeout(std::chrono::seconds(5));
    client.set_read_timeout(std::chrono::seconds(10));
    std::string target = path.rfind("/_control/", 0) == 0 ? path : "/_control/" + path;
    std::string text = body.dump();
    auto res = [&] {
        if (method == "GET") {
            return client.Get(target);
        }
        if (method == "POST") {
            return client.Post(target, text, "application/json");
        }
        if (method == "PUT") {
            return client.Put(target, text, "application/json");
        }
        if (method == "DELETE") {
            return client.Delete(target);
        }
        throw std::invalid_argument("Unknown control method " + method);
    }();
    if (!res) {
        ADD_FAILURE() << "Control call " << method << " " << target << " failed: " << httplib::to_string(res.error());
        throw std::runtime_error("Control call failed");
    }
    if (res->status != 200) {
        ADD_FAILURE() << "Control call " << method << " " << target << " answered " << res->status << ": " << res->body;
        throw std::runtime_error("Control call refused");
    }
    return nlohmann::json::parse(res->body);
}

nlohmann::json StandinProcess::log(const std::string& path) const {
    std::string target = "log";
    if (!path.empty()) {
        target += "?path=" + httplib::detail::encode_query_param(path);
    }
    return control("GET", target)["requests"];
}

void StandinProcess::clearLog() const {
    control("DELETE", "log");
}

int StandinProcess::setFault(const nlohmann::json& fault) const {
    return control("POST", "faults", fault)["id"];
}

void StandinProcess::clearFaults() const {
    control("DELETE", "faults");
}

void StandinProcess::setConnectivity(bool online) const {
    control("POST", "connectivity", {{"online", online}});
}

void StandinProcess::setMaintenance(const nlohmann::json& window) const {
    control("POST", "maintenance", window);
}

void StandinProcess::clearMaintenance() const {
    control("DELETE", "maintenance");
}

void StandinProcess::setData(const std::string& name, const nlohmann::json& fields) const {
    control("POST", name, fields);
}

void StandinProcess::script(const std::string& action, const nlohmann::json& answer, int times) const {
    control("POST", "script", {{"action", action}, {"answer", answer}, {"times", times}});
}

void StandinProcess::clearScripts() const {
    control("DELETE", "script");
}

void StandinProcess::reset() const {
    control("POST", "reset");
}

bool StandinProcess::running() const {
    if (pid_ <= 0) {
        return false;
    }
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        return false;
    }
    return info.si_pid == 0;
}

int StandinProcess::stop() {
    return reap(stopGraceMs);
}

int StandinProcess::reap(int graceMs) {
    if (pid_ <= 0) {
        return -1;
    }
    // A process descriptor lets us wait for the exit with a time limit instead of polling.
    int pidFd = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    kill(pid_, SIGTERM);
    bool exited = false;
    if (pidFd >= 0 && graceMs > 0) {
        pollfd pfd{pidFd, POLLIN, 0};
        int ready = 0;
        do {
            ready = poll(&pfd, 1, graceMs);
        } while (ready < 0 && errno == EINTR);
        exited = ready > 0;
    }
    if (pidFd >= 0) {
        close(pidFd);
    }
    if (!exited) {
        kill(pid_, SIGKILL);
    }
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return exited && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace testsupport
