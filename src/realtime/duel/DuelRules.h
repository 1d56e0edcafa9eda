#pragma once

#include <chrono>

namespace realtime {

// The numbers of the duel that the game content does not give (docs/duel-rules.md).
struct DuelRules {
    static constexpr int kDice = 5;
    static constexpr int kFaces = 5;
    static constexpr int kFaceAttack = 3;
    static constexpr int kFaceShield = 4;
    static constexpr int kThrowsPerRound = 3;
    static constexpr int kStartStock = 2;
    static constexpr int kDodgeShields = 4;
    static constexpr std::chrono::milliseconds kChoiceTime{20000};
    static constexpr std::chrono::milliseconds kDiceTime{30000};
    static constexpr std::chrono::milliseconds kFightTime{8000};
    static constexpr std::chrono::milliseconds kReconnectTime{30000};
    static constexpr std::chrono::milliseconds kEmoteCooldown{5000};
};

} // namespace realtime
