#pragma once

#include <memory>

namespace app {

class IGameHandOverHost;

// The three ways out of the match result that the duel screen gives it: close, the chest, and fighting again (after
// the player has answered the friends' pending challenges).
class GameHandOver : public std::enable_shared_from_this<GameHandOver> {
public:
    explicit GameHandOver(IGameHandOverHost& host) : host_(&host) {}

    void close();
    void chest();
    // One pending challenge: accept (no new match) or decline, then go on; several: see them or decline them all.
    // Going on closes the popup and asks "Game_check"; a successful answer opens matchmaking "pve" at its "time".
    void replay();

private:
    void goOn();

    IGameHandOverHost* host_;
};

} // namespace app
