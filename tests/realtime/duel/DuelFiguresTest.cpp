#include "DuelCards.h"
#include "realtime/duel/ComputerPlayer.h"
#include "realtime/duel/Duel.h"
#include "realtime/duel/SeededDice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using dueltest::card;
using dueltest::ScriptedDice;
using realtime::Duel;
using realtime::DuelCard;
using A = DuelCard::Ability;
using namespace std::chrono_literals;

std::array<Duel::Seat, 2> seatsWith(std::vector<DuelCard> bench0, std::vector<DuelCard> bench1) {
    std::array<Duel::Seat, 2> s;
    for (int i = 0; i < 2; ++i) {
        s[i].userId = 10 + i;
        s[i].pseudo = i == 0 ? "alpha" : "beta";
    }
    s[0].bench = std::move(bench0);
    s[1].bench = std::move(bench1);
    return s;
}

struct Expected {
    int damage;
    std::vector<std::int64_t> victims;
    std::optional<std::int64_t> killedBy;
};

void expectFigures(const Duel::CardFigures& got, std::int64_t card, const Expected& want) {
    EXPECT_EQ(got.card, card);
    EXPECT_TRUE(got.fought);
    EXPECT_EQ(got.damage, want.damage);
    EXPECT_EQ(got.victims, want.victims);
    EXPECT_EQ(got.killedBy, want.killedBy);
}

// The duel begun and its first round fought: each seat plays its first card and keeps its first throw.
void playFirstCards(Duel& duel, Duel::TimePoint now) {
    duel.start(now);
    for (int seat : {0, 1}) {
        EXPECT_TRUE(duel.apply("playCard", {"0"}, seat, now).accepted()) << seat;
    }
    for (int seat : {0, 1}) {
        EXPECT_TRUE(duel.apply("validDice", {1, 1, 1, 1, 1}, seat, now).accepted()) << seat;
    }
}

