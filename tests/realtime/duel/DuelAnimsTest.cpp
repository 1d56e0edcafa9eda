#include "DuelCards.h"
#include "realtime/duel/ComputerPlayer.h"
#include "realtime/duel/Duel.h"
#include "realtime/duel/SeededDice.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using dueltest::card;
using nlohmann::json;
using realtime::Duel;
using realtime::DuelCard;
using A = DuelCard::Ability;

// A bench with every type of ability, strong and weak cards.
std::vector<DuelCard> bench(int base) {
    return {card(base + 1, 14, {A{1, "degat", {3}, 2}, A{2, "bouclier", {4, 4}, 2}}),
            card(base + 2, 12, {A{5, "bonus", {1}, 2}, A{3, "soin", {2}, 3}}),
            card(base + 3, 10, {A{4, "alteration", {0}, 2}, A{6, "malus", {1, 2}, 1}}),
            card(base + 4, 8, {A{7, "degat", {0, 1}, 3}}), card(base + 5, 5, {A{3, "soin", {4}, 4}})};
}

// Plays a whole duel of the computer against itself on the seeded dice; gives the anim ids every
// recipient saw.
std::set<int> animIdsOfComputerDuel(std::uint64_t seed) {
    realtime::SeededDice dice(seed);
    std::array<Duel::Seat, 2> seats;
    for (int s = 0; s < 2; ++s) {
        seats[s].userId = 10 + s;
        seats[s].pseudo = s == 0 ? "alpha" : "beta";
        seats[s].bench = bench(100 * (s + 1));
    }
    Duel duel(std::move(seats), dice, false);
    Duel::TimePoint now{};
    std::set<int> ids;
    const auto collect = [&ids](const std::vector<realtime::DuelEvent>& events) {
        for (const auto& e : events) {
            if (!e.data.is_object() || !e.data.contains("anim_list")) {
                continue;
            }
            for (const auto& sequence : e.data["anim_list"]) {
                for (const auto& a : sequence) {
                    ids.insert(a["id"].get<int>());
                }
            }
        }
    };
    collect(duel.start(now));
    for (int step = 0; step < 1000 && duel.phase() != Duel::Phase::Over; ++step) {
        bool moved = false;
        for (int seat : {0, 1}) {
            if (const auto move = realtime::ComputerPlayer::next(duel, seat)) {
                const auto out = duel.apply(move->command, move->params, seat, now);
                EXPECT_TRUE(out.accepted()) << out.refusal;
                collect(out.events);
                moved = true;
                break;
            }
        }
        if (!moved) {
            now = *duel.deadline();
            collect(duel.advance(now));
        }
    }
    return ids;
}

TEST(DuelAnims, OneSeededDuelReachesEveryAnimId) {
    // The seed of the first duel with this bench that shows all 27 ids (found by playing seeds in turn).
    const auto ids = animIdsOfComputerDuel(6699);
    std::set<int> all;
    for (int id = 0; id <= 26; ++id) {
        all.insert(id);
    }
    EXPECT_EQ(ids, all);
}

} // namespace
