#pragma once

#include "platform/core/Settings.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace nettest {

// An in-process HTTP server on a free loopback port, serving from its own threads. Handlers are set
// on `http` before the first request.
class LoopbackServer {
public:
    explicit LoopbackServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
        : server_(std::move(server)) {
        // One request per connection: a kept-alive connection would hold up stop() for seconds.
        server_->set_keep_alive_max_count(1);
        // Bound and listening from here on, so requests queue even before the accept loop starts.
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        // stop() does nothing to a server that has not started running yet.
        while (!server_->is_running()) {
            std::this_thread::yield();
        }
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;
    ~LoopbackServer() {
        server_->stop();
        thread_.join();
    }

    httplib::Server& http() { return *server_; }
    int port() const { return port_; }
    std::string url(const std::string& path, const std::string& host = "127.0.0.1",
                    const std::string& scheme = "http") const {
        return scheme + "://" + host + ":" + std::to_string(port_) + path;
    }

private:
    std::unique_ptr<httplib::Server> server_;
    int port_ = 0;
    std::thread thread_;
};

// Sets a setting for the life of a scope, then puts back what was there.
class SettingScope {
public:
    SettingScope(std::string key, nlohmann::json value) : key_(std::move(key)) {
        if (const auto* old = platform::Settings::instance().find(key_)) {
            old_ = *old;
        }
        platform::Settings::instance().set(key_, std::move(value));
    }
    SettingScope(const SettingScope&) = delete;
    SettingScope& operator=(const SettingScope&) = delete;
    ~SettingScope() {
        if (old_) {
            platform::Settings::instance().set(key_, *old_);
        } else {
            platform::Settings::instance().erase(key_);
        }
    }

private:
    std::string key_;
    std::optional<nlohmann::json> old_;
};

} // namespace nettest
