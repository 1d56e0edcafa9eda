#pragma once

#include "support/ChildProcess.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// Debian's redis-server as a child process of a test, on a loopback port of its own that a restart keeps, saving
// nothing (a restart starts empty, as a Redis that lost its memory):
//
//     testsupport::RedisProcess redis;
//     if (!redis.available()) GTEST_SKIP() << "redis-server is not installed (scripts/setup installs it)";
//     redis.start();                        // returns once it runs
//     server.start({"--redis", redis.address(), ...});
//     redis.integer({"ZCARD", "pvp"})       // an integer reply
class RedisProcess {
public:
    RedisProcess();
    ~RedisProcess();
    RedisProcess(const RedisProcess&) = delete;
    RedisProcess& operator=(const RedisProcess&) = delete;

    // redis-server from PATH, else /usr/bin; empty when there is none.
    static std::string serverPath();
    bool available() const { return !path_.empty(); }

    void start();
    int stop(int timeoutMs = 2000);
    int port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    // What it logged.
    std::string log() const;
    // One command on a fresh connection, when its reply is an integer; nothing otherwise or when it cannot be
    // reached.
    std::optional<long long> integer(const std::vector<std::string>& args) const;

private:
    std::string path_;
    std::filesystem::path dir_;
    int port_ = 0;
    ChildProcess child_;
};

} // namespace testsupport
