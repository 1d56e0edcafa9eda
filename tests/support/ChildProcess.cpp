/*
 * Runs another program as a child process and talks to it line by line, with a few helpers for
 * temporary folders, file text and ports. Both ways of starting go through launch, which wires up
 * the three standard streams, forks, and returns the first line the child prints, so a return
 * means the child has got that far. The shared state is the process id and, for a piped child
 * only, the two pipe ends that writeLine, readLine and hasOutput work on. Stopping closes those
 * ends, ends the process and reaps it, after which the object can start another one.
 */
#include "support/ChildProcess.h"

#include <fmt/format.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {
namespace {

// Reads one line from the child's stdout, waiting at most until the deadline.
std::string readLine(int fd, std::chrono::steady_clock::time_point deadline, const std::string& who,
                     const std::string& awaited = "say where it listens") {
    std::string line;
    while (true) {
        // Truncated to whole milliseconds, so 0.6 ms left counts as 0 and times out. What reaches
        // poll is therefore at least 1, never the negative value that would wait forever.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            throw std::runtime_error(fmt::format("{} did not {} in time", who, awaited));
        }
        pollfd pfd{fd, POLLIN, 0};
        int ready = poll(&pfd, 1, static_cast<int>(left.count()));
        if (ready <= 0) {
            if (ready < 0 && errno != EINTR) {
                throw std::runtime_error(fmt::format("poll failed: {}", std::strerror(errno)));
            }
            // Timeout or interruption alike: the next round works out the time left and throws
            // once it is used up.
            continue;
        }
        char c = 0;
        // One byte at a time, since no buffer outlives the call: whatever follows the newline
        // stays in the pipe for the next call and for hasOutput.
        ssize_t n = read(fd, &c, 1);
        if (n == 0) {
            throw std::runtime_error(fmt::format("{} ended before it did {} (stdout: \"{}\")", who, awaited, line));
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
    // mkdtemp replaces the X's in place, so the pattern becomes the path of the created folder.
    // Removing it is up to the caller.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error(fmt::format("mkdtemp failed: {}", std::strerror(errno)));
    }
    return pattern;
}

std::string ChildProcess::fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int ChildProcess::freeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    // The port stays 0, which lets the kernel pick a free one at bind; getsockname then reads back
    // which.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    // Saved before close, which may overwrite errno.
    const int error = errno;
    if (fd >= 0) {
        ::close(fd);
    }
    if (!bound) {
        throw std::runtime_error(fmt::format("No free loopback port: {}", std::strerror(error)));
    }
    return ntohs(address.sin_port);
}

ChildProcess::~ChildProcess() {
    stop(5000);
}

std::string ChildProcess::start(const std::vector<std::string>& args, const std::filesystem::path& errorLog,
                                int timeoutMs, const std::string& who) {
    return launch(args, errorLog, timeoutMs, who, false);
}

std::string ChildProcess::startPiped(const std::vector<std::string>& args, const std::filesystem::path& errorLog,
                                     int timeoutMs, const std::string& who) {
    return launch(args, errorLog, timeoutMs, who, true);
}

