#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace realtime {

// One command the duel sends, with the one recipient whose view it is.
struct DuelEvent {
    static constexpr int kSpectators = -1;

    int to = kSpectators; // seat 0 or 1, or every spectator
    std::string command;
    nlohmann::json data;
    bool json = true; // false: the "str" format (data is the list of elements)
};

} // namespace realtime
