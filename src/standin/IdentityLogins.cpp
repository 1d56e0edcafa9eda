#include "standin/IdentityLogins.h"

#include "standin/Database.h"
#include "standin/GameCenterStandin.h"
#include "standin/Gateway.h"
#include "standin/GoogleOAuth.h"
#include "standin/LoginActions.h"
#include "standin/Players.h"

namespace standin {
namespace {

using json = nlohmann::json;

std::string textParam(const Gateway::Call& call, std::size_t index) {
    const json& value = call.param(index);
    return value.is_string() && value.get_ref<const std::string&>().size() <= 256 ? value.get<std::string>()
                                                                                  : std::string();
}

json refused() {
    return {{"success", false}, {"alert", {{"type", "message"}, {"key", "_LOGIN_ER_IDENTIFIANTS"}}}};
}

} // namespace

IdentityLogins::IdentityLogins(Players& players, SessionStore& sessions, LoginActions& login, GoogleOAuth& google,
                               GameCenterStandin& gameCenter)
    : players_(players), sessions_(sessions), login_(login), google_(google), gameCenter_(gameCenter) {
    players_.database().execScript(R"sql(
        CREATE TABLE IF NOT EXISTS player_identities (
            network TEXT NOT NULL,
            network_id TEXT NOT NULL,
            player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
            PRIMARY KEY (network, network_id)
        );
    )sql");
}

std::optional<std::int64_t> IdentityLogins::holder(const std::string& network, const std::string& id) {
    auto rows = players_.database().query(
        "SELECT player_id FROM player_identities WHERE network = ? AND network_id = ?", {network, id});
    return rows.empty() ? std::nullopt : std::optional<std::int64_t>(Database::integer(rows[0][0]));
}

std::int64_t IdentityLogins::playerOf(const std::string& network, const std::string& id) {
    std::int64_t player = 0;
    Database& db = players_.database();
    db.transaction([&] {
        if (std::optional<std::int64_t> known = holder(network, id)) {
            player = *known;
            return;
        }
        Players::Player facts;
        facts.platform = network;
        facts.tutoriel = 1;
        player = players_.create(std::move(facts), true, {}, login_.hasher());
        db.run("INSERT INTO player_identities (network, network_id, player_id) VALUES (?, ?, ?)",
               {network, id, player});
    });
    return player;
}

void IdentityLogins::install(Gateway& gateway) {
    gateway.registerAction("LoginGateway_GPLogin", [this](const Gateway::Call& call) {
        const std::string token = textParam(call, 0);
        const std::optional<std::string> user = token.empty() ? std::nullopt : google_.userOfToken(token);
        if (!user) {
            return refused();
        }
        return login_.loggedIn(call.sessionId, playerOf(kGoogle, *user), kGoogle);
    });

    gateway.registerAction("LoginGateway_GCLogin", [this](const Gateway::Call& call) {
        const std::string id = textParam(call, 0);
        std::string why;
        if (id.empty() || !gameCenter_.verify(id, call.param(3), why)) {
            return refused();
        }
        return login_.loggedIn(call.sessionId, playerOf(kGameCenter, id), kGameCenter);
    });

    gateway.registerAction("LoginGateway_lierGC", [this](const Gateway::Call& call) {
        const std::optional<std::int64_t> player = LoginActions::sessionPlayer(sessions_, call.sessionId);
        if (!player || !players_.exists(*player)) {
            return LoginActions::sessionLost();
        }
        const std::string id = textParam(call, 0);
        std::string why;
        if (id.empty() || !gameCenter_.verify(id, call.param(2), why)) {
            return json{{"success", false}};
        }
        bool linked = false;
        players_.database().transaction([&] {
            const std::optional<std::int64_t> known = holder(kGameCenter, id);
            if (known) {
                linked = *known == *player;
                return;
            }
            players_.database().run("INSERT INTO player_identities (network, network_id, player_id) VALUES (?, ?, ?)",
                                    {std::string(kGameCenter), id, *player});
            linked = true;
        });
        return json{{"success", linked}};
    });
}

} // namespace standin
