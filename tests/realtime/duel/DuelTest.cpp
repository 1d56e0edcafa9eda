/*
 * Drives a single duel in memory, with no server or connection, and checks the events it returns
 * to each seat and to the spectators. A duel is started, then takes moves through apply and lets
 * deadlines pass through advance; both return the events to send, and the state stays readable
 * between calls. Time is only the value a test passes in, so a test jumps to a deadline instead of
 * sleeping. Dice come from a queue the test fills before the move that throws them, or from a
 * seeded generator. A round runs attacker's card, defender's card, dice, fight, and the next round
 * starts only when advance is called after the fight time.
 */
#include "realtime/duel/Duel.h"
#include "DuelCards.h"
#include "realtime/duel/DuelRules.h"
#include "realtime/duel/SeededDice.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using dueltest::card;
using dueltest::ScriptedDice;
using nlohmann::json;
using realtime::Duel;
using realtime::DuelCard;
using realtime::DuelEvent;
using realtime::DuelRules;
using namespace std::chrono_literals;

// An empty bench argument means the default of five cards of strength 20, so a bench without cards
// cannot be asked for here. Tests rely on the fixed values: user ids 10 and 11 for seats 0 and 1,
// and emotes 1 and 2 owned, which makes emote 7 one that is not owned. Passing one card per seat
// gives a duel of a single round.
std::array<Duel::Seat, 2> seats(std::vector<DuelCard> bench0 = {}, std::vector<DuelCard> bench1 = {}) {
    std::array<Duel::Seat, 2> s;
    for (int i = 0; i < 2; ++i) {
        s[i].userId = 10 + i;
        s[i].pseudo = i == 0 ? "alpha" : "beta";
        s[i].emotes = {1, 2};
        for (int c = 0; c < 5; ++c) {
            s[i].bench.push_back(card(100 * (i + 1) + c, 20));
        }
    }
    if (!bench0.empty()) {
        s[0].bench = std::move(bench0);
    }
    if (!bench1.empty()) {
        s[1].bench = std::move(bench1);
    }
    return s;
}

// Returns the first match, or null when that recipient got no such command. The pointer refers
// into the vector passed in, so callers keep the events in a variable for as long as they read the
// result.
const DuelEvent* find(const std::vector<DuelEvent>& events, int to, const std::string& command) {
    for (const auto& e : events) {
        if (e.to == to && e.command == command) {
            return &e;
        }
    }
    return nullptr;
}

// A duel of two default seats with its dice and its clock. Tests move now forward themselves; play
// passes it on with each move.
struct Fixture {
    // Declared before the duel because members are initialised in this order and the duel goes on
    // drawing from these dice after its construction.
    ScriptedDice dice;
    Duel duel{seats(), dice, true};
    Duel::TimePoint now{};

    Duel::Outcome play(int seat, const std::string& command, json params) {
        return duel.apply(command, params, seat, now);
    }
    // Leads from the attacker's choice to the dice phase. The attacker is asked for at each step
    // because the attack changes sides between rounds. Index 0 works in later rounds too: a played
    // card leaves the bench and the rest move up.
    void bothCards() {
        ASSERT_TRUE(play(duel.attacker(), "playCard", {"0"}).accepted());
        ASSERT_TRUE(play(1 - duel.attacker(), "playCard", {"0"}).accepted());
    }
};

// One flag per die: 1 keeps it, 0 throws it again. Keeping all five is what validDice requires,
// and playDice refuses it because nothing would be thrown.
const json kAllKept = {1, 1, 1, 1, 1};
const json kNoneKept = {0, 0, 0, 0, 0};

