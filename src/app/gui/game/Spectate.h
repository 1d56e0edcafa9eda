#pragma once

#include "app/gui/game/MatchMaking.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace platform {
class DisplayObject;
class MovieClip;
class Timer;
} // namespace platform

namespace ondrel {
class UIGroup;
}

namespace app {

class BtnSmall;
class RdrRoom;

// The administrators' screen of live duels: it logs into the lobby zone as matchmaking does (mode "Spectate"),
// lists the duels' rooms that take spectators every 5 s, shows the chosen room's panel, and on request watches
// that duel as a duel screen at 0.6 scale inside itself. The server decides who may watch.
class Spectate : public MatchMaking {
public:
    static constexpr const char* LISTENER_GROUP = "spectate";
    static constexpr double kRoomListPeriodMs = 5000;
    static constexpr double kDuelScale = 0.6;
    static constexpr const char* TXT_VOIR = "Voir le match";
    static constexpr const char* TXT_GONE = "Cette partie n'existe plus";

    Spectate();
    ~Spectate() override;

    // A room of the list chosen: its panel shows and its variables are asked for; a duel watched goes.
    void chooseRoom(const std::string& name);
    // "Voir le match": asks the server to watch the panel's room while the client still knows it.
    void watchMatch();
    void close();

    const std::shared_ptr<RdrRoom>& rdrRoom() const { return rdrRoom_; }
    const std::shared_ptr<platform::DisplayObject>& uiGame() const { return uiGame_; }
    const std::shared_ptr<BtnSmall>& btnVoir() const { return btnVoir_; }
    // The room buttons in list order.
    std::vector<std::shared_ptr<BtnSmall>> roomButtons() const;
    const std::shared_ptr<platform::Timer>& roomListTimer() const { return roomListTimer_; }

    // IMultiPlayerApplication
    void roomListUpdated(const std::vector<std::string>& roomNames) override;
    void commandReceived(std::int32_t senderId, const std::string& command, const nlohmann::json& data) override;

protected:
    void onLaunchGame(const nlohmann::json& data) override;
    void onDestroy() override;

private:
    void build();
    void sendToMatchMaker(const char* command, const std::string& roomName);
    void removeGame();

    double screenWidth_ = 768;
    double screenHeight_ = 1024;
    std::shared_ptr<ondrel::UIGroup> contentRooms_;
    std::shared_ptr<platform::MovieClip> btnClose_;
    std::shared_ptr<RdrRoom> rdrRoom_;
    std::shared_ptr<BtnSmall> btnVoir_;
    std::shared_ptr<platform::DisplayObject> uiGame_;
    std::shared_ptr<platform::Timer> roomListTimer_;
    // The room the server was asked to let this screen watch, until its duel comes; -1: none.
    std::int32_t awaitedRoom_ = -1;
    std::shared_ptr<Spectate*> life_;
};

} // namespace app
