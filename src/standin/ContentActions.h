#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace content {
class GameContent;
}

namespace standin {

class BoundedServer;
class DataStore;
class Gateway;
class SessionStore;

// The gateway actions that serve the game's content, and each player's progress on the trophies, which the stand-in
// keeps in its data store (record "tropheesProgress": player id to trophy id to progression):
// "TropheeGateway_get_trophee_by_id" answers {"success": true, "trophee": record} with the session's player's
// "progression" and "possede" (the target reached), or {"success": false} for a trophy the content lacks.
// A trophy's "compte" names what counts towards it: "duels" (finished duels), "victoires" (won duels),
// "defis_gagnes" (won challenges), "cartes" (distinct cards owned); progress stops at the target.
// The content's defines become the stand-in's defaults of "defines".
//
// Control route for tests: POST /_control/trophees/progress {"player": id, "trophee": id, "progression": n}.
class ContentActions {
public:
    static void install(Gateway& gateway, DataStore& data, SessionStore& sessions,
                        std::shared_ptr<const content::GameContent> content);
    // Before the control API's own routes, which answer every other control path.
    static void registerControl(BoundedServer& server, DataStore& data,
                                std::shared_ptr<const content::GameContent> content);

    // The trophy as the player sees it; nothing when the content lacks it.
    static std::optional<nlohmann::json> tropheeFor(const content::GameContent& content, DataStore& data,
                                                    std::optional<std::int64_t> player, const nlohmann::json& id);
    // Adds `by` to the player's progress on every trophy that counts `counted`.
    static void addProgress(const content::GameContent& content, DataStore& data, std::int64_t player,
                            const std::string& counted, std::int64_t by);
    // Sets the player's progress on every trophy that counts `counted` (a count the stand-in holds elsewhere).
    static void setProgress(const content::GameContent& content, DataStore& data, std::int64_t player,
                            const std::string& counted, std::int64_t value);
    // A whole id of 1 or more, sent as a number or as its text.
    static std::optional<std::int64_t> idOf(const nlohmann::json& value);
};

} // namespace standin
