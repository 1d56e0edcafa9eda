#include "support/ChildProcess.h"

#include <fmt/format.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {
namespace {

// Reads one line from the child's stdout, waiting at most until the deadline.
std::string readLine(int fd, std::chrono::steady_clock::time_point deadline, const std::string& who) {
    std::string line;
    while (true) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            throw std::runtime_error(fmt::format("{} did not say where it listens in time", who));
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
            throw std::runtime_error(fmt::format("{} ended before it listened (stdout: \"{}\")", who, line));
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::runtime_error(fmt::format("Reading the output of {} failed: {}", who, std::strerror(errno)));
        }
        if (c == '\n') {
            return line;
        }
        line.push_back(c);
    }
}

} // namespace

std::filesystem::path ChildProcess::makeTempDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error(fmt::format("mkdtemp failed: {}", std::strerror(errno)));
    }
    return pattern;
}

ChildProcess::~ChildProcess() {
    stop(5000);
}

std::string ChildProcess::start(const std::vector<std::string>& args, const std::filesystem::path& errorLog,
                                int timeoutMs, const std::string& who) {
    if (running()) {
        throw std::logic_error(who + " is already running");
    }
    // Everything the child needs is made before fork: after it, the child only calls async-signal-safe functions.
    std::vector<char*> argv;
    for (const auto& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    std::string outputFile = errorLog.string();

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
        throw std::runtime_error(fmt::format("Cannot prepare the files of {}: {}", who, std::strerror(error)));
    }
    pid_t parent = getpid();
    pid_t child = fork();
    if (child == 0) {
        // The server goes when the test process goes, even when the test crashes.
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
        std::string line =
            readLine(pipeFds[0], std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs), who);
        // The server writes nothing more to stdout; a write to the closed pipe would fail, not kill it.
        close(pipeFds[0]);
        return line;
    } catch (...) {
        close(pipeFds[0]);
        stop(0);
        throw;
    }
}

bool ChildProcess::running() const {
    if (pid_ <= 0) {
        return false;
    }
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        return false;
    }
    return info.si_pid == 0;
}

int ChildProcess::stop(int graceMs) {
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
