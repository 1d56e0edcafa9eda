#pragma once

#include "realtime/Extension.h"
#include "realtime/duel/Duel.h"
#include "realtime/duel/SeededDice.h"

#include <asio.hpp>

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace standin {
class GameContent;
}

namespace realtime {

// Puts duels on the server: the lobby's "lobby" request forms a duel and answers "mactchLaunch", the duel
// module takes the players' moves to the referee (`Duel`) and sends each recipient its own commands, the
// computer opponent plays its seat after a pause, and the duel's timers run on the server's io_context.
//
//     auto host = std::make_shared<DuelHost>(io, options);
//     DuelHost::install(server, host);   // "DozuzeZOLobby", "GameLogicPve", "GameLogic", "MatchMaker"
class DuelHost : public Extension {
public:
    static constexpr const char* kLobbyModule = "DozuzeZOLobby";
    static constexpr const char* kPveModule = "GameLogicPve";
    static constexpr const char* kPvpModule = "GameLogic";
    static constexpr const char* kMatchMaker = "MatchMaker";

    struct Options {
        std::shared_ptr<const standin::GameContent> content;
        std::chrono::milliseconds computerDelay{1500}; // the computer's pause before each move
        std::chrono::milliseconds fightPause = DuelRules::kFightTime;
        // A player whose connection goes may bring its token back within this time; then it loses.
        std::chrono::milliseconds reconnectWindow = DuelRules::kReconnectTime;
        std::uint64_t seed = 1; // of the first duel's dice; each later duel takes the next
    };

    DuelHost(asio::io_context& io, Options options);
    ~DuelHost() override;

    static void install(Server& server, const std::shared_ptr<DuelHost>& host);

    bool handle(Server& server, const Call& call) override;
    void sessionClosed(Server& server, Session& session) override;

    std::size_t duelCount() const { return tables_.size(); }

private:
    struct Table {
        Table(asio::io_context& io, std::uint64_t seed) : dice(seed), timer(io), computerTimer(io) {}
        SeededDice dice;
        std::unique_ptr<Duel> duel;
        std::array<std::int32_t, 2> sessions{-1, -1};               // -1: the computer plays the seat
        std::array<std::int32_t, 2> rooms{-1, -1};                  // where each player's lobby request came from
        std::array<std::optional<std::int64_t>, 2> players;         // proven by the tokens; none for the computer
        std::array<std::unique_ptr<asio::steady_timer>, 2> absence; // the reconnection window
        std::string module;
        asio::steady_timer timer;
        asio::steady_timer computerTimer;
    };

    void lobby(Server& server, const Call& call);
    void move(Server& server, const Call& call);
    // Seat 1 is the computer when `opponent` is null.
    void startDuel(Server& server, Session& player, std::int64_t playerId, std::int32_t room, Session* opponent,
                   std::int64_t opponentId, std::int32_t opponentRoom);
    // Seats the session again in the duel its player left within the window; false when there is none.
    bool rejoin(Server& server, Session& session, std::int64_t playerId, std::int32_t room);
    // Sends the events, then re-arms the table's timers, or removes the table when its duel is over.
    void dispatch(Server& server, std::int64_t tableId, const std::vector<DuelEvent>& events);
    void arm(Server& server, std::int64_t tableId);
    void remove(std::int64_t tableId);

    asio::io_context& io_;
    Options options_;
    std::uint64_t nextSeed_;
    std::int64_t nextTable_ = 1;
    std::map<std::int64_t, std::unique_ptr<Table>> tables_;
    std::map<std::int32_t, std::pair<std::int64_t, int>> seats_; // session -> table, seat
    // The player waiting for an opponent in "pvp": session and room.
    struct Waiting {
        std::int32_t session;
        std::int32_t room;
        std::int64_t player;
    };
    std::optional<Waiting> waiting_;
};

} // namespace realtime