// For each case the duel must give the exact refusal code, send no event and leave its state as it
// was; a legal move afterwards shows that play can go on.
TEST(Duel, RefusesEveryIllegalMoveAndGoesOnUnharmed) {
    struct Case {
        const char* name;
        std::function<void(Fixture&)> setUp; // brings the duel to the phase of the case
        int seat;
        const char* command;
        json params;
        const char* refusal;
        std::function<void(Fixture&)> legal; // a legal move that must still work
    };
    const auto none = [](Fixture&) {};
    const auto inDice = [](Fixture& f) { f.bothCards(); };
    const auto attackerPlays = [](Fixture& f) { ASSERT_TRUE(f.play(0, "playCard", {"0"}).accepted()); };
    const auto defenderPlays = [](Fixture& f) { ASSERT_TRUE(f.play(1, "playCard", {"0"}).accepted()); };
    const auto throwsAgain = [](Fixture& f) { ASSERT_TRUE(f.play(0, "playDice", kNoneKept).accepted()); };
    const auto emoteLater = [](Fixture& f) {
        f.now += DuelRules::kEmoteCooldown;
        ASSERT_TRUE(f.play(0, "sendEmote", {"1"}).accepted());
    };
    // Ends round 1 with both cards of index 0 played. Four cards are then left on each bench, so
    // index 4, legal in round 1, is refused and 3 is the last one. Seat 1 attacks in round 2,
    // which is why the case that uses this plays from seat 1.
    const auto nextRound = [](Fixture& f) {
        f.bothCards();
        ASSERT_TRUE(f.play(0, "validDice", kAllKept).accepted());
        ASSERT_TRUE(f.play(1, "validDice", kAllKept).accepted());
        f.now += DuelRules::kFightTime;
        f.duel.advance(f.now);
        ASSERT_EQ(f.duel.round(), 2);
    };
    const std::vector<Case> cases = {
        {"spectator card", none, Duel::kSpectator, "playCard", {"0"}, "spectator", attackerPlays},
        {"spectator emote", none, Duel::kSpectator, "sendEmote", {"1"}, "spectator", emoteLater},
        {"stranger seat", none, 2, "playCard", {"0"}, "notInDuel", attackerPlays},
        {"defender first", none, 1, "playCard", {"0"}, "notYourTurn", attackerPlays},
        {"attacker twice", attackerPlays, 0, "playCard", {"1"}, "notYourTurn", defenderPlays},
        {"bench index past the end", none, 0, "playCard", {"5"}, "noSuchCard", attackerPlays},
        {"negative index", none, 0, "playCard", {"-1"}, "noSuchCard", attackerPlays},
        {"index not a number", none, 0, "playCard", {"1x"}, "noSuchCard", attackerPlays},
        {"index a fraction", none, 0, "playCard", {1.5}, "noSuchCard", attackerPlays},
        {"no index", none, 0, "playCard", json::array(), "badParams", attackerPlays},
        {"params not a list", none, 0, "playCard", json::object(), "badParams", attackerPlays},
        {"card played in an earlier round",
         nextRound,
         1,
         "playCard",
         {"4"},
         "noSuchCard",
         [](Fixture& f) { ASSERT_TRUE(f.play(1, "playCard", {"3"}).accepted()); }},
        {"dice before the cards", none, 0, "playDice", kNoneKept, "wrongPhase", attackerPlays},
        {"card in the dice phase", inDice, 0, "playCard", {"1"}, "wrongPhase", throwsAgain},
        {"too few flags", inDice, 0, "playDice", {0, 0, 0, 0}, "badDice", throwsAgain},
        {"flag not 0 or 1", inDice, 0, "playDice", {0, 0, 0, 0, 2}, "badDice", throwsAgain},
        {"throw keeping every die", inDice, 0, "playDice", kAllKept, "badDice", throwsAgain},
        {"validate with a die thrown", inDice, 0, "validDice", {1, 1, 0, 1, 1}, "badDice", throwsAgain},
        {"dice after validating",
         [](Fixture& f) {
             // Only seat 0 validates, so the dice phase stays open: seat 0 may throw no more,
             // while seat 1 still can.
             f.bothCards();
             ASSERT_TRUE(f.play(0, "validDice", kAllKept).accepted());
         },
         0, "playDice", kNoneKept, "diceFinal",
         [](Fixture& f) { ASSERT_TRUE(f.play(1, "playDice", kNoneKept).accepted()); }},
        {"emote not owned", none, 0, "sendEmote", {"7"}, "emoteNotOwned", emoteLater},
        {"emote in its cool-down",
         [](Fixture& f) {
             ASSERT_TRUE(f.play(0, "sendEmote", {"1"}).accepted());
             // One millisecond short of the cool-down is refused; the legal move adds that
             // millisecond and is accepted, so the wait ends exactly at the limit.
             f.now += DuelRules::kEmoteCooldown - 1ms;
         },
         0,
         "sendEmote",
         {"2"},
         "emoteCooldown",
         [](Fixture& f) {
             f.now += 1ms;
             ASSERT_TRUE(f.play(0, "sendEmote", {"2"}).accepted());
         }},
        {"unknown command", none, 0, "cheat", json::array(), "unknownCommand", attackerPlays},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.duel.start(f.now);
        c.setUp(f);
        // Taken after the set-up and before the refused move, so the comparison covers that move
        // alone.
        const json before = f.duel.state();
        const auto out = f.play(c.seat, c.command, c.params);
        EXPECT_EQ(out.refusal, c.refusal);
        EXPECT_TRUE(out.events.empty());
        EXPECT_EQ(f.duel.state(), before);
        c.legal(f);
    }
}

