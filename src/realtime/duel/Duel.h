#pragma once

#include "realtime/duel/DiceSource.h"
#include "realtime/duel/DuelCard.h"
#include "realtime/duel/DuelEvent.h"
#include "realtime/duel/DuelRules.h"

#include <nlohmann/json.hpp>

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace realtime {

// The referee of one duel (docs/duel-rules.md), without sockets or a clock: every call takes `now`, and the
// result lists the commands to send, each built for its recipient's view. A refused command changes nothing.
//
//     Duel duel(seats, dice, false);
//     send(duel.start(now));
//     Duel::Outcome out = duel.apply("playCard", {"0"}, seat, now);   // out.refusal says why when refused
//     send(duel.advance(now));                                         // when now reaches duel.deadline()
class Duel {
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    static constexpr int kSpectator = -1;

    enum class Phase { NotStarted, AttackerChoice, DefenderChoice, Dice, Fight, Over };

    struct Seat {
        int userId = 0;
        std::string pseudo;
        std::vector<DuelCard> bench;
        std::set<int> emotes;
        // The time after an emote before the player may send another; DuelRules::kEmoteCooldown when not listed.
        std::map<int, std::chrono::milliseconds> emoteCooldowns;
        int ligue = 0;
        int liguePosition = 0;
    };

    // What one card of a bench did in the duel, for its player's card statistics. Cards are catalogue ids.
    struct CardFigures {
        std::int64_t card = 0;
        bool fought = false;
        int damage = 0; // the strength it took from the cards it fought (what they had left at most)
        int taken = 0;  // the strength it lost to them
        int round = 0;  // the round it fought in (1 on), 0 before
        std::vector<std::int64_t> victims;
        std::optional<std::int64_t> killedBy;
    };

    // One fought round: the catalogue ids of the two cards (seat 0's, seat 1's) and its winner (0, 1 or 2 a draw).
    struct Round {
        std::int64_t card0 = 0;
        std::int64_t card1 = 0;
        int winner = 2;
    };

    struct Outcome {
        std::string refusal; // empty when accepted
        std::vector<DuelEvent> events;
        bool accepted() const { return refusal.empty(); }
    };

    // `pve`: the game parameters carry the key "pve" (the client then talks to "GameLogicPve").
    // `fightPause`: the time the clients get to play a round's animations before the next round.
    // `choiceTime`: the time a player has to choose its card before the server chooses for it.
    Duel(std::array<Seat, 2> seats, DiceSource& dice, bool pve,
         std::chrono::milliseconds fightPause = DuelRules::kFightTime,
         std::chrono::milliseconds choiceTime = DuelRules::kChoiceTime);

    // Both seats are played by the computer: the game parameters carry the key "pvepve".
    void setComputerOnly() { computerOnly_ = true; }

    std::vector<DuelEvent> start(TimePoint now);
    // A player's command; `seat` is 0, 1 or kSpectator.
    Outcome apply(std::string_view command, const nlohmann::json& params, int seat, TimePoint now);
    // Runs out the timer when `now` has reached the deadline; nothing otherwise.
    std::vector<DuelEvent> advance(TimePoint now);
    // What a seat's player needs to take the duel up again on a new connection: the round's parameters, the
    // cards on the table, its dice when it still throws, and the running timer. For kSpectator, what one who
    // starts watching needs (events addressed to DuelEvent::kSpectators).
    std::vector<DuelEvent> rejoin(int seat, TimePoint now) const;
    // The seat loses at once (it left, or did not come back in time).
    std::vector<DuelEvent> forfeit(int seat, TimePoint now);
    // The seat's player came back on another connection: the seat is named by that connection's user id from now
    // on (its parameters' "userID_1", its cards' owner, its emotes' sender).
    void setUserId(int seat, int userId) { players_[seat].seat.userId = userId; }

    std::optional<TimePoint> deadline() const;
    Phase phase() const { return phase_; }
    int round() const { return round_; }
    int attacker() const { return attacker_; }
    int score(int seat) const { return players_[seat].score; }
    const Seat& seat(int index) const { return players_[index].seat; }
    bool diceDone(int seat) const { return players_[seat].diceDone; }
    const std::vector<int>& faces(int seat) const { return players_[seat].faces; }
    int throwsLeft(int seat) const;
    // The strength left to a card of a seat's bench (by its place in the whole bench).
    int force(int seat, int cardIndex) const { return players_[seat].seat.bench[cardIndex].force; }
    const DuelCard& card(int seat, int cardIndex) const { return players_[seat].seat.bench[cardIndex]; }
    // One entry per card of the seat's whole bench, in its order.
    const std::vector<CardFigures>& figures(int seat) const { return players_[seat].figures; }
    // The rounds fought so far, in play order.
    const std::vector<Round>& playedRounds() const { return playedRounds_; }
    // The card a seat plays this round (its place in the whole bench), or -1.
    int chosen(int seat) const { return players_[seat].chosen; }
    // Throws left of the round itself, the reroll stock not counted.
    int roundThrowsLeft(int seat) const;
    // The unplayed cards of a seat, in the order of its bench in the round's parameters.
    std::vector<int> benchOf(int seat) const;
    // 0 or 1 the winner, 2 a draw; only when over.
    int winner() const { return winner_; }
    // Everything that decides what happens next, for tests and the room variables.
    nlohmann::json state() const;

private:
    struct Player {
        Seat seat;
        std::vector<bool> played;
        int chosen = -1; // index into seat.bench
        std::vector<int> faces;
        int throwsUsed = 0;
        int stock = 0;
        bool diceDone = false;
        int score = 0;
        std::optional<TimePoint> lastEmote;
        int lastEmoteId = 0;
        std::vector<CardFigures> figures;
    };

    Outcome playCard(const nlohmann::json& params, int seat, TimePoint now);
    Outcome playDice(const nlohmann::json& params, int seat, bool valid, TimePoint now);
    Outcome sendEmote(const nlohmann::json& params, int seat, TimePoint now);

    void beginRound(TimePoint now, std::vector<DuelEvent>& out);
    // `byServer`: the seat's time ran out and the server plays the card for it.
    void chooseCard(int seat, int benchIndex, bool byServer, TimePoint now, std::vector<DuelEvent>& out);
    // `byServer`: the seat whose card the server has just played, or -1.
    void beginDice(int byServer, TimePoint now, std::vector<DuelEvent>& out);
    // Shows a player the card the server played for it ("displayCardFight", the card by its duel id).
    void displayChosen(int seat, std::vector<DuelEvent>& out) const;
    void rethrow(int seat, const std::vector<int>& keep, std::vector<DuelEvent>& out);
    void fight(TimePoint now, std::vector<DuelEvent>& out);
    void finish(int winner, std::vector<DuelEvent>& out);
    void timer(std::chrono::milliseconds length, int actingSeat, std::vector<DuelEvent>& out) const;
    void toAll(const std::string& command, const nlohmann::json& data, std::vector<DuelEvent>& out) const;

    // The recipient's view: `view` is 0 or 1, or kSpectator (seat 0's side without its moves).
    nlohmann::json gameParams(int view) const;
    nlohmann::json benchRecords(int seat) const;
    // The seat's whole bench as the match result shows it: each card with what it did.
    nlohmann::json resultDeck(int seat) const;
    int benchPosition(int seat, int cardIndex) const;
    int cardId(int seat, int cardIndex) const;

    std::array<Player, 2> players_;
    DiceSource& dice_;
    bool pve_;
    bool computerOnly_ = false;
    std::chrono::milliseconds fightPause_;
    std::chrono::milliseconds choiceTime_;
    Phase phase_ = Phase::NotStarted;
    int round_ = 0;
    int rounds_ = 0;
    std::vector<Round> playedRounds_;
    int attacker_ = 0;
    int winner_ = -1;
    std::optional<TimePoint> deadline_;
};

} // namespace realtime
