#pragma once

#include "content/PlayerToken.h"
#include "realtime/Extension.h"
#include "realtime/cluster/Directory.h"
#include "realtime/duel/Duel.h"
#include "realtime/duel/LobbyRequest.h"
#include "realtime/duel/SeededDice.h"

#include <asio.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace content {
class GameContent;
}

namespace realtime {

// Puts duels on the server: the lobby's "lobby" request forms a duel and answers "mactchLaunch", the duel
// module takes the players' moves to the referee (`Duel`) and sends each recipient its own commands, the
// computer opponent plays its seat after a pause, and the duel's timers run on the server's io_context.
//
//     auto host = std::make_shared<DuelHost>(io, options);
//     DuelHost::install(server, host);   // "DozuzeZOLobby", the three duel modules, "MatchMaker"
//
// Each duel has a room of its own in the lobby zone, controlled by its duel module, where the players (and
// administrators who watch) get its commands in order.
//
// Each loop's server has a host of its own; a duel lives on one loop (its `Duel`, timers and room), and so do its
// players' sessions. The hosts match "pvp" players and challenges on the first loop (`kMatchingLoop`), to which those
// requests take their sessions; the two matched then go to the loop that holds the fewest duels, where their duel is
// formed. A player's return goes to the loop of its seat (`Shared::seatOf`).
class DuelHost : public Extension {
public:
    static constexpr std::size_t kMatchingLoop = 0;

    // What the hosts of all loops share: the dice seeds and duel keys, and where each player's seat is.
    class Shared {
    public:
        explicit Shared(std::uint64_t seed) : nextSeed(seed) {}
        struct Seat {
            std::size_t loop = 0;
            std::int64_t table = 0;
            std::int64_t challenge = 0;
        };
        void seat(std::int64_t player, Seat seat);
        // Forgets the player's seat when it is still that one (a later duel may hold the player already).
        void unseat(std::int64_t player, std::size_t loop, std::int64_t table);
        std::optional<Seat> seatOf(std::int64_t player) const;

        std::atomic<std::uint64_t> nextSeed;
        std::atomic<std::int64_t> nextTable{1};

    private:
        mutable std::mutex mutex_;
        std::map<std::int64_t, Seat> seats_;
    };

    static constexpr const char* kLobbyModule = "DozuzeZOLobby";
    static constexpr const char* kPveModule = "GameLogicPve";
    static constexpr const char* kPvpModule = "GameLogic";
    static constexpr const char* kPvePveModule = "GameLogicPvePve";
    static constexpr const char* kMatchMaker = "MatchMaker";
    // Places for administrators who watch, in each duel's room.
    static constexpr std::size_t kSpectatorPlaces = 8;

    // Where the host tells what happens to the web services (the stand-in); the host never waits on it.
    class Reports {
    public:
        struct Result {
            std::int64_t duel = 0;
            std::string mode; // "pve", "pvp", "defi"
            std::int64_t challenge = 0;
            struct Side {
                std::optional<std::int64_t> player; // none: the computer
                int result = 2;                     // 0 won, 1 lost, 2 draw
                int score = 0;
                std::vector<Duel::CardFigures> cards; // those that fought
                std::string pseudo;
                std::vector<std::int64_t> deck; // the whole bench, catalogue ids in its order
            };
            std::array<Side, 2> sides;
            std::vector<Duel::Round> rounds; // in play order
        };
        // What the services gave a side's player for the duel, shown on its match result.
        struct Award {
            std::int64_t cash = 0;
            std::int64_t xp = 0;
            std::int64_t ptsLigue = 0;
            // The experience took the player to a new level.
            bool newLevel = false;
            // The player's rating after the duel, for a ranked one.
            std::optional<std::int64_t> newElo;
        };
        // By seat; none where the services said nothing (the computer's side, or no answer).
        using Awards = std::array<std::optional<Award>, 2>;
        virtual ~Reports() = default;
        // `done` runs once the services answered the first sending (with what they gave), or it failed.
        virtual void duelEnded(const Result& result, std::function<void(const Awards&)> done) = 0;
        // A player's session came (logged in with a proven player) or went.
        virtual void presence(std::int64_t player, bool online, std::int32_t session) = 0;
        // Who is in a challenge and where it stands, as the web services recorded it.
        struct Challenge {
            std::int64_t challenger = 0;
            std::int64_t challenged = 0;
            std::string state; // "open", "accepted", "refused", "played"
        };
        // `answer` gets the challenge, or nothing when it is unknown or the services did not answer.
        virtual void challenge(std::int64_t id, std::function<void(std::optional<Challenge>)> answer) = 0;
        // What the services hold of a player: its chosen cards and whether it is an administrator.
        struct PlayerFacts {
            std::vector<std::int64_t> cards;
            bool admin = false;
            std::optional<std::vector<int>> emotes; // owned; none: the services did not say
            // The player's league and position in it; 0: not ranked.
            int ligue = 0;
            int liguePosition = 0;
            // The player's language code; empty: not said (the content's fallback serves).
            std::string lang;
        };
        // `answer` gets them, or nothing for a player they do not know (or when they did not answer).
        virtual void player(std::int64_t id, std::function<void(std::optional<PlayerFacts>)> answer) = 0;
    };