// After an emote the player waits that emote's cool-down, whatever the next one's.
TEST(Duel, TheLastEmotesCoolDownHoldsTheNext) {
    // The wait is set by the emote already sent, not by the one asked for. With 8 s for emote 1
    // and 2 s for emote 2, sending 2 three seconds after 1 is refused, since 3 < 8, while 1 three
    // seconds after 2 is accepted, since 3 >= 2.
    struct Case {
        int first, second;
        std::chrono::milliseconds after;
        bool accepted;
    };
    const Case cases[] = {
        {1, 2, 3s, false}, // 8 s after the long one: a short one waits too
        {1, 2, 8s, true},
        {2, 1, 3s, true}, // 2 s after the short one: the long one may go
        {2, 1, 1s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second) + " after " +
                     std::to_string(c.after.count()) + " ms");
        auto s = seats();
        s[0].emoteCooldowns = {{1, 8s}, {2, 2s}};
        ScriptedDice dice;
        Duel duel{s, dice, true};
        Duel::TimePoint now{};
        duel.start(now);
        ASSERT_TRUE(duel.apply("sendEmote", {c.first}, 0, now).accepted());
        now += c.after;
        const auto out = duel.apply("sendEmote", {c.second}, 0, now);
        EXPECT_EQ(out.accepted(), c.accepted) << out.refusal;
    }
}

// Giving up ends the duel at once for the other seat. In leave_result 0 means won and 1 lost, from
// the recipient's own side. A second forfeit returns no events, so the result is sent only once.
TEST(Duel, RefusesEverythingOnceOver) {
    Fixture f;
    f.duel.start(f.now);
    const auto out = f.duel.forfeit(0, f.now);
    ASSERT_EQ(f.duel.phase(), Duel::Phase::Over);
    EXPECT_EQ(f.duel.winner(), 1);
    EXPECT_EQ(find(out, 0, "leave")->data["leave_result"], 1);
    EXPECT_EQ(find(out, 1, "leave")->data["leave_result"], 0);
    // The spectators see the result from the first seat's side, with no won or lost of their own.
    const json& watched = find(out, DuelEvent::kSpectators, "leave")->data;
    EXPECT_FALSE(watched.contains("leave_result"));
    EXPECT_EQ(watched["anim_list"][0][0]["value"], 1);
    EXPECT_EQ(f.play(1, "playCard", {"0"}).refusal, "duelOver");
    EXPECT_TRUE(f.duel.forfeit(1, f.now).empty());
}