// One round: seat 0 attacks with its first card (catalogue id 11), seat 1 defends with its first (21); the dice
// are thrown once (seat 0's five faces, then seat 1's) and both keep them. Faces: 3 attack, 4 shield.
TEST(DuelFigures, ARoundGivesEachFighterItsDamageItsVictimAndItsKiller) {
    struct Case {
        const char* name;
        DuelCard attacker;
        DuelCard defender;
        std::vector<int> faces;
        Expected first;
        Expected second;
    };
    const std::vector<Case> cases = {
        {"three blows on a card of 2 kill it and count 2",
         card(11, 20),
         card(21, 2),
         {3, 3, 3, 0, 0, 0, 0, 0, 0, 0},
         {2, {21}, std::nullopt},
         {0, {}, 11}},
        {"two shields take two of three blows",
         card(11, 20),
         card(21, 20),
         {3, 3, 3, 0, 0, 4, 4, 0, 0, 0},
         {1, {}, std::nullopt},
         {0, {}, std::nullopt}},
        {"four shields dodge every blow",
         card(11, 20),
         card(21, 20),
         {3, 3, 3, 3, 3, 4, 4, 4, 4, 0},
         {0, {}, std::nullopt},
         {0, {}, std::nullopt}},
        {"both fall to each other",
         card(11, 2),
         card(21, 3),
         {3, 3, 3, 0, 0, 3, 3, 0, 0, 0},
         {3, {21}, 21},
         {2, {11}, 11}},
        {"the blow counts before the heal",
         card(11, 20),
         card(21, 10, {A{3, "soin", {1}, 2}}),
         {3, 3, 3, 0, 0, 1, 0, 0, 0, 0},
         {3, {}, std::nullopt},
         {0, {}, std::nullopt}},
        {"an ability's damage counts with the dice",
         card(11, 20, {A{1, "degat", {2}, 4}}),
         card(21, 20),
         {3, 2, 0, 0, 0, 0, 0, 0, 0, 0},
         {5, {}, std::nullopt},
         {0, {}, std::nullopt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDice dice;
        dice.push(c.faces);
        Duel duel(seatsWith({c.attacker, card(12, 20)}, {c.defender, card(22, 20)}), dice, true);
        Duel::TimePoint now{};
        playFirstCards(duel, now);
        ASSERT_EQ(duel.phase(), Duel::Phase::Fight);
        expectFigures(duel.figures(0)[0], 11, c.first);
        expectFigures(duel.figures(1)[0], 21, c.second);
        // The cards still on the bench did nothing.
        EXPECT_FALSE(duel.figures(0)[1].fought);
        EXPECT_FALSE(duel.figures(1)[1].fought);
        EXPECT_EQ(duel.figures(0)[1].card, 12);
    }
}

// The match result anim of "leave" is the result screen's record: both nicknames and both whole benches, each card
// with whether it fought, the strength it lost and the damage it dealt, from the recipient's side.
TEST(DuelFigures, TheMatchResultCarriesBothDecksWithWhatEachCardDid) {
    ScriptedDice dice;
    dice.push({3, 3, 3, 0, 0, 3, 0, 0, 0, 0}); // three blows on the defender, one back
    Duel duel(seatsWith({card(11, 20), card(12, 20)}, {card(21, 2), card(22, 20)}), dice, true, 0ms);
    Duel::TimePoint now{};
    playFirstCards(duel, now);
    ASSERT_EQ(duel.phase(), Duel::Phase::Fight);
    std::map<int, nlohmann::json> results;
    for (const auto& e : duel.forfeit(1, now)) {
        if (e.command == "leave" && e.to >= 0) {
            results[e.to] = e.data["anim_list"][0][0];
        }
    }
    ASSERT_EQ(results.size(), 2u);
    const auto& own = results[0];
    EXPECT_EQ(own["id"], 1);
    EXPECT_EQ(own["pseudoUser"], "alpha");
    EXPECT_EQ(own["pseudoOpp"], "beta");
    ASSERT_EQ(own["deckUser"].size(), 2u);
    ASSERT_EQ(own["deckOpp"].size(), 2u);
    const auto expectCard = [](const nlohmann::json& c, std::int64_t id, bool played, int taken, int dealt) {
        EXPECT_EQ(c["id_listing"], id);
        EXPECT_EQ(c["has_played"], played);
        EXPECT_EQ(c["damage"], taken);
        EXPECT_EQ(c["damage_adversaire"], dealt);
    };
    expectCard(own["deckUser"][0], 11, true, 1, 2); // dealt what the card of 2 had
    expectCard(own["deckUser"][1], 12, false, 0, 0);
    expectCard(own["deckOpp"][0], 21, true, 2, 1);
    // The other side sees the same cards the other way round.
    EXPECT_EQ(results[1]["pseudoUser"], "beta");
    EXPECT_EQ(results[1]["deckUser"], own["deckOpp"]);
    EXPECT_EQ(results[1]["deckOpp"], own["deckUser"]);
}

// The result screen pairs the two decks row by row: each deck lists its cards in the order they fought, then the
// others in bench order, so a row holds the two cards of one round.
TEST(DuelFigures, TheMatchResultListsEachDeckInTheOrderOfTheRounds) {
    ScriptedDice dice;
    dice.push({3, 3, 3, 0, 0, 0, 0, 0, 0, 0}); // round 1: three blows on seat 1's card
    dice.push({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}); // round 2: no blow
    Duel duel(seatsWith({card(11, 20), card(12, 20), card(13, 20)}, {card(21, 20), card(22, 20), card(23, 20)}), dice,
              true, 0ms);
    Duel::TimePoint now{};
    duel.start(now);
    // One round: the attacker's card at its bench place, then the defender's; both keep their first throw.
    const auto round = [&](int attacker, const char* attackerCard, const char* defenderCard) {
        EXPECT_TRUE(duel.apply("playCard", {attackerCard}, attacker, now).accepted());
        EXPECT_TRUE(duel.apply("playCard", {defenderCard}, 1 - attacker, now).accepted());
        for (int seat : {0, 1}) {
            EXPECT_TRUE(duel.apply("validDice", {1, 1, 1, 1, 1}, seat, now).accepted()) << seat;
        }
        EXPECT_EQ(duel.phase(), Duel::Phase::Fight);
    };
    round(0, "2", "0"); // seat 0's third card (13) against seat 1's first (21)
    duel.advance(now);
    round(1, "1", "0"); // seat 1's last card (23) against seat 0's first (11)
    nlohmann::json own;
    for (const auto& e : duel.forfeit(1, now)) {
        if (e.command == "leave" && e.to == 0) {
            own = e.data["anim_list"][0][0];
        }
    }
    ASSERT_FALSE(own.is_null());
    const auto ids = [](const nlohmann::json& deck) {
        std::vector<std::int64_t> out;
        for (const auto& c : deck) {
            out.push_back(c["id_listing"].get<std::int64_t>());
        }
        return out;
    };
    EXPECT_EQ(ids(own["deckUser"]), (std::vector<std::int64_t>{13, 11, 12}));
    EXPECT_EQ(ids(own["deckOpp"]), (std::vector<std::int64_t>{21, 23, 22}));
    EXPECT_EQ(own["deckUser"][0]["damage_adversaire"], 3);
    EXPECT_EQ(own["deckOpp"][0]["damage"], 3);
    EXPECT_EQ(own["deckUser"][2]["has_played"], false);
}

TEST(DuelFigures, AForfeitBeforeAnyFightLeavesNoFigures) {
    ScriptedDice dice;
    Duel duel(seatsWith({card(11, 20)}, {card(21, 20)}), dice, true);
    duel.start({});
    duel.forfeit(0, {});
    for (int seat : {0, 1}) {
        ASSERT_EQ(duel.figures(seat).size(), 1u);
        EXPECT_FALSE(duel.figures(seat)[0].fought);
        EXPECT_EQ(duel.figures(seat)[0].damage, 0);
    }
}

// A whole duel of the computer against itself: each kill shows on both sides, a card killed has no strength
// left, and no card deals more than the strength of the card it fought.
TEST(DuelFigures, ASeededComputerDuelKeepsBothSidesFiguresInStep) {
    const auto bench = [](int base) {
        return std::vector<DuelCard>{card(base + 1, 14, {A{1, "degat", {3}, 2}, A{2, "bouclier", {4, 4}, 2}}),
                                     card(base + 2, 12, {A{5, "bonus", {1}, 2}, A{3, "soin", {2}, 3}}),
                                     card(base + 3, 10, {A{4, "alteration", {0}, 2}, A{6, "malus", {1, 2}, 1}}),
                                     card(base + 4, 8, {A{7, "degat", {0, 1}, 3}}),
                                     card(base + 5, 5, {A{3, "soin", {4}, 4}})};
    };
    int kills = 0;
    // 6699 beats cards (its duel shows every anim, the removal of a beaten card among them).
    for (std::uint64_t seed : {1u, 2u, 6699u}) {
        SCOPED_TRACE(seed);
        realtime::SeededDice dice(seed);
        Duel duel(seatsWith(bench(100), bench(200)), dice, false);
        Duel::TimePoint now{};
        duel.start(now);
        for (int step = 0; step < 1000 && duel.phase() != Duel::Phase::Over; ++step) {
            bool moved = false;
            for (int seat : {0, 1}) {
                if (const auto move = realtime::ComputerPlayer::next(duel, seat)) {
                    ASSERT_TRUE(duel.apply(move->command, move->params, seat, now).accepted());
                    moved = true;
                    break;
                }
            }
            if (!moved) {
                now = *duel.deadline();
                duel.advance(now);
            }
        }
        ASSERT_EQ(duel.phase(), Duel::Phase::Over);
        for (int seat : {0, 1}) {
            std::map<std::int64_t, int> strengthOf; // the other side's cards, as they began
            for (const auto& c : bench(100 * (2 - seat))) {
                strengthOf[c.idCollection] = c.force;
            }
            const auto& own = duel.figures(seat);
            const auto& other = duel.figures(1 - seat);
            for (std::size_t i = 0; i < own.size(); ++i) {
                const auto& f = own[i];
                EXPECT_EQ(f.killedBy.has_value(), duel.force(seat, static_cast<int>(i)) == 0) << f.card;
                EXPECT_LE(f.victims.size(), 1u);
                kills += static_cast<int>(f.victims.size());
                for (const auto victim : f.victims) {
                    const auto killed =
                        std::find_if(other.begin(), other.end(), [victim](const auto& o) { return o.card == victim; });
                    ASSERT_NE(killed, other.end());
                    EXPECT_EQ(killed->killedBy, f.card);
                    EXPECT_LE(f.damage, strengthOf[victim]);
                }
                if (!f.fought) {
                    EXPECT_EQ(f.damage, 0);
                    EXPECT_TRUE(f.victims.empty());
                }
            }
        }
    }
    EXPECT_GT(kills, 0) << "duels with no kill show little";
}

} // namespace
