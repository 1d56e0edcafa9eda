#include "realtime/duel/SeededDice.h"

#include "realtime/duel/DuelRules.h"

namespace realtime {

int SeededDice::face() {
    // NOTE: no std::uniform_int_distribution: its output differs between standard libraries. The modulo bias
    // of 2^64 % 5 is negligible.
    return static_cast<int>(engine_() % DuelRules::kFaces);
}

} // namespace realtime
