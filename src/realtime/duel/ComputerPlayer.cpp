#include "realtime/duel/ComputerPlayer.h"

#include "realtime/duel/DuelRules.h"

#include <algorithm>
#include <array>
#include <string>

namespace realtime {

namespace {

// The faces the card's abilities need, each face as often as the most demanding ability needs it.
std::array<int, DuelRules::kFaces> wantedFaces(const DuelCard& card) {
    std::array<int, DuelRules::kFaces> wanted{};
    for (const auto& ability : card.abilities) {
        std::array<int, DuelRules::kFaces> need{};
        for (int face : ability.activation) {
            if (face >= 0 && face < DuelRules::kFaces) {
                ++need[face];
            }
        }
        for (int f = 0; f < DuelRules::kFaces; ++f) {
            wanted[f] = std::max(wanted[f], need[f]);
        }
    }
    return wanted;
}

} // namespace

std::optional<ComputerPlayer::Move> ComputerPlayer::next(const Duel& duel, int seat) {
    const auto phase = duel.phase();
    const int chooser = phase == Duel::Phase::AttackerChoice   ? duel.attacker()
                        : phase == Duel::Phase::DefenderChoice ? 1 - duel.attacker()
                                                               : -1;
    if (chooser == seat) {
        // The strongest card left: it survives the most damage.
        const auto bench = duel.benchOf(seat);
        std::size_t best = 0;
        for (std::size_t i = 1; i < bench.size(); ++i) {
            if (duel.card(seat, bench[i]).force > duel.card(seat, bench[best]).force) {
                best = i;
            }
        }
        return Move{"playCard", nlohmann::json::array({std::to_string(best)})};
    }
    if (phase != Duel::Phase::Dice || duel.diceDone(seat)) {
        return std::nullopt;
    }
    // Keep what fires an ability or counts in the fight (attack and shield faces); throw the rest again
    // while the round's throws last. The reroll stock is kept for the players.
    auto wanted = wantedFaces(duel.card(seat, duel.chosen(seat)));
    nlohmann::json flags = nlohmann::json::array();
    bool throwing = false;
    for (int face : duel.faces(seat)) {
        bool keep = face == DuelRules::kFaceAttack || face == DuelRules::kFaceShield;
        if (face >= 0 && face < DuelRules::kFaces && wanted[face] > 0) {
            --wanted[face];
            keep = true;
        }
        flags.push_back(keep ? 1 : 0);
        throwing = throwing || !keep;
    }
    if (!throwing || duel.roundThrowsLeft(seat) == 0) {
        return Move{"validDice", nlohmann::json(std::vector<int>(duel.faces(seat).size(), 1))};
    }
    return Move{"playDice", flags};
}

} // namespace realtime
