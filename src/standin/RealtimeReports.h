#pragma once

#include "standin/CardStatsActions.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace content {
class GameContent;
}

namespace standin {

class BoundedServer;
class DataStore;
class Gateway;
class SessionStore;

// What the real-time server reports, taken only when signed with the key of the player tokens (header
// "X-Realtime-Signature": HMAC-SHA256 of "<path>\n<body>") and stamped within kMaxSkewSeconds of now:
//   POST /_realtime/result    a finished duel: recorded once per "duel", each player's gains and league points
//                             credited and its cards' figures recorded; answers {"success", "sides": [{"player",
//                             "gains", "ptsLigue"}]} (the same again for a duel sent again)
//   POST /_realtime/presence  a player's real-time session came or went
//   POST /_realtime/challenge {"idDefi"} -> {"challenger", "challenged", "state"} (404 when unknown)
//   POST /_realtime/player    {"player"} -> {"cards", "admin", "emotes", "lang" (the player's language), "ligue" and
//                             "position" once ranked}
//                             (404 when unknown)
//   POST /_realtime/load      one of several real-time processes: its address, load and the players it holds
//                             (Hooks::load; RealtimeAddressFiles::parseLoad)
// "Game_endGame" answers the session's player from the latest duel the server reported, never from the app, with
// its league status block as "ligue" once the player is ranked, the trophies' progress as "tropheesDeclenchement"; its
// "gains" add to the duel's "cash" and "xp" the balances they led to (Hooks::balances), which the app's panel takes
// from any answer. Control routes for tests: GET /_control/realtime/results, /_control/realtime/gains,
// /_control/realtime/online; POST /_control/realtime/challenge {"idDefi", "challenger", "challenged", "state"}.
class RealtimeReports {
public:
    static constexpr std::int64_t kMaxSkewSeconds = 300;
    // Results kept; older ones go (the gains they credited stay).
    static constexpr std::size_t kMaxResults = 1000;
    // Longest lists of a report: the cards of a side, the victims of a card.
    static constexpr std::size_t kMaxCards = 64;
    // The most damage one card may have dealt in a duel.
    static constexpr std::int64_t kMaxDamage = 1000000;
    // Longest nickname a side may carry.
    static constexpr std::size_t kMaxPseudo = 64;

    // A report's body.
    struct Result {
        std::string duel;
        std::string mode;
        std::int64_t challenge = 0;
        struct Side {
            std::optional<std::int64_t> player;
            int result = 2;
            int score = 0;
            // What the side's cards did ("cards"; none when the report has no such list).
            std::vector<CardStatsActions::DuelCard> cards;
            // The nickname it played under and its whole deck in bench order ("pseudo", "deck"; optional).
            std::string pseudo;
            std::vector<std::int64_t> deck;
        };
        std::vector<Side> sides;
        // The rounds in play order ("rounds", optional): side 0's card, side 1's card, the winner (0, 1, 2 a draw).
        struct Round {
            std::int64_t card0 = 0;
            std::int64_t card1 = 0;
            int winner = 2;
        };
        std::vector<Round> rounds;
    };
    // Where the facts go beyond the reports' own records; each hook may be empty.
    struct Hooks {
        // Credits a duel's gains; true when the experience took the player to a new level.
        std::function<bool(std::int64_t player, std::int64_t cash, std::int64_t xp)> credit;
        std::function<void(std::int64_t player, bool online, std::int64_t sfsId)> presence;
        // The challenge as the friends' store holds it, or nothing (then the control record answers).
        std::function<std::optional<nlohmann::json>(std::int64_t idDefi)> challenge;
        // A challenge's duel was played (its result reported).
        std::function<void(std::int64_t idDefi)> played;
        // What a player's cards did in a finished duel; called once per duel for each side with a player.
        std::function<void(std::int64_t player, const std::vector<CardStatsActions::DuelCard>& cards)> duelCards;
        // What the server plays a player with: {"cards": [catalogue ids of its chosen cards], "admin", "emotes"
        // (owned), "lang", "ligue" and "position" once ranked}, or nothing for a player the stand-in does not know.
        std::function<std::optional<nlohmann::json>(std::int64_t player)> player;
        // Credits the league points of a finished duel (0 won, 1 lost, 2 draw) and gives them.
        std::function<std::int64_t(std::int64_t player, int result)> leaguePoints;
        // The player's league status block ("ligue" of "Game_endGame"), or nothing before it is ranked.
        std::function<std::optional<nlohmann::json>(std::int64_t player)> leagueStatus;
        // The player's balances now as an answer's "gains" sets the panel: {"newCash", "newCoins", "energyInfos",
        // "xpInfos"}, or nothing for a player the stand-in does not know.
        std::function<std::optional<nlohmann::json>(std::int64_t player)> balances;
        // What "Game_endGame" tells of the player's trophies ("tropheesDeclenchement"), or nothing.
        std::function<std::optional<nlohmann::json>(std::int64_t player)> trophies;
        // A duel reported for the first time, once it is on record (ratings, match history, trophies).
        std::function<void(const Result& result)> finished;
        // The player's rating once a duel of that mode is on record, or nothing for a mode that is not ranked.
        std::function<std::optional<std::int64_t>(std::int64_t player, const std::string& mode)> rating;
        // A process's load report; throws std::invalid_argument for a bad one.
        std::function<void(const nlohmann::json& body)> load;
    };

    // Checks a report's body: throws std::invalid_argument with the reason.
    static Result parseResult(const nlohmann::json& body);

    RealtimeReports(DataStore& data, SessionStore& sessions, std::string key,
                    std::shared_ptr<const content::GameContent> content, Hooks hooks = {});

    void registerRoutes(BoundedServer& server);
    void install(Gateway& gateway);

private:
    nlohmann::json result(const nlohmann::json& body);
    nlohmann::json presence(const nlohmann::json& body);
    std::optional<nlohmann::json> challenge(const nlohmann::json& body);
    nlohmann::json gainsFor(int result) const;

    DataStore& data_;
    SessionStore& sessions_;
    std::string key_;
    std::shared_ptr<const content::GameContent> content_;
    Hooks hooks_;
    std::mutex mutex_; // the records change together
};

} // namespace standin
