#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>

namespace content {
class GameContent;
}

namespace standin {

class BoundedServer;
class Database;

// The players' seasonal leagues, in a table of their own keyed by player id: each player's league, points and
// the league event not yet told. A player enters the ranking with its first finished duel; its league is the one
// of the content's "ligues" with the highest "points_min" its points reach, and its position counts the players of
// that league with more points (equal points: the smaller player id first).
//
//     Leagues leagues(db, content);
//     std::int64_t won = leagues.credit(player, 0);   // a won duel, as the real-time server reported it
//     leagues.standing(player)->position;
//     nlohmann::json block = leagues.takeStatus(player); // the answers' "ligue" block; the event is told once
//
// Control routes for tests: GET /_control/leagues/ID {"ligue", "points", "position", "status"} (404 before the
// player is ranked); POST /_control/leagues {"player", "points", "status"} places the player with those points
// ("status" optional: the event still to tell, 0 none).
class Leagues {
public:
    // League status codes the stand-in announces.
    static constexpr int kStatusNone = 0;
    static constexpr int kStatusEntry = 3;
    static constexpr int kStatusPromotion = 6;
    static constexpr std::int64_t kMaxPoints = 1000000000;

    struct Standing {
        std::int64_t ligue = 0;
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

    Leagues(Database& db, std::shared_ptr<const content::GameContent> content);

    // Nothing before the player's first finished duel.
    std::optional<Standing> standing(std::int64_t player);
    // Adds the points of a finished duel (0 won, 1 lost, 2 draw) in one step, placing the player on its first and
    // moving it up when its points reach a higher league; gives the points won.
    std::int64_t credit(std::int64_t player, int result);
    // The league status block of the answers ({"moved", "status", "idLigue", "points", "position"}); the event it
    // tells is taken, so the next block has "moved" false. Nothing before the player is ranked.
    std::optional<nlohmann::json> takeStatus(std::int64_t player);
    // The league the points reach.
    std::int64_t ligueFor(std::int64_t points) const;
    // Places the player with those points and that event to tell; false for a player the stand-in does not know.
    bool place(const Placement& placement);

    void registerControl(BoundedServer& server);

private:
    Database& db_;
    std::shared_ptr<const content::GameContent> content_;
};

} // namespace standin
