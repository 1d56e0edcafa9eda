#pragma once

namespace realtime {

// Where a duel's dice faces come from, so a test or a replay can fix them.
class DiceSource {
public:
    virtual ~DiceSource() = default;
    // A face from 0 to DuelRules::kFaces - 1.
    virtual int face() = 0;
};

} // namespace realtime