// The same moment is told differently to each recipient: "user" fields describe the recipient and
// "opp" fields its opponent, so the two seats get them swapped. Spectators see seat 0's side
// without throws or dice faces.
TEST(Duel, EachRecipientGetsItsOwnSideAndTheSpectatorNoMoves) {
    Fixture f;
    const auto events = f.duel.start(f.now);
    const json& u0 = find(events, 0, "mactchLaunch")->data;
    const json& u1 = find(events, 1, "mactchLaunch")->data;
    const json& spectator = find(events, DuelEvent::kSpectators, "mactchLaunch")->data;
    EXPECT_EQ(u0["user_pseudo"], "alpha");
    EXPECT_EQ(u0["opp_pseudo"], "beta");
    EXPECT_EQ(u1["user_pseudo"], "beta");
    EXPECT_EQ(u0["user_mode_fight"], 0);
    EXPECT_EQ(u1["user_mode_fight"], 1);
    EXPECT_EQ(u1["user_bench"][0]["user_id"], 11);
    EXPECT_EQ(u1["opp_bench"][0]["user_id"], 10);
    // The client's card widget draws a card by its catalogue id and knows its owner by these names.
    for (const json& card : u1["user_bench"]) {
        EXPECT_EQ(card["id_listing"], card["id_collection"]);
        EXPECT_EQ(card["ownerID"], 11);
    }
    EXPECT_TRUE(u0.contains("pve"));
    EXPECT_EQ(spectator["user_mode_fight"], 0) << "the first seat attacks first";
    EXPECT_FALSE(spectator.contains("stack_try"));
    // The first number is the seconds left. The second is 0 for the seat whose turn it is and 1
    // for whoever waits, spectators included.
    EXPECT_EQ(find(events, 0, "startTimer")->data, json::array({20, 0}));
    EXPECT_EQ(find(events, 1, "startTimer")->data, json::array({20, 1}));
    EXPECT_EQ(find(events, DuelEvent::kSpectators, "startTimer")->data, json::array({20, 1}));

    // The dice are thrown when the second card is played, and here seat 0 draws its five before
    // seat 1: the 3s go to seat 0, the 4s to seat 1.
    f.dice.push({3, 3, 3, 3, 3, 4, 4, 4, 4, 4});
    ASSERT_TRUE(f.play(0, "playCard", {"2"}).accepted());
    const auto dice = f.play(1, "playCard", {"1"}).events;
    const json& own = find(dice, 0, "choiceCard")->data;
    EXPECT_EQ(own["user_card_active"], 2);
    EXPECT_EQ(own["opp_card_active"], 1);
    EXPECT_EQ(own["dice_result"], json::array({3, 3, 3, 3, 3}));
    EXPECT_EQ(find(dice, 1, "choiceCard")->data["dice_result"], json::array({4, 4, 4, 4, 4}));
    EXPECT_FALSE(find(dice, DuelEvent::kSpectators, "choiceCard")->data.contains("dice_result"));
    EXPECT_EQ(find(dice, DuelEvent::kSpectators, "startTimer")->data, json::array({30, 1}));
}

// A seat starts with four throws: two for the round and two in its stock. nb_retry counts both
// together and stack_try the stock alone. Over four throws nb_retry falls to 0, and the stock is
// touched only from the third one on.
TEST(Duel, ThrowsAreCountedAndTheStockTakesOverAcrossRounds) {
    Fixture f;
    f.duel.start(f.now);
    f.bothCards();
    f.dice.push({1, 2});
    // Dice 2 and 4 are thrown and take the pushed 1 and 2. The kept dice come back as -1, so only
    // new faces are told.
    auto out = f.play(0, "playDice", {1, 1, 0, 1, 0}).events;
    EXPECT_EQ(find(out, 0, "diceResult")->data,
              json({{"nb_retry", 3}, {"stack_try", 2}, {"dice_result", {-1, -1, 1, -1, 2}}}));
    EXPECT_EQ(f.duel.faces(0)[2], 1);
    EXPECT_EQ(f.play(0, "playDice", kNoneKept).events[0].data["nb_retry"], 2);
    // The round's throws are spent; the stock pays for the rest.
    EXPECT_EQ(f.play(0, "playDice", kNoneKept).events[0].data["stack_try"], 1);
    out = f.play(0, "playDice", kNoneKept).events;
    EXPECT_EQ(find(out, 0, "diceResult")->data["nb_retry"], 0);
    // Spending the last throw makes the dice final without a validDice, so seat 1's validation
    // below is enough to start the fight.
    EXPECT_TRUE(f.duel.diceDone(0));
    EXPECT_EQ(f.play(0, "playDice", kNoneKept).refusal, "diceFinal");

    ASSERT_TRUE(f.play(1, "validDice", kAllKept).accepted());
    f.now += DuelRules::kFightTime;
    out = f.duel.advance(f.now);
    EXPECT_EQ(find(out, 0, "mactchLaunch")->data["stack_try"], 0);
    f.bothCards();
    // Round throws are renewed but the stock is not: seat 0 has 2 + 0 left, and seat 1, which
    // never threw again, has 2 + 2.
    EXPECT_EQ(f.duel.throwsLeft(0), 2);
    EXPECT_EQ(f.duel.throwsLeft(1), 4);
}

