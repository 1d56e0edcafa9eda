#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace framework {

// What the app's common answer processing asks of the analytics facade: who the player is, and the events that the
// server wants reported. The facade does nothing until it is set up (and never on the simulator).
class IAnalytic {
public:
    virtual ~IAnalytic() = default;

    // A record of facts about the player (the server's "userInfos", or {jid: the player id}).
    virtual void setUserInfo(const nlohmann::json& infos) = 0;
    // One event with its properties record (null for none).
    virtual void logEvent(const std::string& eventName, const nlohmann::json& properties) = 0;
};

} // namespace framework
