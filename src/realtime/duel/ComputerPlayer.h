#pragma once

#include "realtime/duel/Duel.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace realtime {

// The computer opponent: the move it makes on a seat of a duel, or nothing when that seat has nothing to do.
// It plays by the referee's rules only (it sees its own dice and the cards on the table, like a player),
// and leaves the timing to its caller.
class ComputerPlayer {
public:
    struct Move {
        std::string command;
        nlohmann::json params;
    };

    static std::optional<Move> next(const Duel& duel, int seat);
};

} // namespace realtime
