/*
 * Sells card boosters and crystal packs, and carries a drawn card from its draw to the player's
 * collection. A draw is first saved as JSON in the player's single row of player_boosters; later
 * requests read that row back and either replace it with a reroll, apply it or turn it into
 * experience. Payment, change of cards and change of the row share one database transaction, so
 * they stand or fall together. Opening must come before rerolling, collecting or fusing, and a
 * pending row blocks the next opening. The random source is shared by all players behind its own
 * mutex. The gateway actions at the end wrap these steps with the session check and the new
 * balances.
 */
#include "standin/BoosterShop.h"

#include "content/GameContent.h"
#include "standin/Database.h"
#include "standin/Gateway.h"
#include "standin/LoginActions.h"
#include "standin/PlayerDataActions.h"
#include "standin/Players.h"
#include "standin/SessionStore.h"

#include "platform/core/JsonText.h"

#include <map>
#include <string>
#include <vector>

namespace standin {
namespace {

using json = nlohmann::json;

// These numbers are saved inside the pending row and sent to the app; collecting and fusing branch
// on them later. Renumbering them would change the meaning of rows already stored.
constexpr std::int64_t kNew = 0;
constexpr std::int64_t kUpgradable = 1;
constexpr std::int64_t kOwned = 2;
constexpr std::int64_t kXpUpgradable = 3;

// Carries no "status" key, which is how the opening and reroll actions tell a refusal from a held
// draw.
json refusal(const char* key) {
    return {{"success", false}, {"error", {{"type", "message"}, {"key", key}}}};
}

json shortOf(const char* currency) {
    return {{"success", false}, {"error", {{"type", "currency"}, {"currency", currency}}}};
}

// Reads a request parameter without throwing: a params value that is no array, a short array, or
// an element such as "3" or 3.0 gives nothing, and the callers turn that into a refusal.
std::optional<std::int64_t> integerAt(const json& params, std::size_t index) {
    if (!params.is_array() || params.size() <= index || !params[index].is_number_integer()) {
        return std::nullopt;
    }
    return params[index].get<std::int64_t>();
}

std::int64_t integerOf(const json& record, const char* key, std::int64_t fallback = 0) {
    const auto it = record.is_object() ? record.find(key) : record.end();
    return it != record.end() && it->is_number_integer() ? it->get<std::int64_t>() : fallback;
}

// The price of a booster: plix when it has a plix price, else crystals; while the promotion runs, its "promo" percent
// off (a whole percent from 1 to 99; the price stays at least 1).
struct Price {
    // Points at a string literal, so there is nothing to free; the same text goes out to the app
    // as the currency.
    const char* currency;
    std::int64_t amount;
    std::int64_t before = 0; // the price without the discount; 0: none
    std::int64_t promo = 0;
};

// A plix price of 0 or less counts as absent and the crystal price is used, with a negative one
// raised to 0. A price of 0 gets no discount, so `before` stays 0 and no old price is shown.
Price priceOf(const json& booster, bool promotion) {
    const std::int64_t plix = integerOf(booster, "prix_plix");
    Price price =
        plix > 0 ? Price{"coins", plix} : Price{"cash", std::max<std::int64_t>(0, integerOf(booster, "prix_cash"))};
    const std::int64_t promo = integerOf(booster, "promo");
    if (promotion && promo >= 1 && promo <= 99 && price.amount > 0) {
        price.before = price.amount;
        price.promo = promo;
        // Multiplies before dividing, and the division drops the fraction: 250 at 15 percent off
        // gives 21250 / 100 = 212. A price of 1 at 50 percent off would give 0 and is held at 1.
        price.amount = std::max<std::int64_t>(1, price.amount * (100 - promo) / 100);
    }
    return price;
}

} // namespace

// The seed actually used is kept in seed_, even when it was chosen at random, so that reseed() can
// return to the same start. random_ is built from seed_, which therefore has to stay declared
// before it.
BoosterShop::BoosterShop(Database& db, Players& players, std::uint64_t seed)
    : db_(db), players_(players), seed_(seed != 0 ? seed : std::random_device{}()), random_(seed_) {
    // One pending booster per player: the last one opened and not yet collected.
    db_.execScript(R"(
        CREATE TABLE IF NOT EXISTS player_boosters (
            player_id INTEGER PRIMARY KEY REFERENCES players(id) ON DELETE CASCADE,
            booster_id INTEGER NOT NULL,
            result TEXT NOT NULL
        );
    )");
}

std::int64_t BoosterShop::define(const char* name, std::int64_t fallback) const {
    return integerOf(players_.defines(), name, fallback);
}

// Takes the same lock as pick(), since a draw on another thread may be using the generator.
void BoosterShop::reseed() {
    std::lock_guard lock(randomMutex_);
    random_.seed(seed_);
}

// Both bounds of the distribution are included, hence count - 1. A count of 0 would wrap to the
// largest size_t, so callers rule out an empty list first, as drawCard does.
std::int64_t BoosterShop::pick(std::size_t count) {
    std::lock_guard lock(randomMutex_);
    return static_cast<std::int64_t>(std::uniform_int_distribution<std::size_t>(0, count - 1)(random_));
}

std::optional<json> BoosterShop::booster(std::int64_t boosterId) const {
    for (const json& offer : players_.content().boosters()) {
        if (integerOf(offer, "id", -1) == boosterId) {
            return offer;
        }
    }
    return std::nullopt;
}

// Builds two lists of the booster's rarity: all its cards, and those not below the level owned in
// their group. With level 2 of a group owned, its level 1 is left out while levels 2 and 3 stay
// in, so a duplicate can still be drawn. Owned cards of other rarities count towards the group's
// level too.
std::optional<std::int64_t> BoosterShop::drawCard(std::int64_t player, const json& booster) {
    const json& catalogue = players_.content().cartes();
    // The highest level of each group the player owns: a draw never falls below it.
    std::map<std::int64_t, std::int64_t> ownedLevel;
    for (const Players::OwnedCard& card : players_.cards(player)) {
        const auto it = catalogue.find(std::to_string(card.cardId));
        if (it != catalogue.end()) {
            // operator[] starts an unseen group at 0, so the first owned card sets the level and
            // later ones can only raise it.
            std::int64_t& level = ownedLevel[integerOf(*it, "groupe")];
            level = std::max(level, integerOf(*it, "niveau", 1));
        }
    }
    const std::int64_t rarity = integerOf(booster, "rarete");
    std::vector<std::int64_t> ofRarity;
    std::vector<std::int64_t> open;
    // The catalogue is walked in the text order of its keys ("10" before "2"). That fixed order,
    // with the same seed and the same owned cards, makes a draw repeatable.
    for (const auto& [key, card] : catalogue.items()) {
        if (integerOf(card, "rarete") != rarity) {
            continue;
        }
        const std::int64_t id = integerOf(card, "id");
        ofRarity.push_back(id);
        const auto owned = ownedLevel.find(integerOf(card, "groupe"));
        if (owned == ownedLevel.end() || integerOf(card, "niveau", 1) >= owned->second) {
            open.push_back(id);
        }
    }
    // When every card of the rarity is below an owned level, the draw falls back to the whole
    // rarity. It therefore fails only when the catalogue has no card of that rarity.
    const std::vector<std::int64_t>& from = open.empty() ? ofRarity : open;
    if (from.empty()) {
        return std::nullopt;
    }
    return from[static_cast<std::size_t>(pick(from.size()))];
}

// Compares the card with the player's collection and describes what collecting it would do; it
// writes nothing, so the caller has to store the result. With no copy and no lower level of the
// group owned, the status stays kNew.
json BoosterShop::resultFor(std::int64_t player, std::int64_t cardId, bool retry) {
    const json& catalogue = players_.content().cartes();
    // A const lookup of a missing key is undefined behaviour, so the card must be in the
    // catalogue. holdCard checks this; drawCard hands over the "id" field, so each card's id has
    // to equal its key.
    const json& drawn = catalogue[std::to_string(cardId)];
    json result{{"status", kNew}, {"id_carte", cardId}, {"retry", retry ? 1 : 0}};
    for (const Players::OwnedCard& card : players_.cards(player)) {
        const auto it = catalogue.find(std::to_string(card.cardId));
        if (it == catalogue.end() || integerOf(*it, "groupe") != integerOf(drawn, "groupe")) {
            continue;
        }
        // An exact copy settles the matter at once and overrides an upgrade found earlier in the
        // loop.
        if (card.cardId == cardId) {
            result["status"] = kOwned;
            result["gain"] = std::max<std::int64_t>(0, define("PRIX_VENTE_DOUBLON_CASH", 0));
            return result;
        }
        const std::int64_t level = integerOf(*it, "niveau", 1);
        if (level < integerOf(drawn, "niveau", 1)) {
            // The threshold is the one for the owned copy's next level, whatever level was drawn:
            // a level 1 copy with 5 points and XP_EVOLUTION_2 at 5 gives kXpUpgradable, with 4
            // points kUpgradable. Without the constant it is kUpgradable. If several lower copies
            // are owned, the last one listed is the one replaced.
            const std::int64_t next = define(("XP_EVOLUTION_" + std::to_string(level + 1)).c_str(), -1);
            result["status"] = next >= 0 && card.xp >= next ? kXpUpgradable : kUpgradable;
            result["owned"] = card.cardId;
        }
    }
    return result;
}

// The player id is the primary key, so this overwrites a row already there. The reroll relies on
// that; the other callers check pending() first so as not to lose a held card.
void BoosterShop::store(std::int64_t player, std::int64_t boosterId, const json& result) {
    db_.run("INSERT OR REPLACE INTO player_boosters (player_id, booster_id, result) VALUES (?, ?, ?)",
            {player, boosterId, result.dump()});
}

// A row whose text does not decode to a JSON object counts as no pending booster.
std::optional<json> BoosterShop::pending(std::int64_t player) {
    const auto rows = db_.query("SELECT result FROM player_boosters WHERE player_id = ?", {player});
    if (rows.empty()) {
        return std::nullopt;
    }
    std::optional<json> result = platform::JsonText::tryDecode(Database::text(rows[0][0]));
    return result && result->is_object() ? result : std::nullopt;
}

std::optional<json> BoosterShop::holdCard(std::int64_t player, std::int64_t cardId) {
    std::optional<json> held;
    db_.transaction([&] {
        if (!players_.content().cartes().contains(std::to_string(cardId)) || pending(player)) {
            return;
        }
        held = resultFor(player, cardId, false);
        // The card comes from no booster, so 0 is stored as its id. The result's retry flag of 0
        // already makes retry() refuse it.
        store(player, 0, *held);
    });
    return held;
}

std::optional<json> BoosterShop::holdDraw(std::int64_t player, std::int64_t boosterId) {
    std::optional<json> held;
    db_.transaction([&] {
        const std::optional<json> offer = booster(boosterId);
        // The draw precedes the pending check, so a call that ends up holding nothing may still
        // have advanced the seeded sequence.
        const std::optional<std::int64_t> card = offer ? drawCard(player, *offer) : std::nullopt;
        if (!card || pending(player)) {
            return;
        }
        held = resultFor(player, *card, false);
        store(player, boosterId, *held);
    });
    return held;
}

json BoosterShop::open(std::int64_t player, const json& params) {
    const std::optional<std::int64_t> id = integerAt(params, 0);
    const std::optional<json> offer = id ? booster(*id) : std::nullopt;
    if (!offer) {
        return refusal("_ERREUR_GENERALE");
    }
    json answer;
    db_.transaction([&] {
        if (pending(player)) {
            answer = refusal("_BOUTIQUE_BOOSTERS_EN_COURS");
            return;
        }
        // Drawn before payment, so that a booster with no card to give is refused without charge.
        // A player short of money has then used up a random number as well.
        const std::optional<std::int64_t> card = drawCard(player, *offer);
        if (!card) {
            answer = refusal("_ERREUR_GENERALE");
            return;
        }
        // The promotion is asked again at payment, so the price can differ from the one listed if
        // it started or ended in between. The empty function is tested first because calling it
        // would throw.
        const Price price = priceOf(*offer, promotionRunning_ && promotionRunning_());
        const bool plix = std::string_view(price.currency) == "coins";
        // spend() takes plix first and crystals second: a booster at 212 plix becomes (212, 0),
        // one at 30 crystals (0, 30).
        if (!players_.spend(player, plix ? price.amount : 0, plix ? 0 : price.amount)) {
            answer = shortOf(price.currency);
            return;
        }
        answer = resultFor(player, *card, true);
        store(player, *id, answer);
    });
    return answer;
}

json BoosterShop::retry(std::int64_t player) {
    json answer;
    db_.transaction([&] {
        const std::optional<json> held = pending(player);
        // The saved result does not name its booster, so the id is read from the row to draw again
        // from the same one.
        const auto rows = db_.query("SELECT booster_id FROM player_boosters WHERE player_id = ?", {player});
        const std::optional<json> offer = rows.empty() ? std::nullopt : booster(Database::integer(rows[0][0]));
        if (!held || !offer || integerOf(*held, "retry") != 1) {
            answer = refusal("_ERREUR_GENERALE");
            return;
        }
        // A missing constant reads as -1 and refuses the reroll, while 0 makes it free.
        const std::int64_t price = define("PRICE_REROLL", -1);
        const std::optional<std::int64_t> card = drawCard(player, *offer);
        if (price < 0 || !card) {
            answer = refusal("_ERREUR_GENERALE");
            return;
        }
        if (!players_.spend(player, price, 0)) {
            answer = shortOf("coins");
            return;
        }
        // Storing the flag as 0 closes the reroll, and the new row replaces the first draw, which
        // is lost. The status is worked out afresh for the new card.
        answer = resultFor(player, *card, false);
        store(player, integerOf(*offer, "id"), answer);
    });
    return answer;
}

// Applies what the saved result says rather than judging the collection again, then removes the
// row in the same transaction, so a second call finds nothing pending and is refused.
json BoosterShop::collect(std::int64_t player) {
    json answer;
    db_.transaction([&] {
        const std::optional<json> held = pending(player);
        if (!held) {
            answer = refusal("_ERREUR_GENERALE");
            return;
        }
        const std::int64_t card = integerOf(*held, "id_carte");
        switch (integerOf(*held, "status")) {
        case kUpgradable:
        case kXpUpgradable:
            // The drawn card takes the place of the owned one (its chosen slot and position); a copy gone meanwhile
            // makes it a new card.
            if (db_.run("UPDATE player_cards SET card_id = ?, xp = 0 WHERE player_id = ? AND card_id = ?",
                        {card, player, integerOf(*held, "owned")}) == 0) {
                players_.addCard(player, card);
            }
            break;
        case kOwned:
            // credit() takes crystals first, the reverse of spend(). The amount is the one saved
            // at the draw, so a later change of the constant does not affect it.
            players_.credit(player, integerOf(*held, "gain"), 0);
            break;
        default:
            players_.addCard(player, card);
            break;
        }
        db_.run("DELETE FROM player_boosters WHERE player_id = ?", {player});
        answer = {{"success", true}};
    });
    return answer;
}

// Adds one point to the owned copy of a pending duplicate. With XP_EVOLUTION_2 at 5, a level 1
// copy goes from 4 to 5; at 5 the next attempt is refused.
json BoosterShop::fuse(std::int64_t player) {
    json answer;
    db_.transaction([&] {
        const std::optional<json> held = pending(player);
        if (!held || integerOf(*held, "status") != kOwned) {
            answer = refusal("_ERREUR_GENERALE");
            return;
        }
        const std::int64_t cardId = integerOf(*held, "id_carte");
        const json& drawn = players_.content().cartes()[std::to_string(cardId)];
        const std::int64_t next =
            define(("XP_EVOLUTION_" + std::to_string(integerOf(drawn, "niveau", 1) + 1)).c_str(), -1);
        for (Players::OwnedCard card : players_.cards(player)) {
            if (card.cardId != cardId) {
                continue;
            }
            // Leaving the loop leads to the refusal below with the row untouched, so a copy at its
            // limit, or without a next level, can still be collected for crystals.
            if (next < 0 || card.xp >= next) {
                break;
            }
            ++card.xp;
            players_.saveCard(player, card);
            db_.run("DELETE FROM player_boosters WHERE player_id = ?", {player});
            answer = {{"success", true}, {"newXP", card.xp}};
            return;
        }
        answer = refusal("_ERREUR_GENERALE");
    });
    return answer;
}

json BoosterShop::buyCash(std::int64_t player, const json& params) {
    const std::optional<std::int64_t> index = integerAt(params, 0);
    const json packs = players_.defines().value("_CASH_PLIX_PALLIER", json());
    // The index is checked while still signed, before the cast: with three packs 0 to 2 pass, and
    // -1 and 3 are refused. A missing list arrives as null and fails the array test.
    if (!index || !packs.is_array() || *index < 0 || *index >= static_cast<std::int64_t>(packs.size())) {
        return refusal("_ERREUR_GENERALE");
    }
    const json& pack = packs[static_cast<std::size_t>(*index)];
    const std::int64_t crystals = integerOf(pack, "nb_cash", -1);
    const std::int64_t price = integerOf(pack, "prix_plix", -1);
    // Either number missing refuses the purchase, so a pack without a price is not given away.
    if (crystals < 0 || price < 0) {
        return refusal("_ERREUR_GENERALE");
    }
    json answer;
    db_.transaction([&] {
        if (!players_.spend(player, price, 0)) {
            answer = shortOf("coins");
            return;
        }
        players_.credit(player, crystals, 0);
        answer = {{"success", true}};
    });
    return answer;
}

json BoosterShop::offers(std::string_view lang) const {
    const json& texts = players_.content().textes(lang);
    json out = json::array();
    // Asked once for the whole list, so that all its prices follow the same answer.
    const bool promotion = promotionRunning_ && promotionRunning_();
    for (const json& booster : players_.content().boosters()) {
        const Price price = priceOf(booster, promotion);
        json offer = {{"id", integerOf(booster, "id")},
                      {"version", integerOf(booster, "version", 1)},
                      {"nom", texts.value(std::to_string(integerOf(booster, "id_nom")), std::string())},
                      {"description", ""},
                      {"prix", price.amount},
                      {"monnaie", price.currency}};
        if (price.before > 0) {
            offer["old_prix"] = price.before;
            offer["promo"] = price.promo;
        }
        out.push_back(std::move(offer));
    }
    return out;
}

// The answer passed in is already complete when the lists are read, so they show the collection
// after the change. A refusal passes through unchanged.
json BoosterShop::withCards(std::int64_t player, json answer) {
    if (answer.value("success", false) == true) {
        answer["cartes_display"] = players_.items(player, "carte_display");
        answer["cartes_player"] = PlayerDataActions::playerCards(players_, player);
    }
    return answer;
}

// The registered actions keep this shop and the session store by reference, so both must outlive
// the gateway's use of them.
void BoosterShop::install(Gateway& gateway, SessionStore& sessions) {
    // Each action of the session's player; a player action without one is a lost session. A successful answer
    // carries the balances after it.
    using Handler = json (*)(BoosterShop&, std::int64_t, const Gateway::Call&);
    auto forPlayer = [this, &sessions](Handler handler) {
        return [this, &sessions, handler](const Gateway::Call& call) {
            const std::optional<std::int64_t> player = LoginActions::sessionPlayer(sessions, call.sessionId);
            // A session can still name a player who no longer exists; that is answered as a lost
            // session too.
            if (!player || !players_.exists(*player)) {
                return LoginActions::sessionLost();
            }
            json answer = handler(*this, *player, call);
            // An answer without "success" counts as successful, which is how the pending booster's
            // answer also gets its balances. They are read after the handler, so they include what
            // it spent or credited.
            if (answer.value("success", true) == true && answer.is_object()) {
                const std::optional<Players::Player> now = players_.find(*player);
                answer["cash"] = now->cash;
                answer["coins"] = now->coins;
            }
            return answer;
        };
    };
    // Registered without forPlayer, so the list can be read without a session player; the player,
    // if there is one, only helps to choose the language.
    gateway.registerAction("BoutiqueGateway_loadBoosters", [this, &sessions](const Gateway::Call& call) {
        return json{{"boosters", offers(players_.answerLanguage(
                                     call.lang, LoginActions::sessionPlayer(sessions, call.sessionId)))}};
    });
    gateway.registerAction("BoutiqueGateway_boosterOuvrir",
                           forPlayer([](BoosterShop& shop, std::int64_t player, const Gateway::Call& call) {
                               json answer = shop.open(player, call.params);
                               // "success" is added after the result was stored, so the saved row
                               // does not contain it.
                               if (answer.contains("status")) {
                                   answer["success"] = true;
                               }
                               return answer;
                           }));
    gateway.registerAction("BoutiqueGateway_boosterRetry",
                           forPlayer([](BoosterShop& shop, std::int64_t player, const Gateway::Call&) {
                               json answer = shop.retry(player);
                               if (answer.contains("status")) {
                                   answer["success"] = true;
                               }
                               return answer;
                           }));
    gateway.registerAction("BoutiqueGateway_boosterRecupererCarte",
                           forPlayer([](BoosterShop& shop, std::int64_t player, const Gateway::Call&) {
                               return shop.withCards(player, shop.collect(player));
                           }));
    gateway.registerAction("BoutiqueGateway_boosterConvertirXP",
                           forPlayer([](BoosterShop& shop, std::int64_t player, const Gateway::Call&) {
                               return shop.withCards(player, shop.fuse(player));
                           }));
    gateway.registerAction("Load_get_booster_en_cours",
                           forPlayer([](BoosterShop& shop, std::int64_t player, const Gateway::Call&) {
                               const std::optional<json> held = shop.pending(player);
                               // The result is nested under its own key, which keeps the balances
                               // added by forPlayer outside it.
                               return json{{"booster_en_cours", held ? *held : json(false)}};
                           }));
    gateway.registerAction("Player_buyCash",
                           forPlayer([](BoosterShop& shop, std::int64_t player, const Gateway::Call& call) {
                               return shop.buyCash(player, call.params);
                           }));
}

} // namespace standin
