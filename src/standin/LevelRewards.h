#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>

namespace standin {

class Gateway;
class Players;
class SessionStore;

// The rewards of the levels a player reaches, each given once (table `level_rewards`, keyed by the player):
//   "Player_rewardOnNewLevel" []  for every level from 2 up to the player's that was not rewarded yet:
//                                 "LEVEL_UP_REWARD_CASH" crystals (default below) and a full energy;
//                                 {"success": true, "new_level", "rewards": [{"type": "refill_pe"}, {"type": "cash",
//                                 "amount"}], "cash", "coins", "energyInfos"}; nothing due {"success": false}
class LevelRewards {
public:
    static constexpr std::int64_t kDefaultCash = 20;

    explicit LevelRewards(Players& players);

    // Rewards the levels due, in one transaction; null when none is.
    nlohmann::json reward(std::int64_t player);
    void install(Gateway& gateway, SessionStore& sessions);

private:
    Players& players_;
};

} // namespace standin