    struct Options {
        std::shared_ptr<const content::GameContent> content;
        std::chrono::milliseconds computerDelay{1500}; // the computer's pause before each move (0: at once)
        std::chrono::milliseconds fightPause = DuelRules::kFightTime;
        // The time a player has to choose its card before the server chooses for it.
        std::chrono::milliseconds choiceTime = DuelRules::kChoiceTime;
        // A player whose connection goes may bring its token back within this time; then it loses.
        std::chrono::milliseconds reconnectWindow = DuelRules::kReconnectTime;
        // How long the first player of a challenge waits for the other.
        std::chrono::milliseconds challengeWait{60000};
        // How often the waiting side of a challenge asks whether it was refused meanwhile.
        std::chrono::milliseconds challengeRecheck{2000};
        std::uint64_t seed = 1;           // of the first duel's dice; each later duel takes the next
        std::shared_ptr<Reports> reports; // none: nothing is reported
        std::shared_ptr<Shared> shared;   // the same for the hosts of all loops; none: the host is alone
        // Where the "pvp" queue, the challenges' waiting sides, the seats and who is online are shared with the other
        // processes; none: this process alone (`cluster::LocalDirectory`).
        std::shared_ptr<cluster::Directory> directory;
    };

    DuelHost(asio::io_context& io, Options options);
    ~DuelHost() override;

    static void install(Server& server, const std::shared_ptr<DuelHost>& host);

    bool handle(Server& server, const Call& call) override;
    void sessionClosed(Server& server, Session& session) override;
    // Presence: a player proved at the login is online from then on; a logout or the connection's end ends it.
    void sessionLoggedIn(Server& server, Session& session) override;
    void sessionLoggedOut(Server& server, Session& session) override;
    // A player who leaves its duel's room leaves the duel (it forfeits); one who watches stops watching.
    void roomLeft(Server& server, Session& session, std::int32_t room) override;
    // A session that moves to another loop takes its administrator's right and its presence along.
    void sessionLeaving(Server& server, Session& session, nlohmann::json& carry) override;
    void sessionArrived(Server& server, Session& session, const nlohmann::json& carry) override;
    // A player waiting for an opponent or the services, seated or watching says nothing for minutes at a time.
    bool holds(const Session& session) const override;

    std::size_t duelCount() const { return tables_.size(); }

private:
    // One side as the lobby request proved it: the session (none: the computer), where it asked from, its seat.
    struct Entrant {
        std::int32_t session = -1;
        std::int32_t room = -1;
        std::optional<std::int64_t> player;
        Duel::Seat seat;
        std::chrono::system_clock::time_point asked{}; // when its lobby request came
    };

    struct Table {
        Table(asio::io_context& io, std::uint64_t seed) : dice(seed), timer(io), computerTimer(io) {}
        SeededDice dice;
        std::unique_ptr<Duel> duel;
        std::array<std::int32_t, 2> sessions{-1, -1};       // -1: nobody connected plays the seat
        std::array<std::optional<std::int64_t>, 2> players; // proven by the tokens; none for the computer
        // The computer plays only its own seats; a player's seat without a session waits for it to come back.
        bool computer(int seat) const { return !players[seat]; }
        std::array<std::unique_ptr<asio::steady_timer>, 2> absence; // the reconnection window
        std::vector<std::int32_t> watchers;                         // administrators' sessions
        std::int32_t room = -1;                                     // the duel's controlled room
        std::string module;
        std::string mode;
        std::int64_t challenge = 0;
        bool reporting = false; // the result is on its way to the services; "leave" waits for it
        asio::steady_timer timer;
        asio::steady_timer computerTimer;
    };

