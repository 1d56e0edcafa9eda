#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace content {
class GameContent;
}

namespace standin {

class BoundedServer;
class Database;

class Gateway;
class SessionStore;

// The players' seasonal leagues, in a table of their own keyed by player id: each player's league, division,
// points and the league event not yet told. A player enters the ranking with its first finished duel of a season;
// its league is the one of the content's "ligues" with the highest "points_min" its points reach, and its division
// the first of that league with room (the league's "nb_joueurs" at most). Its position counts the players of its
// division with more points (equal points: the smaller player id first). The master league is the one of the
// highest "points_min".
//
// Seasons (`league_seasons`) last the season length on the stand-in's clock, one after the other. When the clock
// has passed a season's end, the next call ends it: each placed player's final league and position are kept as its
// end-of-season event (status 8, with the league's "reward" as {"type": "cash", "value"}, credited then through
// the reward hook, once), and every placement goes, so the players are placed again by their duels of the new
// season.
//
//     Leagues leagues(db, content);
//     std::int64_t won = leagues.credit(player, 0);   // a won duel, as the real-time server reported it
//     leagues.standing(player)->position;
//     nlohmann::json block = leagues.takeStatus(player); // the answers' "ligue" block; the event is told once
//
// "History_getClassementsLigues": {"success", "classements": [the player's division (empty before it is placed),
// the master league's first kTop], "myPosition", "idLigue" (0 before it is placed), "divisionName", "idLigueMaitre",
// "season": {"id", "debut", "fin"}}; entries {"id", "pseudo", "classement", "avatar", "avatarPortail",
// "points_ligue"}.
//
// Control routes for tests: GET /_control/leagues/ID {"ligue", "division", "points", "position", "status"} (404
// before the player is ranked); POST /_control/leagues {"player", "points", "status"} places the player with those
// points ("status" optional: the event still to tell, 0 none); GET /_control/leagues/season {"id", "debut", "fin"}.
class Leagues {
public:
    // League status codes the stand-in announces.
    static constexpr int kStatusNone = 0;
    static constexpr int kStatusEntry = 3;
    static constexpr int kStatusPromotion = 6;
    static constexpr int kStatusSeason = 8;
    static constexpr std::int64_t kMaxPoints = 1000000000;
    static constexpr std::int64_t kDefaultSeasonSeconds = 14 * 86400;
    static constexpr std::int64_t kTop = 30;
    using Clock = std::function<std::int64_t()>;
    // Grants an end-of-season reward ({"type": "cash", "value"}) to a player.
    using Reward = std::function<void(std::int64_t player, const nlohmann::json& reward)>;

    struct Standing {
        std::int64_t ligue = 0;
        std::int64_t division = 1;
        std::int64_t points = 0;
        std::int64_t position = 0; // 1 is the first of the league
        int status = kStatusNone;  // the event not yet told
    };
    // A control route's body, checked: throws std::invalid_argument with the reason.
    struct Placement {
        std::int64_t player = 0;
        std::int64_t points = 0;
        int status = kStatusNone;
    };
    static Placement parsePlacement(const nlohmann::json& body);

    // The points a finished duel brings (0 won, 1 lost, 2 draw), from the content's "GAINS_COMBAT".
    std::int64_t pointsFor(int result) const;

    struct Season {
        std::int64_t id = 0;
        std::int64_t debut = 0;
        std::int64_t fin = 0;
    };

    // Without a clock, the system's time.
    Leagues(Database& db, std::shared_ptr<const content::GameContent> content, Clock clock = {},
            std::int64_t seasonSeconds = kDefaultSeasonSeconds);
    void onReward(Reward reward) { reward_ = std::move(reward); }

    // Nothing before the player's first finished duel.
    std::optional<Standing> standing(std::int64_t player);
    // Adds the points of a finished duel (0 won, 1 lost, 2 draw) in one step, placing the player on its first and
    // moving it up when its points reach a higher league; gives the points won.
    std::int64_t credit(std::int64_t player, int result);
    // The league status block of the answers ({"moved", "status", "idLigue", "points", "position"}, and "endSeason"
    // {"ligue", "position", "season", "reward"} for the end of a season); the event it tells is taken, so the next
    // block has "moved" false. Nothing before the player is ranked, unless a season ended for it.
    std::optional<nlohmann::json> takeStatus(std::int64_t player);
    // The league the points reach.
    std::int64_t ligueFor(std::int64_t points) const;
    // Places the player with those points and that event to tell; false for a player the stand-in does not know.
    bool place(const Placement& placement);
    // The running season, ending those the clock has passed.
    Season season();
    std::int64_t masterLigue() const;
    nlohmann::json ranking(std::int64_t player);

    void install(Gateway& gateway, SessionStore& sessions);
    void registerControl(BoundedServer& server);

private:
    // Ends every season the clock has passed; inside a transaction.
    void rollSeasons();
    std::optional<Standing> standingNow(std::int64_t player);
    // The first division of the league with room in it.
    std::int64_t divisionWithRoom(std::int64_t ligue);
    nlohmann::json entries(const std::string& where, const std::vector<std::int64_t>& params, std::int64_t limit);

    Database& db_;
    std::shared_ptr<const content::GameContent> content_;
    Clock clock_;
    std::int64_t seasonSeconds_;
    Reward reward_;
};

} // namespace standin
