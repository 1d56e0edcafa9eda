/*
 * Runs ComputerPlayer against the Duel rules directly: next() proposes a move for a seat, and
 * apply() accepts or refuses it. The clock is a TimePoint that the tests pass in, so no real time
 * is waited for.
 */
#include "realtime/duel/ComputerPlayer.h"
#include "realtime/duel/SeededDice.h"

#include <gtest/gtest.h>

namespace {

using realtime::ComputerPlayer;
using realtime::Duel;
using realtime::DuelCard;

// Both seats get the same bench, with force 14, 17, 20, 23 and 26, so the strongest card is at
// index 4.
std::array<Duel::Seat, 2> seats() {
    std::array<Duel::Seat, 2> s;
    for (int i = 0; i < 2; ++i) {
        s[i].userId = 10 + i;
        for (int c = 0; c < 5; ++c) {
            DuelCard card;
            card.idCollection = c + 1;
            card.force = 14 + 3 * c;
            card.forceInit = card.force;
            card.abilities = {{1, "degat", {1, 2}, 4}, {2, "bouclier", {0, 0}, 3}};
            s[i].bench.push_back(card);
        }
    }
    return s;
}

TEST(ComputerPlayer, TwoComputersPlayWholeDuelsWithLegalMovesOnly) {
    for (std::uint64_t seed = 1; seed <= 50; ++seed) {
        SCOPED_TRACE(seed);
        // Seeded dice make a failure repeatable from the seed in the trace.
        realtime::SeededDice dice(seed);
        Duel duel(seats(), dice, true);
        Duel::TimePoint now{};
        duel.start(now);
        int steps = 0;
        while (duel.phase() != Duel::Phase::Over) {
            // Bounds the loop, so that a duel that never ends fails instead of hanging.
            ASSERT_LT(++steps, 200);
            bool moved = false;
            // The first seat's move is applied before the second seat is asked, so the second one
            // decides on the updated duel.
            for (int seat : {0, 1}) {
                if (auto move = ComputerPlayer::next(duel, seat)) {
                    const auto out = duel.apply(move->command, move->params, seat, now);
                    ASSERT_TRUE(out.accepted()) << move->command << " " << move->params << ": " << out.refusal;
                    moved = true;
                }
            }
            if (!moved) {
                // Only the fight's pause is left: the computers never let a timer run out.
                ASSERT_EQ(duel.phase(), Duel::Phase::Fight);
                // Jumps the clock straight to the deadline, which lets advance() end the pause at
                // once.
                now = *duel.deadline();
                duel.advance(now);
            }
        }
        EXPECT_NE(duel.winner(), -1);
    }
}

TEST(ComputerPlayer, PlaysItsStrongestCardAndKeepsTheFacesOfItsAbilities) {
    struct Dice : realtime::DiceSource {
        // Counts the faces handed out: the first five come from the list, and every later one is
        // 1.
        int n = 0;
        // Seat 0 throws 1 2 0 0 0 first, seat 1 1 1 1 1 1.
        int face() override { return n < 5 ? std::array{1, 2, 0, 0, 0}[n++] : (++n, 1); }
    } dice;
    Duel duel(seats(), dice, true);
    Duel::TimePoint now{};
    duel.start(now);
    auto move = ComputerPlayer::next(duel, 0);
    ASSERT_TRUE(move);
    EXPECT_EQ(move->command, "playCard");
    EXPECT_EQ(move->params, nlohmann::json::array({"4"}));
    // Seat 1 has nothing to play until seat 0's card is down; its own playCard is then accepted.
    EXPECT_FALSE(ComputerPlayer::next(duel, 1));
    ASSERT_TRUE(duel.apply(move->command, move->params, 0, now).accepted());
    ASSERT_TRUE(duel.apply("playCard", {"0"}, 1, now).accepted());
    move = ComputerPlayer::next(duel, 0);
    ASSERT_TRUE(move);
    EXPECT_EQ(move->command, "playDice");
    // A 1 keeps a die. The throw 1 2 0 0 0 covers {1, 2} with its first two dice and {0, 0} with
    // the next two, so only the fifth die, a spare 0, is let go.
    EXPECT_EQ(move->params, nlohmann::json::array({1, 1, 1, 1, 0}));
}

} // namespace
