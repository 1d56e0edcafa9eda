#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace app {

// What the dice phase asks of the duel screen: the game module's commands, the background, the waiting text
// and the turn timer's grey look.
class IGameDiceHost {
public:
    virtual ~IGameDiceHost() = default;

    // A command to the duel's game module, in string format, in the active room.
    virtual void sendGameCommand(const std::string& command, const nlohmann::json& params) = 0;
    // The application background's frame ("fond_des").
    virtual void changeFond(const std::string& frame) = 0;
    // The waiting text ("_COMBAT_ATTENTE_ADV") with its top at `top` on the screen.
    virtual void showWaitingText(double top) = 0;
    // The turn timer bar turns grey.
    virtual void setTimerGray() = 0;
};

} // namespace app
