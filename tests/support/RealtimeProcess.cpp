#include "support/RealtimeProcess.h"

#include <arpa/inet.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

namespace testsupport {

RealtimeProcess::RealtimeProcess() : workDir_(ChildProcess::makeTempDir("doz-realtime")) {
    keyFile_ = workDir_ / "token.key";
    std::ofstream(keyFile_) << tokenKey_ << "\n";
}

RealtimeProcess::~RealtimeProcess() {
    child_.stop(5000);
    std::error_code ignored;
    std::filesystem::remove_all(workDir_, ignored);
}

void RealtimeProcess::start(const std::vector<std::string>& extraArgs, int port) {
    std::vector<std::string> args = {DOZ_BINARY_DIR "/src/main/dozuzezo-realtime",
                                     "--port",
                                     std::to_string(port),
                                     "--probe-module",
                                     "--token-key-file",
                                     keyFile_.string()};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    const std::string line = child_.start(args, workDir_ / "stderr.log", 15000, "The real-time server");
    const std::string prefix = "listening on 127.0.0.1:";
    if (line.rfind(prefix, 0) != 0 || (port_ = std::atoi(line.c_str() + prefix.size())) <= 0) {
        child_.stop(0);
        throw std::runtime_error(fmt::format("Unexpected first line from the real-time server: \"{}\"", line));
    }
}

int RealtimeProcess::freePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    const bool bound = ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                       ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(s);
    return bound ? ntohs(address.sin_port) : 0;
}

int RealtimeProcess::stop() {
    return child_.stop(5000);
}

std::string RealtimeProcess::output() const {
    return ChildProcess::fileText(workDir_ / "stderr.log");
}

} // namespace testsupport
