/*
 * Gives each callback it lists an empty body, so that a subclass can be registered with the client
 * without implementing them all. The class holds no state and calls nothing. Since each method is
 * marked override, a signature changed in the interface stops compilation here instead of leaving
 * a stray overload.
 */
#pragma once

#include "framework/multiplayer/IMultiPlayerApplication.h"

namespace framework {

// A delegate of the multiplayer client that ignores every report: its subclasses override only those they act on.
class MultiPlayerDelegate : public IMultiPlayerApplication {
public:
    void errorRaised(const std::string&) override {}
    void connectedToServer(bool) override {}
    void connectionLost() override {}
    void userLoggedIn(const std::string&, std::int32_t) override {}
    void userLoggedOut() override {}
    void roomListUpdated(const std::vector<std::string>&) override {}
    void roomListInitialized() override {}
    // The last parameter is unsigned, unlike the id before it: a subclass method taking
    // std::int32_t there without override would compile as a separate overload, and this empty
    // body would still run.
    void userJoinedRoom(const std::string&, std::int32_t, std::uint32_t) override {}
    void userLeftRoom(const std::string&, std::int32_t) override {}
    void userListUpdated(const std::string&, const nlohmann::json&) override {}
    void userEntered(const std::string&, const std::string&, std::int32_t) override {}
    void userExitted(const std::string&, const std::string&, std::int32_t) override {}
    void userVariablesUpdated(std::int32_t, const nlohmann::json&) override {}
    void adminMessageReceived(const std::string&) override {}
    void messageReceived(int, const std::string&, std::int32_t) override {}
    void pingTimeReceived(int) override {}
    void randomKeyReceived(const std::string&) override {}
    void commandReceived(std::int32_t, const std::string&, const nlohmann::json&) override {}
    void buddyListUpdated(const std::vector<std::string>&) override {}
    void buddyPermissionRequested(const std::string&, const std::string&) override {}
};

} // namespace framework
