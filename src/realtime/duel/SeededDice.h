#pragma once

#include "realtime/duel/DiceSource.h"

#include <cstdint>
#include <random>

namespace realtime {

// Dice from a seeded generator: the same seed throws the same faces on every platform.
class SeededDice : public DiceSource {
public:
    explicit SeededDice(std::uint64_t seed) : engine_(seed) {}
    int face() override;

private:
    std::mt19937_64 engine_;
};

} // namespace realtime
