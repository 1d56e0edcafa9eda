#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

namespace standin {

class BoosterShop;
class Database;
class Gateway;
class Players;
class SessionStore;

// The chest after a duel, for the session's player. The stand-in prepares the set and chooses every reward; the app
// only shows them.
//
//   "Coffres_getCoffre" []          one energy point for a set of six chests: {"result": true, "shouldDisplayAd":
//                                   false, "energy_infos", "coffre_infos": {"id", "reward", "contenu"}}; the free
//                                   chest's "reward" (one of the contents) is given at once. Without energy
//                                   {"result": false, "energy_infos"}
//   "Coffres_ouvrir_coffre" [id]    a further chest of the set for "COFFRE_PRIX_PLIX" plix: {"success": true,
//                                   "playerInfos": {"coins", "cash"}, "contenu": the reward}; short of plix the
//                                   currency error, and the set's other chests once all are given
//
// A content is {"type": "cash", "value": crystals}, {"type": "card", "value": card} or {"type": "booster", "value":
// booster}; a card or booster reward carries "boosterInfos", the pending booster that the shop shows (a crystal
// reward is credited when given). Each content is given once; a card or booster cannot be given while the player
// still holds a booster, so a crystal content is given then.
class ChestShop {
public:
    static constexpr int kChests = 6;

    ChestShop(Database& db, Players& players, BoosterShop& boosters);

    void install(Gateway& gateway, SessionStore& sessions);

private:
    nlohmann::json prepare(std::int64_t player);
    nlohmann::json openPaid(std::int64_t player, const nlohmann::json& params);
    // Gives one of the contents not yet given (at random among those that can be given now) and takes it out of
    // `left`; nothing when none can be.
    std::optional<nlohmann::json> give(std::int64_t player, nlohmann::json& left);

    Database& db_;
    Players& players_;
    BoosterShop& boosters_;
};

} // namespace standin
