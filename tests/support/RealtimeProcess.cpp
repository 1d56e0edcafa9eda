/*
 * Prepares a work folder with a token key file, runs the server on it and learns the port from the
 * server's first output line. The key is written on construction, so it is there before start()
 * passes its path. The folder also takes the error log that output() reads, and goes with the
 * object.
 */
#include "support/RealtimeProcess.h"

#include <fmt/format.h>

#include <fstream>
#include <stdexcept>

namespace testsupport {

RealtimeProcess::RealtimeProcess() : workDir_(ChildProcess::makeTempDir("doz-realtime")) {
    keyFile_ = workDir_ / "token.key";
    std::ofstream(keyFile_) << tokenKey_ << "\n";
}

RealtimeProcess::~RealtimeProcess() {
    // The child is stopped first, as its error log lies in the folder removed next.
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
    // port_ is set only when the line begins with the prefix; atoi gives 0 for text without
    // digits, which is refused too.
    if (line.rfind(prefix, 0) != 0 || (port_ = std::atoi(line.c_str() + prefix.size())) <= 0) {
        child_.stop(0);
        throw std::runtime_error(fmt::format("Unexpected first line from the real-time server: \"{}\"", line));
    }
}

int RealtimeProcess::stop() {
    return child_.stop(5000);
}

std::string RealtimeProcess::output() const {
    return ChildProcess::fileText(workDir_ / "stderr.log");
}

} // namespace testsupport