std::string ChildProcess::launch(const std::vector<std::string>& args, const std::filesystem::path& errorLog,
                                 int timeoutMs, const std::string& who, bool piped) {
    if (running()) {
        throw std::logic_error(who + " is already running");
    }
    // Everything the child needs is made before fork: after it, the child only calls async-signal-safe functions.
    std::vector<char*> argv;
    for (const auto& arg : args) {
        // The pointers go into the caller's strings, which live until execv has run; execv takes
        // non-const pointers but does not modify the text.
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    std::string outputFile = errorLog.string();

    int errFd = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    int pipeFds[2] = {-1, -1};
    // The child's standard input: nothing, or a pipe that writeLine feeds.
    int inFds[2] = {-1, -1};
    // Without a pipe inFds[1] stays -1, which the later checks use to tell that there is no
    // writing end to close.
    const bool inOk = piped ? pipe2(inFds, O_CLOEXEC) == 0 : (inFds[0] = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;
    int nullFd = inFds[0];
    if (errFd < 0 || !inOk || pipe2(pipeFds, O_CLOEXEC) != 0) {
        int error = errno;
        for (int fd : {errFd, inFds[0], inFds[1], pipeFds[0], pipeFds[1]}) {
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
        // The parent may have died between fork and prctl, in which case the death signal would
        // never come; a changed parent id shows it.
        if (getppid() != parent) {
            _exit(127);
        }
        // The copies dup2 makes lose the close-on-exec flag, so the program keeps these three
        // streams while the original descriptors close at execv.
        if (dup2(nullFd, STDIN_FILENO) < 0 || dup2(pipeFds[1], STDOUT_FILENO) < 0 || dup2(errFd, STDERR_FILENO) < 0) {
            _exit(127);
        }
        execv(argv[0], argv.data());
        // Reached only when execv fails. The parent then sees its pipe end without a line and
        // reports that. _exit skips the exit handlers and buffered output copied from the parent.
        _exit(127);
    }
    int forkError = errno;
    // The parent must drop its copies of the child's ends: with the output's writing end still
    // open here, a child's death would never read as end of file.
    close(errFd);
    close(nullFd);
    close(pipeFds[1]);
    if (child < 0) {
        close(pipeFds[0]);
        if (inFds[1] >= 0) {
            close(inFds[1]);
        }
        throw std::runtime_error(fmt::format("fork failed: {}", std::strerror(forkError)));
    }
    // Set before the wait for the first line, so that stop in the handler below has a process to
    // kill and reap.
    pid_ = child;
    try {
        std::string line = testsupport::readLine(
            pipeFds[0], std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs), who);
        if (piped) {
            inputFd_ = inFds[1];
            outputFd_ = pipeFds[0];
        } else {
            // The server writes nothing more to stdout; a write to the closed pipe would fail, not kill it.
            close(pipeFds[0]);
        }
        return line;
    } catch (...) {
        // The members take over the descriptors only after the line has arrived, so here they
        // still belong to the locals and stop does not close them a second time.
        close(pipeFds[0]);
        if (inFds[1] >= 0) {
            close(inFds[1]);
        }
        stop(0);
        throw;
    }
}

void ChildProcess::writeLine(const std::string& line, const std::string& who) {
    if (inputFd_ < 0) {
        throw std::logic_error(who + " has no input pipe");
    }
    // A child that died makes the write fail with EPIPE instead of killing the test.
    static const bool pipeSignalIgnored = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
    (void)pipeSignalIgnored;
    const std::string text = line + "\n";
    std::size_t sent = 0;
    // A write may take only part of the text: with 4 of 10 bytes sent, the next round goes on at
    // offset 4 with the remaining 6.
    while (sent < text.size()) {
        const ssize_t n = write(inputFd_, text.data() + sent, text.size() - sent);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            throw std::runtime_error(fmt::format("Writing to {} failed: {}", who, std::strerror(errno)));
        }
        sent += static_cast<std::size_t>(n);
    }
}

std::string ChildProcess::readLine(int timeoutMs, const std::string& who, const std::string& awaited) {
    if (outputFd_ < 0) {
        throw std::logic_error(who + " has no output pipe");
    }
    // The limit covers the whole line. Bytes of an unfinished line are dropped on a timeout, so a
    // later call would begin in the middle of it.
    return testsupport::readLine(outputFd_, std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs),
                                 who, awaited);
}

bool ChildProcess::hasOutput() const {
    if (outputFd_ < 0) {
        return false;
    }
    pollfd pfd{outputFd_, POLLIN, 0};
    // Also true once the child has closed its output, when readLine throws instead of returning a
    // line. True does not promise a complete line.
    return poll(&pfd, 1, 0) > 0;
}

bool ChildProcess::running() const {
    if (pid_ <= 0) {
        return false;
    }
    siginfo_t info{};
    // WNOWAIT leaves an ended child unreaped, so stop can still collect its exit code. With
    // WNOHANG a child still running leaves si_pid at 0, hence the zeroed info.
    if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        return false;
    }
    return info.si_pid == 0;
}

// Gives the exit code only when the child exits by itself within graceMs; a child ended by a
// signal, SIGTERM included, gives -1, as does having no child. With graceMs 0 SIGKILL follows at
// once.
int ChildProcess::stop(int graceMs) {
    // A piped child sees its input end first, which lets it finish on its own.
    for (int* fd : {&inputFd_, &outputFd_}) {
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
    }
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
            // The descriptor becomes readable when the process ends, at once if it already has.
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
    // Reaps the child, which has either exited or been sent SIGKILL; until then its process id
    // cannot be reused, so the signals above reach the right process.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return exited && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace testsupport
