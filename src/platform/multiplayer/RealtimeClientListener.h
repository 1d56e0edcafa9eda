#pragma once

#include "platform/multiplayer/RealtimeRoom.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace platform {

// The reports of the real-time client library, on the loop thread. Each has an empty default.
class RealtimeClientListener {
public:
    virtual ~RealtimeClientListener() = default;

    // The first answer of the server came (ok), or connecting failed or timed out.
    virtual void onConnection(bool /*ok*/, const std::string& /*error*/) {}
    // A connection that was up is gone (also after disconnect()).
    virtual void onConnectionLost() {}
    // The plain login result of zones without custom login.
    virtual void onLogin(bool /*ok*/, const std::string& /*name*/, std::int32_t /*id*/, const std::string& /*zone*/,
                         const std::string& /*error*/) {}
    virtual void onLogout() {}
    virtual void onRoomList() {}
    virtual void onRoomAdded(const RealtimeRoom& /*room*/) {}
    virtual void onJoinRoom(const RealtimeRoom& /*room*/) {}
    virtual void onRoomLeft(std::int32_t /*roomId*/) {}
    virtual void onUserEnterRoom(std::int32_t /*roomId*/, const RealtimeUser& /*user*/) {}
    virtual void onUserLeaveRoom(std::int32_t /*roomId*/, std::int32_t /*userId*/, const std::string& /*name*/) {}
    // format "str" (data a list) or "json" (data a record).
    virtual void onExtensionResponse(const std::string& /*format*/, const nlohmann::json& /*data*/) {}
    // level 1 private, 2 public, 4 moderator.
    virtual void onMessage(int /*level*/, const std::string& /*text*/, std::int32_t /*senderId*/) {}
    virtual void onAdminMessage(const std::string& /*text*/) {}
    virtual void onRandomKey(const std::string& /*key*/) {}
    virtual void onRoundTrip(double /*elapsedMs*/) {}
    // The address file was not loaded, a join was refused, the server refused a request or sent a bad frame.
    virtual void onError(const std::string& /*message*/, const std::string& /*error*/) {}
    virtual void onDebugMessage(const std::string& /*text*/) {}
};

} // namespace platform