TEST(Duel, FightAppliesAbilitiesShieldsDodgesAndHeals) {
    using A = DuelCard::Ability;
    // One round between two single cards: the faces each seat throws, who wins, and the strength
    // each card has left afterwards.
    struct Case {
        const char* name;
        DuelCard card0, card1;
        std::vector<int> faces0, faces1;
        int winner; // 0, 1 or 2 (draw)
        int force0, force1;
    };
    // Face 3 attacks for 1 and face 4 blocks 1. In the first row three attacks less one shield do
    // 2, so 20 becomes 18. An ability needs all its listed faces in the throw: {1, 1} does not
    // fire on a single 1. Four shields avoid everything, even a 30-point ability. Strength stops
    // at 0 below (5 - 10) and at its first value above. The heal row shows that damage decides,
    // not what is left: both cards end at 20, yet seat 1 wins for the 2 it dealt.
    const std::vector<Case> cases = {
        {"attack faces against shield faces", card(1, 20), card(2, 20), {3, 3, 3, 0, 0}, {4, 0, 0, 0, 0}, 0, 20, 18},
        {"equal damage is a draw", card(1, 20), card(2, 20), {3, 0, 0, 0, 0}, {3, 1, 1, 1, 1}, 2, 19, 19},
        {"damage ability fires on its faces",
         card(1, 20, {A{1, "degat", {1, 1}, 10}}),
         card(2, 20),
         {1, 1, 0, 0, 0},
         {3, 3, 0, 0, 0},
         0,
         18,
         10},
        {"ability needs every face",
         card(1, 20, {A{1, "degat", {1, 1}, 10}}),
         card(2, 20),
         {1, 0, 0, 0, 0},
         {3, 3, 0, 0, 0},
         1,
         18,
         20},
        {"four shields dodge",
         card(1, 20, {A{1, "degat", {3}, 30}}),
         card(2, 20),
         {3, 3, 3, 3, 3},
         {4, 4, 4, 4, 3},
         1,
         19,
         20},
        {"a beaten card loses",
         card(1, 5),
         card(2, 30, {A{1, "degat", {2}, 10}}),
         {3, 3, 3, 3, 3},
         {2, 0, 0, 0, 0},
         1,
         0,
         25},
        {"heal up to the first strength",
         card(1, 20, {A{1, "soin", {0}, 50}}),
         card(2, 20),
         {0, 0, 0, 0, 0},
         {3, 3, 0, 0, 0},
         1,
         20,
         20},
        {"alteration and malus",
         card(1, 20, {A{1, "alteration", {1}, 2}, A{2, "malus", {2}, 1}}),
         card(2, 20),
         {1, 2, 3, 0, 0},
         {3, 3, 4, 0, 0},
         0,
         20,
         19},
        {"shield ability blocks",
         card(1, 20, {A{1, "bouclier", {0}, 5}}),
         card(2, 20, {A{1, "bonus", {0}, 3}}),
         {0, 0, 0, 0, 0},
         {0, 3, 0, 0, 0},
         2,
         20,
         20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDice dice;
        Duel duel(seats({c.card0}, {c.card1}), dice, false);
        Duel::TimePoint now{};
        duel.start(now);
        // Pushed before the cards are played, since the second card triggers the throw; seat 0's
        // faces must come first.
        dice.push(c.faces0);
        dice.push(c.faces1);
        ASSERT_TRUE(duel.apply("playCard", {"0"}, 0, now).accepted());
        // The index is sent here as a number and above as text; both forms are accepted.
        ASSERT_TRUE(duel.apply("playCard", {0}, 1, now).accepted());
        ASSERT_TRUE(duel.apply("validDice", kAllKept, 0, now).accepted());
        // The second validation settles the fight at once: score and strength are already final in
        // the Fight phase, and the fight time only delays what follows.
        const auto out = duel.apply("validDice", kAllKept, 1, now).events;
        ASSERT_EQ(duel.phase(), Duel::Phase::Fight);
        const auto* round = find(out, 0, "startRound");
        ASSERT_NE(round, nullptr);
        // The result is the last animation sequence. Its value is relative to the recipient, and
        // as these are seat 0's events it equals the winning seat's number, or 2 for a draw.
        const json& result = round->data["anim_list"].back()[0];
        EXPECT_EQ(result["id"], 0);
        EXPECT_EQ(result["value"], c.winner);
        EXPECT_EQ(duel.score(0), c.winner == 0 ? 1 : 0);
        EXPECT_EQ(duel.score(1), c.winner == 1 ? 1 : 0);
        EXPECT_EQ(duel.force(0, 0), c.force0);
        EXPECT_EQ(duel.force(1, 0), c.force1);
        now += DuelRules::kFightTime;
        const auto end = duel.advance(now); // one card each: the duel ends
        ASSERT_EQ(duel.phase(), Duel::Phase::Over);
        // Seen from seat 1, so the winner is translated: a win by seat 1 gives 0, a win by seat 0
        // gives 1, and a draw stays 2.
        EXPECT_EQ(find(end, 1, "leave")->data["leave_result"], c.winner == 2 ? 2 : (c.winner == 1 ? 0 : 1));
    }
}

// Nobody plays; every step comes from a deadline running out. The seeded dice make the run
// repeatable.
TEST(Duel, TimersPlayForTheAbsentAndTheMatchEndsAtThreeWins) {
    realtime::SeededDice dice(7);
    Duel duel(seats(), dice, false);
    Duel::TimePoint now{};
    duel.start(now);
    EXPECT_TRUE(duel.advance(now + DuelRules::kChoiceTime - 1ms).empty());
    int rounds = 0;
    // Each pass jumps straight to the next deadline, which must exist as long as the duel is not
    // over. The counter counts these steps, several to a round, and its limit keeps a duel that
    // never ends from hanging the test.
    while (duel.phase() != Duel::Phase::Over) {
        ASSERT_LT(rounds, 100);
        ASSERT_TRUE(duel.deadline());
        now = *duel.deadline();
        const auto out = duel.advance(now);
        ASSERT_FALSE(out.empty());
        ++rounds;
    }
    const int s0 = duel.score(0);
    const int s1 = duel.score(1);
    EXPECT_LE(duel.round(), 5);
    // A duel stops early at three wins, otherwise after the fifth round, when the five-card
    // benches are used up. Draws score for nobody, so equal scores are possible and give winner 2.
    EXPECT_TRUE(s0 >= 3 || s1 >= 3 || duel.round() == 5);
    EXPECT_EQ(duel.winner(), s0 == s1 ? 2 : (s0 > s1 ? 0 : 1));
}

} // namespace

