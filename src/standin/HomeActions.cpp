#include "standin/HomeActions.h"

#include "content/GameContent.h"
#include "standin/DataStore.h"
#include "standin/Gateway.h"
#include "standin/Leagues.h"
#include "standin/LoginActions.h"
#include "standin/Players.h"
#include "standin/SessionStore.h"

#include <optional>
#include <vector>

namespace standin {
namespace {

using json = nlohmann::json;

// The five collection ids of the choice, or nothing when the argument is not a list of whole numbers.
std::optional<std::vector<std::int64_t>> collectionIds(const json& params) {
    if (params.empty() || !params[0].is_array()) {
        return std::nullopt;
    }
    std::vector<std::int64_t> ids;
    for (const json& id : params[0]) {
        if (id.is_number_integer()) {
            ids.push_back(id.get<std::int64_t>());
        } else if (id.is_string() && !id.get_ref<const std::string&>().empty() &&
                   id.get_ref<const std::string&>().size() < 19 &&
                   id.get_ref<const std::string&>().find_first_not_of("0123456789") == std::string::npos) {
            ids.push_back(std::stoll(id.get<std::string>()));
        } else {
            return std::nullopt;
        }
    }
    return ids;
}

} // namespace

json HomeActions::balances(Players& players, std::int64_t player) {
    const Players::Player p = players.settled(*players.find(player));
    const Players::Level level = players.level(p.xp);
    return {
        {"cash", p.cash},
        {"coins", p.coins},
        {"energyInfos", {{"pe", p.energy}, {"pe_max", p.energyMax}, {"pe_regen", p.energyRegen}}},
        {"xpInfos", {{"niveau", level.niveau}, {"xp_min", level.xpMin}, {"xp_max", level.xpMax}, {"xp", level.xp}}}};
}

void HomeActions::install(Gateway& gateway, DataStore& data, SessionStore& sessions, Players& players,
                          Leagues* leagues) {
    auto current = [&sessions, &players](const Gateway::Call& call) -> std::optional<Players::Player> {
        std::optional<std::int64_t> id = LoginActions::sessionPlayer(sessions, call.sessionId);
        std::optional<Players::Player> found = id ? players.find(*id) : std::nullopt;
        return found ? std::optional(players.settled(*found)) : std::nullopt;
    };

    data.setDefault("banniereInfos", json{{"bannieres", json::array()}});
    gateway.registerAction("Load_on_load_welcome", [current, &data, &players, leagues](const Gateway::Call& call) {
        std::optional<Players::Player> p = current(call);
        if (!p) {
            return LoginActions::sessionLost();
        }
        json answer = {{"lvl_up", balances(players, p->id)}, {"banniereInfos", data.get("banniereInfos")}};
        // The catalogue goes out again only when the app holds another one than ours.
        const json& cartes = players.content().cartes();
        const json held = call.params.empty() ? json() : call.params[0];
        if (!held.is_number_integer() || held.get<std::int64_t>() != static_cast<std::int64_t>(cartes.size())) {
            answer["cartes"] = cartes;
        }
        if (leagues != nullptr) {
            if (auto block = leagues->takeStatus(p->id)) {
                answer["ligue"] = std::move(*block);
            }
        }
        return answer;
    });

    gateway.registerAction("Collection_selectCartes", [current, &players](const Gateway::Call& call) {
        std::optional<Players::Player> p = current(call);
        if (!p) {
            return LoginActions::sessionLost();
        }
        std::optional<std::vector<std::int64_t>> ids = collectionIds(call.params);
        if (!ids) {
            return json{{"success", false}, {"error", "A deck is a list of five collection ids"}};
        }
        try {
            players.selectCards(p->id, *ids);
        } catch (const Players::Refused& refused) {
            return json{{"success", false}, {"error", refused.what()}};
        }
        return json{{"success", true}, {"time", players.now()}};
    });

    gateway.registerAction("Player_setMute", [current, &players](const Gateway::Call& call) {
        std::optional<Players::Player> p = current(call);
        if (!p) {
            return LoginActions::sessionLost();
        }
        const json value = call.params.empty() ? json() : call.params[0];
        if (!value.is_number_integer() || (value.get<std::int64_t>() != 0 && value.get<std::int64_t>() != 1)) {
            return json{{"success", false}, {"error", "The mute option is 0 or 1"}};
        }
        // One column only: the rest of a record read earlier never goes back over newer balances.
        players.database().run("UPDATE players SET sound_mute = ? WHERE id = ?", {value.get<std::int64_t>(), p->id});
        return json{{"success", true}};
    });
}

} // namespace standin
