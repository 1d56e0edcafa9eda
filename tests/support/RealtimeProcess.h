#pragma once

#include "support/ChildProcess.h"

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// Runs the built dozuzezo-realtime as a child process of a test, on a free loopback port, with the test module
// "Probe" and a token key of its own:
//
//     testsupport::RealtimeProcess server;
//     server.start();                              // returns once it listens
//     client.explicitConnect("127.0.0.1", server.port());
//     server.tokenKey()                            // sign player tokens with content::PlayerToken::issue
//
// The destructor stops it.
class RealtimeProcess {
public:
    RealtimeProcess();
    ~RealtimeProcess();
    RealtimeProcess(const RealtimeProcess&) = delete;
    RealtimeProcess& operator=(const RealtimeProcess&) = delete;

    // On `port`, or on a free one with 0.
    void start(const std::vector<std::string>& extraArgs = {}, int port = 0);
    int stop();
    bool running() const { return child_.running(); }
    int port() const { return port_; }
    pid_t pid() const { return child_.pid(); }
    const std::string& tokenKey() const { return tokenKey_; }
    const std::filesystem::path& keyFile() const { return keyFile_; }
    // What the server wrote to its standard error.
    std::string output() const;

private:
    std::filesystem::path workDir_;
    std::filesystem::path keyFile_;
    std::string tokenKey_ = "key-of-the-real-time-tests";
    ChildProcess child_;
    int port_ = 0;
};

} // namespace testsupport
