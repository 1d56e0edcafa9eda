#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace content {
class GameContent;
}

namespace standin {

class DataStore;
class Gateway;
class LoginActions;
class Players;
class SessionStore;

// "Load_get_datas": everything the app learns after a login (with a fresh player token, whose claims follow the
// player's state at this moment), made from the session's player and the content:
// "filemtime", "textes", "aggregats", "capas", "defines", "time" (Unix seconds, 64 bits), "urls", "access",
// "emotes" (with the player's "owned"), "player" (the player record, see playerRecord), "cartes", "decks" (with the
// player's "possede", "active" and chosen competences), "groupes", "trophees" (with the player's progression),
// "ligues", "loading_img", "cartes_display", "cartes_player" (keyed by catalogue id), "boosters",
// "booster_en_cours", "internet_check", "paliers_banque" and "daily".
//
// The data store's records "urls" (names to addresses; one without a scheme is under the stand-in's root) and
// "access" (rights by name) are control records; the player's shown-but-locked cards are its items of kind
// "carte_display".
class PlayerDataActions {
public:
    using BaseUrl = std::function<std::string()>;
    // The player's daily bonus block, "daily" of the answer (left out without it).
    using DailyBlock = std::function<nlohmann::json(std::int64_t player)>;
    // The booster the player still holds, "booster_en_cours" of the answer (false without it).
    using PendingBooster = std::function<nlohmann::json(std::int64_t player)>;

    static void install(Gateway& gateway, DataStore& data, SessionStore& sessions, Players& players,
                        LoginActions& login, std::shared_ptr<const content::GameContent> content, BaseUrl baseUrl,
                        DailyBlock daily = {}, PendingBooster pendingBooster = {},
                        const std::string& googleLicenceKey = {});

    // The record "player" of the answer. `token` is the session's player token; `lang` the content language of
    // the suggested nickname.
    static nlohmann::json playerRecord(Players& players, std::int64_t player, const std::string& token,
                                       std::string_view lang);
    // "cartes_player": the collection keyed by catalogue id.
    static nlohmann::json playerCards(Players& players, std::int64_t player);
};

} // namespace standin
