#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// A server program run as a child of the test: its standard output on a pipe (the first line says where it
// listens), its standard error appended to a file. The child is killed when the thread that started it ends,
// so a crashed test leaves no server behind. The destructor stops it.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts args[0] with the arguments and gives the first line it writes to its standard output, waiting
    // at most timeoutMs; throws std::runtime_error (naming `who`) when it does not come.
    std::string start(const std::vector<std::string>& args, const std::filesystem::path& errorLog, int timeoutMs,
                      const std::string& who);
    // The same, with the child's standard input and output kept as pipes for a line protocol (writeLine, readLine);
    // stop() closes them.
    std::string startPiped(const std::vector<std::string>& args, const std::filesystem::path& errorLog, int timeoutMs,
                           const std::string& who);
    void writeLine(const std::string& line, const std::string& who);
    // The next line of a piped child's output, waiting at most timeoutMs; throws naming `who` and what was awaited.
    std::string readLine(int timeoutMs, const std::string& who, const std::string& awaited);
    // Whether the piped child's output has something to read now.
    bool hasOutput() const;
    bool running() const;
    // SIGTERM, SIGKILL after graceMs; the exit status, -1 when it had to be killed or was not running.
    int stop(int graceMs);
    pid_t pid() const { return pid_; }

    // A new temporary folder named after the prefix.
    static std::filesystem::path makeTempDir(const std::string& prefix);
    // A loopback port that was free a moment ago, for servers that must know each other's port before either runs.
    static int freeLoopbackPort();
    // The whole content of a file (a child's error log); empty when it cannot be read.
    static std::string fileText(const std::filesystem::path& file);

private:
    std::string launch(const std::vector<std::string>& args, const std::filesystem::path& errorLog, int timeoutMs,
                       const std::string& who, bool piped);

    pid_t pid_ = -1;
    int inputFd_ = -1;
    int outputFd_ = -1;
};

} // namespace testsupport
