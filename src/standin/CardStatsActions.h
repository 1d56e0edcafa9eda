#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace standin {

class BoundedServer;
class DataStore;
class Database;
class Gateway;
class Players;
class SessionStore;

// The duel figures of each player's cards, in tables of their own keyed by player id and card id, and the mythic
// frame unlock that the stand-in grants from them.
//
// "Collection_getStatistique" [idCollection]: {"success": true, "stats": {"nb_kills", "max_degats", "cumul_degats",
// "ids_max_win", "ids_max_loose"}} for a card of the session's player, the two lists holding the (at most three)
// characters the card killed most and that killed it most, most first; {"success": false} otherwise.
// "Collection_unlockMythique" [idCollection]: grants the mythic frame only when the card's kills reach the define
// "NB_KILLS_MYTHIQUE" and the player's crystals cover "PRIX_CASH_MYTHIQUE" (a missing or unusable define refuses);
// the price is taken and the frame set together: {"success": true, "idCarte": card id, "cash": new balance}.
// Any refusal changes nothing: {"success": false, "reason": ...}. The cards and crystals are the player model's; the
// rows go with their player.
//
// Control route for tests: POST /_control/cards/stats {"player", "card", "nb_kills", "max_degats", "cumul_degats",
// "ids_max_win": [...], "ids_max_loose": [...]} replaces that card's figures (lists most first).
class CardStatsActions {
public:
    // One card of one player in a finished duel.
    struct DuelCard {
        std::int64_t card = 0;
        // Damage the card dealt in the duel.
        std::int64_t damage = 0;
        // The characters it killed, one entry per kill.
        std::vector<std::int64_t> victims;
        // The character that killed it, when it fell.
        std::optional<std::int64_t> killedBy;
    };
    struct Figures {
        std::int64_t nbKills = 0;
        std::int64_t maxDegats = 0;
        std::int64_t cumulDegats = 0;
        std::vector<std::int64_t> idsMaxWin;
        std::vector<std::int64_t> idsMaxLoose;
    };

    static constexpr std::size_t kListLength = 3;

    CardStatsActions(Database& db, Players& players);

    void install(Gateway& gateway, DataStore& data, SessionStore& sessions);
    void registerControl(BoundedServer& server);

    // Adds one finished duel of the player: kills and the total add up, the best score is the highest duel damage.
    // Raises std::invalid_argument for ids below 1, negative damage or a player that does not exist, recording
    // nothing of that duel.
    void recordDuel(std::int64_t player, const std::vector<DuelCard>& cards);
    // All zero, lists empty, for a card with no duel.
    Figures figuresOf(std::int64_t player, std::int64_t card);
    // Replaces the card's figures; the lists are taken most first.
    void seed(std::int64_t player, std::int64_t card, const Figures& figures);
    // The seed route's body; nothing when it is not of that shape.
    static std::optional<std::pair<std::pair<std::int64_t, std::int64_t>, Figures>>
    parseSeed(const nlohmann::json& body);
    void clear();

    static nlohmann::json toJson(const Figures& figures);

private:
    nlohmann::json unlockMythique(DataStore& data, std::int64_t player, const nlohmann::json& param);

    Database& db_;
    Players& players_;
    // One unlock at a time, so a balance is never spent twice.
    std::mutex unlockMutex_;
};

} // namespace standin
