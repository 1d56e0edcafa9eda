/*
 * Finds a redis-server binary, runs it on a loopback port with a temporary folder, and asks it for
 * integers over a plain socket. The folder and port are chosen once, on construction, so a start()
 * after a stop() uses the same ones.
 */
#include "support/RedisProcess.h"

#include <asio.hpp>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <system_error>

namespace testsupport {

RedisProcess::RedisProcess() : path_(serverPath()) {
    if (available()) {
        dir_ = ChildProcess::makeTempDir("doz-redis");
        port_ = ChildProcess::freeLoopbackPort();
    }
}

RedisProcess::~RedisProcess() {
    stop();
    // dir_ is still empty when the constructor found no server to run.
    if (!dir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
}

std::string RedisProcess::serverPath() {
    std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    path += ":/usr/bin";
    std::size_t start = 0;
    while (start <= path.size()) {
        // The last entry has no ':' behind it, so the end of the string closes it. For ":/usr/bin"
        // the empty first entry is skipped, the second spans 1 to 9, and start becomes 10, which
        // ends the loop.
        const auto end = std::min(path.find(':', start), path.size());
        const std::filesystem::path candidate = std::filesystem::path(path.substr(start, end - start)) / "redis-server";
        if (end > start && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
        start = end + 1;
    }
    return {};
}

// The shell takes path_ as $0 and the rest as "$@". Because of exec the server keeps the shell's
// process id, so stop() signals the server itself.
void RedisProcess::start() {
    // Its log goes to a file; the line the child process waits for is the shell's.
    child_.start({"/bin/sh", "-c", "echo starting; exec \"$0\" \"$@\"", path_, "--port", std::to_string(port_),
                  "--bind", "127.0.0.1", "--save", "", "--appendonly", "no", "--dir", dir_.string(), "--logfile",
                  (dir_ / "redis.log").string()},
                 dir_ / "redis.err", 15000, "redis-server");
}

int RedisProcess::stop(int timeoutMs) {
    return child_.stop(timeoutMs);
}

std::string RedisProcess::log() const {
    return ChildProcess::fileText(dir_ / "redis.log");
}

std::optional<long long> RedisProcess::integer(const std::vector<std::string>& args) const {
    // A command is an array of strings with byte lengths: {"GET", "n"} becomes
    // "*2\r\n$3\r\nGET\r\n$1\r\nn\r\n".
    std::string request = "*" + std::to_string(args.size()) + "\r\n";
    for (const auto& arg : args) {
        request += "$" + std::to_string(arg.size()) + "\r\n" + arg + "\r\n";
    }
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    asio::error_code ec;
    socket.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port_)),
                   ec);
    if (!ec) {
        asio::write(socket, asio::buffer(request), ec);
    }
    std::string reply;
    std::array<char, 256> buffer{};
    // A reply may come in pieces, so reading goes on until its line end or an error.
    while (!ec && reply.find("\r\n") == std::string::npos) {
        reply.append(buffer.data(), socket.read_some(asio::buffer(buffer), ec));
    }
    // Only an integer reply counts: ":12\r\n" gives 12, while an error ("-...") or a string
    // ("$...") gives nothing.
    if (reply.size() < 3 || reply[0] != ':' || reply.find("\r\n") == std::string::npos) {
        return std::nullopt;
    }
    try {
        return std::stoll(reply.substr(1, reply.find("\r\n") - 1));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace testsupport
