#pragma once

// What the real-time load drivers share: the open-file limit, writing a frame, the guest login.
#include "realtime/protocol/Wire.h"

#include <asio.hpp>
#include <nlohmann/json.hpp>

#include <sys/resource.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace realtimebench {

// As many open files as the hard limit allows, for the driver and the server it starts.
inline void raiseOpenFileLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

// Queues one message as a frame; a failed write ends the run.
inline void send(asio::ip::tcp::socket& socket, const nlohmann::json& message) {
    auto frame = std::make_shared<std::string>(realtime::wire::encode(message));
    asio::async_write(socket, asio::buffer(*frame), [frame](std::error_code ec, std::size_t) {
        if (ec) {
            throw std::runtime_error("write: " + ec.message());
        }
    });
}

// The answer to the server's welcome: a guest login into the lobby zone.
inline nlohmann::json guestLogin() {
    nlohmann::json login = realtime::wire::envelope(realtime::wire::kLogin);
    login["zone"] = "DozuzeZOLobby";
    login["name"] = "";
    login["password"] = "";
    return login;
}

} // namespace realtimebench
