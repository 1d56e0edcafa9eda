#pragma once

#include "support/ChildProcess.h"

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// A second whole app for a test: the built dozuzezo-app-peer run as a child process against a stand-in, driven by
// the lines of AppPeerCommand, each answered within a limit of real time:
//
//     testsupport::AppPeerProcess bob;
//     bob.start(standin().baseUrl());
//     bob.call("login " + device);
//     bob.call("wait welcome 300");
//     const std::string pseudo = bob.call("text amis/txt_pseudo_ami");   // what follows "ok "
//     bob.send("run gameinterface 30000");                               // while this process turns its own loop
//     runtime->loop().runUntil([&] { return bob.answered(); }, 30000);
//     bob.answer();
//
// An answer "error ..." throws std::runtime_error with the peer's reason; a peer that does not answer in time is
// stopped and throws with what it wrote to its standard error, so a hung peer fails the test instead of hanging it.
// The destructor stops it.
class AppPeerProcess {
public:
    AppPeerProcess();
    ~AppPeerProcess();
    AppPeerProcess(const AppPeerProcess&) = delete;
    AppPeerProcess& operator=(const AppPeerProcess&) = delete;

    // Extra arguments of dozuzezo-app-peer ("--storage", "--device-profile") follow the gateway's root.
    void start(const std::string& gatewayRoot, const std::vector<std::string>& extra = {});
    // Sends the command and gives its answer's value.
    std::string call(const std::string& command, int timeoutMs = 60000);
    // Sends the command without waiting; answer() then gives its answer.
    void send(const std::string& command);
    // Whether the answer of the command sent has begun to come.
    bool answered() const;
    std::string answer(int timeoutMs = 60000);
    // "quit", then the exit status (-1 when it had to be killed).
    int stop();
    // SIGKILL at once, as a device ends a program: nothing of the app runs after it.
    void kill();
    // What the peer wrote to its standard error.
    std::string output() const;

private:
    [[noreturn]] void failWith(const std::string& why);

    std::filesystem::path workDir_;
    ChildProcess child_;
    std::string pending_;
};

} // namespace testsupport
