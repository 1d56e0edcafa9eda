#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace realtime {

// One card of a bench as the duel plays it: its content record reduced to what the fight reads.
struct DuelCard {
    struct Ability {
        std::int64_t capa = 0;
        std::string type; // the "type" of the ability's content record
        std::vector<int> activation;
        int valeur = 0;
    };

    std::int64_t idCollection = 0;
    int force = 0;
    int forceInit = 0;
    std::vector<Ability> abilities;
    // The content record, sent to the clients in the benches.
    nlohmann::json record;
};

} // namespace realtime
