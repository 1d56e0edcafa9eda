#pragma once

#include <string>

namespace app {

// The names the app and the real-time server share: zones, extension modules, requests, server commands
// and play modes. The zones are empty until the product sets them at start-up.
class SmartfoxDef final {
public:
    SmartfoxDef() = delete;

    // The lobby zone, also the module name of the lobby request.
    static std::string ZONE_LOBBY;
    static std::string ZONE_GAME;

    // Extension modules (besides the lobby zone's) and the rooms their requests target.
    static constexpr const char* MOD_NAME_MATCHMAKER = "MatchMaker";
    static constexpr const char* MOD_NAME_GAME = "GameLogic";
    static constexpr const char* MOD_NAME_GAME_PVE = "GameLogicPve";
    static constexpr const char* MOD_NAME_GAME_PVE_PVE = "GameLogicPvePve";
    static constexpr const char* ROOM_LOBBY = "lobby";
    static constexpr const char* ROOM_MATCHMAKING = "MatchMaking";

    // Requests, client to server.
    static constexpr const char* RQ_LOBBY_NEW_LOGIN = "lobby";
    static constexpr const char* RQ_ANNULER = "annulerPartie";
    static constexpr const char* RQ_ROOM_VARS = "getRoomVars";
    static constexpr const char* RQ_SPECTATE = "spectatePartie";
    static constexpr const char* RQ_PLAY_CARD = "playCard";
    static constexpr const char* RQ_PLAY_DICE = "playDice";
    static constexpr const char* RQ_VALID_DICE = "validDice";
    static constexpr const char* RQ_SEND_EMOTE = "sendEmote";
    static constexpr const char* RQ_PVE = "PVE";
    static constexpr const char* RQ_WAIT_PVP = "waitPVP";
    static constexpr const char* RQ_NEXT_ROUND = "nextRound";

    // Commands, server to client.
    static constexpr const char* RP_WAIT_PLAYER = "waitPlayer";
    static constexpr const char* RP_MATCH_LAUNCH = "mactchLaunch";
    static constexpr const char* RP_ANNULATION_OK = "annulationOK";
    static constexpr const char* RP_NO_DEFY = "noDefy";
    // The reason of an "annulationOK" that sends the client to another process of the server: ["moved", address].
    static constexpr const char* RP_MOVED = "moved";
    static constexpr const char* RP_ROOM_VARS = "roomVars";
    static constexpr const char* RP_CHOICE_CARD = "choiceCard";
    static constexpr const char* RP_CHOICE_CARD_DEF = "choiceCardDef";
    static constexpr const char* RP_DICE_RESULT = "diceResult";
    static constexpr const char* RP_START_ROUND = "startRound";
    static constexpr const char* RP_END_ROUND = "endRound";
    static constexpr const char* RP_START_TIMER = "startTimer";
    static constexpr const char* RP_END_TIMER = "endTimer";
    static constexpr const char* RP_LEAVE = "leave";
    static constexpr const char* RP_DISPLAY_CARD_FIGHT = "displayCardFight";
    static constexpr const char* RP_RECEIVE_EMOTE = "receiveEmote";
    static constexpr const char* RP_MATCH_MAKING = "mactchMaking";
    static constexpr const char* RP_NO_REASON = "noReason";
    static constexpr const char* RP_PLAY_ANIM = "playAnim";

    // Play modes, the second element of the lobby request ("pve" and "pvp" have no name).
    static constexpr const char* MODE_DEFI = "defi";
    static constexpr const char* MODE_PVEPVE = "PvePve";
    static constexpr const char* MODE_SPECTATE = "Spectate";
};

} // namespace app