namespace {

// The last constructor argument replaces the default choice time; the fight time is spelled out
// only because it comes before it.
TEST(Duel, ADuelOfAnotherChoiceTimeTellsItAndChoosesForThePlayerOnlyWhenItEnds) {
    realtime::SeededDice dice(7);
    Duel duel(seats(), dice, false, DuelRules::kFightTime, 90s);
    Duel::TimePoint now{};
    const auto start = duel.start(now);
    const auto* launch = find(start, 0, "mactchLaunch");
    ASSERT_NE(launch, nullptr);
    EXPECT_EQ(launch->data["timer"], 90);
    // The default choice time has passed, but this duel's has not, so nothing may be played for
    // the attacker yet.
    EXPECT_TRUE(duel.advance(now + DuelRules::kChoiceTime).empty());
    EXPECT_EQ(duel.phase(), Duel::Phase::AttackerChoice);
    const auto out = duel.advance(now + 90s);
    EXPECT_EQ(duel.phase(), Duel::Phase::DefenderChoice);
    EXPECT_NE(find(out, 1, "choiceCardDef"), nullptr);
    ASSERT_TRUE(duel.deadline());
    // The defender gets a full 90 s of its own, counted from the moment the attacker's ran out: 90
    // + 90 = 180.
    EXPECT_EQ(*duel.deadline(), now + 180s);
}

// The score animation names the scorer by user id, the same for every recipient, while the round's
// result is told from the recipient's side. Seat 0's win therefore reads as value 0 and 1-0 for
// seat 0 and the spectators, and as value 1 and 0-1 for seat 1.
TEST(Duel, TheRoundResultNamesTheScorerToEverySideAndTheScoresFollow) {
    Fixture f;
    f.duel.start(f.now);
    // Seat 0 throws five attacks, seat 1 nothing: seat 0 wins the round.
    f.dice.push({3, 3, 3, 3, 3, 0, 0, 0, 0, 0});
    f.bothCards();
    ASSERT_TRUE(f.play(0, "validDice", kAllKept).accepted());
    const auto out = f.play(1, "validDice", kAllKept).events;
    for (int to : {0, 1, DuelEvent::kSpectators}) {
        SCOPED_TRACE(to);
        const auto& list = find(out, to, "startRound")->data["anim_list"];
        // Searched through all sequences, because the point must be shown exactly once, wherever
        // it stands in the list.
        int scoreAnims = 0;
        for (const auto& sequence : list) {
            for (const auto& a : sequence) {
                if (a["id"] == 2) {
                    ++scoreAnims;
                    EXPECT_EQ(a["user_id"], 10); // the scorer, whoever looks
                    EXPECT_EQ(a["value"], 1);
                }
            }
        }
        EXPECT_EQ(scoreAnims, 1);
        const auto& result = list.back()[0];
        const bool seat1 = to == 1;
        EXPECT_EQ(result["value"], seat1 ? 1 : 0);
        EXPECT_EQ(result["scoreUser"], seat1 ? 0 : 1);
        EXPECT_EQ(result["scoreOpp"], seat1 ? 1 : 0);
    }
    f.now += DuelRules::kFightTime;
    const auto next = f.duel.advance(f.now);
    EXPECT_EQ(find(next, 1, "mactchLaunch")->data["opp_score"], 1);
    EXPECT_EQ(find(next, 1, "mactchLaunch")->data["user_score"], 0);
    EXPECT_EQ(find(next, 1, "mactchLaunch")->data["user_mode_fight"], 0); // the attack changes sides
}

} // namespace

