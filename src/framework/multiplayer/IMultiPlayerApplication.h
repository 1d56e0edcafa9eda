#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace framework {

// What the multiplayer client reports, to each of its delegates in list order.
class IMultiPlayerApplication {
public:
    virtual ~IMultiPlayerApplication() = default;

    virtual void errorRaised(const std::string& message) = 0;
    virtual void connectedToServer(bool ok) = 0;
    virtual void connectionLost() = 0;
    virtual void userLoggedIn(const std::string& userName, std::int32_t userId) = 0;
    virtual void userLoggedOut() = 0;
    virtual void roomListUpdated(const std::vector<std::string>& roomNames) = 0;
    virtual void roomListInitialized() = 0;
    virtual void userJoinedRoom(const std::string& roomName, std::int32_t roomId, std::uint32_t userCount) = 0;
    virtual void userLeftRoom(const std::string& roomName, std::int32_t roomId) = 0;
    // users: a list of {"name", "id"}.
    virtual void userListUpdated(const std::string& roomName, const nlohmann::json& users) = 0;
    virtual void userEntered(const std::string& roomName, const std::string& userName, std::int32_t userId) = 0;
    virtual void userExitted(const std::string& roomName, const std::string& userName, std::int32_t userId) = 0;
    // vars: a record of variable name -> value.
    virtual void userVariablesUpdated(std::int32_t userId, const nlohmann::json& vars) = 0;
    virtual void adminMessageReceived(const std::string& text) = 0;
    virtual void messageReceived(int level, const std::string& text, std::int32_t senderId) = 0;
    virtual void pingTimeReceived(int ms) = 0;
    virtual void randomKeyReceived(const std::string& key) = 0;
    // data: a list ("str") or a record ("json").
    virtual void commandReceived(std::int32_t senderId, const std::string& command, const nlohmann::json& data) = 0;
    virtual void buddyListUpdated(const std::vector<std::string>& buddyNames) = 0;
    virtual void buddyPermissionRequested(const std::string& sender, const std::string& message) = 0;
};

} // namespace framework
