/*
 * Talks to a child process by strict turns: one command line goes out, one answer line comes back,
 * and pending_ holds the command whose answer is still owed. A line that cannot be understood, or
 * a pipe that fails, goes through failWith(), which stops the child and throws with the end of its
 * log. An "error" answer only throws, so the child stays ready for another command.
 */
#include "support/AppPeerProcess.h"

#include <fmt/format.h>

#include <csignal>
#include <stdexcept>

namespace testsupport {
namespace {

constexpr const char* kWho = "The app peer";

// Undoes the escapes that keep a value on one line: a backslash before n gives a newline, before r
// a carriage return, before another character that character, so two backslashes give one. A
// single backslash at the very end stays as it is.
std::string unescaped(const std::string& value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
        } else {
            out += value[i];
        }
    }
    return out;
}

} // namespace

AppPeerProcess::AppPeerProcess() : workDir_(ChildProcess::makeTempDir("doz-app-peer")) {}

AppPeerProcess::~AppPeerProcess() {
    // The child is stopped before its folder goes, since its error log lies there. The error_code
    // overload keeps a failed removal from throwing out of the destructor.
    child_.stop(5000);
    std::error_code ignored;
    std::filesystem::remove_all(workDir_, ignored);
}

void AppPeerProcess::start(const std::string& gatewayRoot, const std::vector<std::string>& extra) {
    std::vector<std::string> args{DOZ_BINARY_DIR "/tests/dozuzezo-app-peer", "--gateway-root", gatewayRoot};
    args.insert(args.end(), extra.begin(), extra.end());
    const std::string line = child_.startPiped(args, workDir_ / "stderr.log", 30000, kWho);
    if (line != "ready") {
        failWith(fmt::format("its first line was \"{}\"", line));
    }
}

void AppPeerProcess::kill() {
    if (child_.pid() > 0) {
        ::kill(child_.pid(), SIGKILL);
    }
    child_.stop(0);
    pending_.clear();
}

std::string AppPeerProcess::call(const std::string& command, int timeoutMs) {
    send(command);
    return answer(timeoutMs);
}

void AppPeerProcess::send(const std::string& command) {
    if (!pending_.empty()) {
        throw std::logic_error(fmt::format("\"{}\" sent before the answer to \"{}\"", command, pending_));
    }
    try {
        child_.writeLine(command, kWho);
    } catch (const std::exception& error) {
        failWith(error.what());
    }
    pending_ = command;
}

bool AppPeerProcess::answered() const {
    return child_.hasOutput();
}

std::string AppPeerProcess::answer(int timeoutMs) {
    std::string line;
    try {
        line = child_.readLine(timeoutMs, kWho, fmt::format("answer \"{}\"", pending_));
    } catch (const std::exception& error) {
        failWith(error.what());
    }
    // Cleared before the answer is judged, so a refused command does not make the next send()
    // throw.
    const std::string command = pending_;
    pending_.clear();
    if (line == "ok") {
        return {};
    }
    if (line.rfind("ok ", 0) == 0) {
        return unescaped(line.substr(3));
    }
    if (line.rfind("error ", 0) == 0) {
        throw std::runtime_error(fmt::format("The app peer refused \"{}\": {}", command, unescaped(line.substr(6))));
    }
    failWith(fmt::format("it answered \"{}\" with \"{}\"", command, line));
}

int AppPeerProcess::stop() {
    if (child_.running() && pending_.empty()) {
        try {
            call("quit", 10000);
        } catch (const std::exception&) {
        }
    }
    pending_.clear();
    return child_.stop(5000);
}

std::string AppPeerProcess::output() const {
    return ChildProcess::fileText(workDir_ / "stderr.log");
}

void AppPeerProcess::failWith(const std::string& why) {
    pending_.clear();
    child_.stop(0);
    std::string log = output();
    // The end of the log says what the peer was doing.
    constexpr std::size_t kTail = 6000;
    // A log of 7000 bytes loses its first 1000 and begins with "...".
    if (log.size() > kTail) {
        log = "..." + log.substr(log.size() - kTail);
    }
    throw std::runtime_error(fmt::format("{} failed: {}\n--- its standard error ---\n{}", kWho, why, log));
}

} // namespace testsupport