namespace {

// A rejoining seat is sent the launch, then the choice made so far if there is one, then its
// timer, always in that order; the checks by position depend on it.
TEST(Duel, ARejoiningPlayerGetsItsRoundItsCardsItsDiceAndTheTimeLeft) {
    Fixture f;
    f.duel.start(f.now);
    auto out = f.duel.rejoin(1, f.now);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].command, "mactchLaunch");
    EXPECT_EQ(out[0].data["user_mode_fight"], 1);
    EXPECT_EQ(out[1].data, json::array({20, 1}));

    ASSERT_TRUE(f.play(0, "playCard", {"3"}).accepted());
    f.now += 5s;
    out = f.duel.rejoin(1, f.now);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1].command, "choiceCardDef");
    EXPECT_EQ(out[1].data["opp_card_active"], 3);
    // 5 of the 20 s are gone, so 15 are left, and the flag is 0 because it is now the defender's
    // turn.
    EXPECT_EQ(out[2].data, json::array({15, 0}));

    f.dice.push({1, 2, 3, 4, 0});
    ASSERT_TRUE(f.play(1, "playCard", {"0"}).accepted());
    out = f.duel.rejoin(0, f.now);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1].data["dice_result"], json::array({1, 2, 3, 4, 0}));
    EXPECT_EQ(out[1].data["user_card_active"], 3);
    ASSERT_TRUE(f.play(0, "validDice", kAllKept).accepted());
    // Seat 0's dice are final while seat 1 still chooses: the phase is the same, but the faces are
    // no longer sent to seat 0.
    EXPECT_FALSE(f.duel.rejoin(0, f.now)[1].data.contains("dice_result"));
    f.duel.forfeit(0, f.now);
    // Once the duel is over there is nothing to rejoin.
    EXPECT_TRUE(f.duel.rejoin(0, f.now).empty());
}

} // namespace

namespace {

// When a seat's time runs out the server plays the first card of its bench and shows it to that
// seat with displayCardFight, naming the card itself rather than a bench index.
TEST(Duel, ACardTheServerPlaysForAPlayerOutOfTimeIsShownToItByItsId) {
    struct Case {
        const char* name;
        bool attackerPlays; // else the attacker's time runs out
    };
    for (const Case& c : {Case{"the attacker's time", false}, Case{"the defender's time", true}}) {
        SCOPED_TRACE(c.name);
        Fixture f;
        const auto launch = f.duel.start(f.now);
        // The seat whose time runs out: the attacker by default, or the defender once the attacker
        // has played.
        int late = 0;
        if (c.attackerPlays) {
            ASSERT_TRUE(f.play(0, "playCard", {"2"}).accepted());
            late = 1;
        }
        // Copied from the launch before the time runs out, as the card the server is expected to
        // pick.
        const json firstCard = find(launch, late, "mactchLaunch")->data["user_bench"][0];
        f.now = *f.duel.deadline();
        const auto out = f.duel.advance(f.now);
        const DuelEvent* shown = find(out, late, "displayCardFight");
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->data["user_id"], 10 + late);
        EXPECT_EQ(shown->data["id_collection"], firstCard["id"]);
        // Shown once: the seat's own card choice is not told again by its bench position.
        for (const auto& e : out) {
            if (e.to == late && e.command == "choiceCard") {
                EXPECT_FALSE(e.data.contains("user_card_active")) << e.data.dump();
            }
        }
        // The other side chose its card itself (or not yet): nothing of the kind for it.
        EXPECT_EQ(find(out, 1 - late, "displayCardFight"), nullptr);
    }
}

} // namespace
