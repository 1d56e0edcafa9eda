#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <string_view>

namespace standin {

class Database;
class Gateway;
class Players;
class SessionStore;

// The booster shop and the crystal exchange of the session's player. Every outcome is decided here, from the
// player's state, the content's boosters and catalogue and the server constants ("defines" record); the app only
// says which booster or pack it asks for.
//
//   "BoutiqueGateway_loadBoosters" []   {"boosters": [{"id", "version", "nom", "description", "prix", "monnaie"}]},
//                                       "monnaie" "coins" (plix) or "cash" (crystals), texts in the request's language;
//                                       while the promotion runs, a booster of the content with a "promo" (percent off)
//                                       is offered at that discount, with "old_prix" and "promo" (and paid so)
//   "BoutiqueGateway_boosterOuvrir" [id]  pays the booster and draws its card, which the player holds as its pending
//                                       booster: {"success": true, "coins", "cash", "status", "id_carte", "owned",
//                                       "gain", "retry"}; refused while a booster is pending
//                                       ("_BOUTIQUE_BOOSTERS_EN_COURS"), short of money (the currency error)
//   "BoutiqueGateway_boosterRetry" []   the one reroll of a fresh draw for "PRICE_REROLL" plix: as the opening, retry 0
//   "BoutiqueGateway_boosterRecupererCarte" []  applies the pending card: status 0 adds it to the collection, 1 and 3
//                                       put it in place of the owned card of its group, 2 credits "gain" crystals;
//                                       {"success": true, "cartes_display", "cartes_player", "cash", "coins"}
//   "BoutiqueGateway_boosterConvertirXP" []  a pending duplicate (status 2) gives its owned copy one point of
//                                       experience instead, while the copy is below "XP_EVOLUTION_<next level>":
//                                       {"success": true, "cartes_display", "cartes_player", "newXP"}
//   "Load_get_booster_en_cours" []      {"booster_en_cours": the pending result, or false}
//   "Player_buyCash" [index]            the crystal pack at that position of "_CASH_PLIX_PALLIER" for its plix:
//                                       {"success": true, "cash", "coins"}; short of plix the currency error
//
// Statuses: 0 a new card, 1 an upgrade of the owned card of the same group (`owned`), 3 the same when the owned copy
// has the experience of its next level, 2 a duplicate worth "PRIX_VENTE_DOUBLON_CASH" crystals (`gain`). A draw
// takes a card of the booster's rarity that is not below a level of its group the player owns.
class BoosterShop {
public:
    // seed 0: a random seed.
    BoosterShop(Database& db, Players& players, std::uint64_t seed);

    void install(Gateway& gateway, SessionStore& sessions);
    // Whether the promotion runs now (none: never).
    void setPromotion(std::function<bool()> running) { promotionRunning_ = std::move(running); }
    // The draws start again from the seed (a reset of the stand-in), so that tests can foretell them.
    void reseed();

    // Makes that card the player's pending booster (a reward given elsewhere, such as a chest's) and gives its
    // result, without a reroll; nothing when a booster is pending already or the card is unknown.
    std::optional<nlohmann::json> holdCard(std::int64_t player, std::int64_t cardId);
    // Draws a card of the booster for the player as its pending booster, without a reroll.
    std::optional<nlohmann::json> holdDraw(std::int64_t player, std::int64_t boosterId);

    // The pending result, or nothing.
    std::optional<nlohmann::json> pending(std::int64_t player);

    // A position at random below count (at least 1), from the seeded source.
    std::int64_t pick(std::size_t count);

private:
    std::optional<nlohmann::json> booster(std::int64_t boosterId) const;
    std::optional<std::int64_t> drawCard(std::int64_t player, const nlohmann::json& booster);
    nlohmann::json resultFor(std::int64_t player, std::int64_t cardId, bool retry);
    void store(std::int64_t player, std::int64_t boosterId, const nlohmann::json& result);
    std::int64_t define(const char* name, std::int64_t fallback) const;

    nlohmann::json offers(std::string_view lang) const;
    nlohmann::json withCards(std::int64_t player, nlohmann::json answer);
    nlohmann::json open(std::int64_t player, const nlohmann::json& params);
    nlohmann::json retry(std::int64_t player);
    nlohmann::json collect(std::int64_t player);
    nlohmann::json fuse(std::int64_t player);
    nlohmann::json buyCash(std::int64_t player, const nlohmann::json& params);

    Database& db_;
    Players& players_;
    std::uint64_t seed_;
    std::function<bool()> promotionRunning_;
    std::mutex randomMutex_;
    std::mt19937_64 random_; // guarded by randomMutex_
};

} // namespace standin
