/*
 * Turns every deck in assets/content into a bench, then lets the computer play out each ordered
 * pairing of those decks, a deck against itself included. Both tests share one copy of the
 * content, read on first use. The duels run on seeded dice and a clock moved by hand, so no real
 * time is waited for.
 */
#include "realtime/duel/DuelDeck.h"
#include "content/GameContent.h"
#include "realtime/duel/ComputerPlayer.h"
#include "realtime/duel/SeededDice.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using realtime::Duel;
using realtime::DuelDeck;

const content::GameContent& content() {
    static const auto c = content::GameContent::read(std::filesystem::path(DOZ_TEST_SOURCE_DIR) / "assets/content");
    return c;
}

TEST(DuelDeck, EveryDeckOfTheContentBecomesABenchWithTypedAbilities) {
    const std::set<std::string> types = {"degat", "bonus", "bouclier", "soin", "alteration", "malus"};
    const auto ids = DuelDeck::ids(content());
    ASSERT_FALSE(ids.empty());
    for (auto id : ids) {
        SCOPED_TRACE(id);
        const auto cards = DuelDeck::cards(content(), id);
        EXPECT_EQ(cards.size(), content().decks().at(std::to_string(id)).at("cards").size());
        for (const auto& card : cards) {
            EXPECT_GT(card.force, 0);
            EXPECT_EQ(card.record.at("id"), card.idCollection);
            for (const auto& ability : card.abilities) {
                EXPECT_TRUE(types.contains(ability.type)) << ability.type;
                EXPECT_FALSE(ability.activation.empty());
            }
        }
    }
    // An id that names no deck must throw rather than give an empty bench.
    EXPECT_THROW(DuelDeck::cards(content(), 999999), std::out_of_range);
}

TEST(DuelDeck, ComputersFinishDuelsBetweenEveryPairOfContentDecks) {
    const auto ids = DuelDeck::ids(content());
    std::uint64_t seed = 0;
    for (auto a : ids) {
        for (auto b : ids) {
            SCOPED_TRACE(std::to_string(a) + " against " + std::to_string(b));
            std::array<Duel::Seat, 2> seats;
            seats[0].bench = DuelDeck::cards(content(), a);
            seats[1].bench = DuelDeck::cards(content(), b);
            // Each pairing has a seed of its own, counted in the order of the ids: with three
            // decks, the second against the first plays on seed 4.
            realtime::SeededDice dice(++seed);
            Duel duel(seats, dice, true);
            Duel::TimePoint now{};
            duel.start(now);
            for (int steps = 0; duel.phase() != Duel::Phase::Over; ++steps) {
                // A duel that does not end fails here instead of hanging the test.
                ASSERT_LT(steps, 200);
                bool moved = false;
                for (int seat : {0, 1}) {
                    if (auto move = realtime::ComputerPlayer::next(duel, seat)) {
                        ASSERT_TRUE(duel.apply(move->command, move->params, seat, now).accepted());
                        moved = true;
                    }
                }
                if (!moved) {
                    // Neither seat has a move, so the clock jumps to the deadline; the duel must
                    // have one at this point.
                    now = *duel.deadline();
                    duel.advance(now);
                }
            }
        }
    }
}

} // namespace
