#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace platform {
class DisplayObject;
}

namespace app {

class CardGame;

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

    // The opening of the phase: both half-screen overlays go.
    virtual void removeMidScreens() = 0;
    // The VS text centred on the point at scale 3 and opacity 0 (unless already shown), and its removal.
    virtual std::shared_ptr<platform::DisplayObject> displayVsTxtPos(double x, double y) = 0;
    virtual void removeVsTxt() = 0;
    // The fighting card of a side (0 own, 1 opponent), or null; the screen takes the own card's tap away.
    virtual std::shared_ptr<CardGame> fightingCard(int side) const = 0;
    virtual void setFightingCardTap(bool on) = 0;
};

} // namespace app