    void lobby(Server& server, const Call& call);
    // The rest of "lobby" once the player's facts are known (the token's claims, with what the services hold).
    // `league`: the player's league and position, shown on both players' banners; `lang`: the player's language,
    // which names the computer opponent it meets.
    void admit(Server& server, std::int32_t session, std::int32_t room, const LobbyRequest& request,
               const content::PlayerToken::Claims& claims, std::pair<int, int> league = {},
               const std::string& lang = {});
    // The lobby request once no other process holds the player's duel: the services' facts, then admit.
    void lobbyWithFacts(Server& server, Session& session, std::int32_t room, const LobbyRequest& request,
                        const content::PlayerToken::Claims& claims);
    bool busy(std::int32_t session) const;
    // The loop where the lobby request must be handled, when it is not this one: the loop of the player's seat, or
    // the matching loop for "pvp" and "defi".
    std::optional<std::size_t> route(Server& server, Session& session, const LobbyRequest& request,
                                     std::int64_t player) const;
    void matchMaker(Server& server, const Call& call);
    void move(Server& server, const Call& call);
    // The seat of a proven player: its deck and emotes from its token's claims, else the content's.
    std::optional<Duel::Seat> seatOf(Session& session, const content::PlayerToken::Claims& claims) const;
    // The computer opponent, named in the language of the player who meets it.
    Duel::Seat computerSeat(std::uint64_t seed, const std::string& lang) const;
    // `counted`: the loop's load counts the duel already (it was claimed for it).
    std::int64_t startDuel(Server& server, std::array<Entrant, 2> entrants, const std::string& mode,
                           std::int64_t challenge = 0, bool counted = false);
    // Two matched players: their duel is formed on the least loaded loop, to which both sessions go first.
    struct Match {
        std::array<Entrant, 2> entrants;
        std::string mode;
        std::int64_t challenge = 0;
        int awaited = 2; // sessions not yet there (arrived, or closed on the way)
    };
    void form(Server& server, std::array<Entrant, 2> entrants, const std::string& mode, std::int64_t challenge = 0);
    // A session of the match is here, or closed on its way (`session` none); the last one forms the duel.
    void arrived(Server& server, const std::shared_ptr<Match>& match, Session* session);
    // The seat's player has no connection: the seat waits for it within the reconnection window, then forfeits.
    void absent(Server& server, std::int64_t tableId, int seat);
    // Seats the session in the duel of its player: one it left within the window, or one another connection of
    // the same player holds (which then plays no more); false when there is none. `onlyChallenge`: only the duel of
    // that challenge.
    bool rejoin(Server& server, Session& session, std::int64_t playerId,
                std::optional<std::int64_t> onlyChallenge = std::nullopt);
    // The player's seat in a duel other than the challenge's forfeits: it came for the challenge instead.
    void forfeitOtherDuel(Server& server, std::int64_t playerId, std::int64_t challenge);
    void watch(Server& server, Session& session, std::int64_t tableId);
    // The session watches its duel no more; `leaveRoom`: it also leaves the duel's room (it is still connected).
    void unwatch(Server& server, Session& session, bool leaveRoom);
    // The player's seat (deck and league) as the lobby request made it waits for the other side of the challenge.
    void defi(Server& server, Session& session, std::int32_t room, std::int64_t player, Duel::Seat seat,
              std::int64_t challenge);
    // Sends the events, then re-arms the table's timers, or removes the table when its duel is over.
    void dispatch(Server& server, std::int64_t tableId, const std::vector<DuelEvent>& events);
    void deliver(Server& server, Table& table, const std::vector<DuelEvent>& events);
    // The "leave" of each seat with what the services gave its player.
    static std::vector<DuelEvent> withAwards(std::vector<DuelEvent> events, const Reports::Awards& awards);
    void send(Server& server, Table& table, std::int32_t session, const DuelEvent& event);
    void arm(Server& server, std::int64_t tableId);
    // The computer's next move at its seat, when it has one, made and sent.
    void playComputer(Server& server, std::int64_t tableId, Duel& duel, int seat);
    void remove(Server& server, std::int64_t tableId);
    std::optional<std::int64_t> tableOfRoom(Server& server, const nlohmann::json& name);
    // The "roomVars" answer: who plays the duel, its scores, round and decks.
    static nlohmann::json roomVars(const Table& table);

    asio::io_context& io_;
    Options options_;
    std::map<std::int64_t, std::unique_ptr<Table>> tables_;
    std::map<std::int32_t, std::pair<std::int64_t, int>> seats_; // session -> table, seat
    std::map<std::int64_t, std::int64_t> tableOfPlayer_;         // proven player -> its duel
    std::map<std::int32_t, std::int64_t> watching_;              // session -> table
    std::set<std::int32_t> admins_;                              // sessions whose token says administrator
    // Sessions whose lobby request waits on the web services' answer: busy, so a second request cannot put the
    // session in a second duel meanwhile.
    std::set<std::int32_t> asking_;
    // Sessions arrived for a match whose other session is still on its way: busy too.
    std::set<std::int32_t> forming_;
    std::map<std::int32_t, std::int64_t> online_; // sessions reported online -> player
    // The players waiting here for an opponent in "pvp", by session; the directory says who meets whom.
    std::map<std::int32_t, Entrant> waiters_;
    void seekOpponent(Server& server, Entrant me);
    // The player's duel or challenge is held by the process at `address`: its client goes there.
    static void sendElsewhere(Server& server, Session& session, std::int32_t room, const std::string& address);
    void stopWaiting(std::int32_t session);
    // The first player of each challenge, waiting for the other.
    struct Challenger {
        Entrant entrant;
        std::int64_t opponent = 0;
        std::unique_ptr<asio::steady_timer> timeout;
        std::unique_ptr<asio::steady_timer> recheck;
    };
    void awaitChallenger(Server& server, std::int64_t challenge, std::int64_t opponent, Entrant me);
    void recheckChallenge(Server& server, std::int64_t challenge);
    void cancelChallenge(Server& server, std::int64_t challenge);
    std::map<std::int64_t, Challenger> challenges_;
};

} // namespace realtime
