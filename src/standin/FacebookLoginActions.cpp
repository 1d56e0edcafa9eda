#include "standin/FacebookLoginActions.h"

#include "standin/FacebookGraph.h"
#include "standin/Gateway.h"
#include "standin/LoginActions.h"
#include "standin/PasswordHash.h"
#include "standin/Players.h"

#include <nlohmann/json.hpp>

namespace standin {
namespace {

using json = nlohmann::json;

std::string textParam(const Gateway::Call& call, std::size_t index) {
    if (index >= call.params.size()) {
        return {};
    }
    const json& value = call.params[index];
    if (value.is_string()) {
        return value.get<std::string>();
    }
    // The app sends the user id as text; a number is the same id.
    return value.is_number_integer() ? std::to_string(value.get<std::int64_t>()) : std::string();
}

json linkAnswer(bool success, const char* message, const std::string& platform) {
    return {{"success", success}, {"message", message}, {"portail", platform}};
}

} // namespace

FacebookLoginActions::FacebookLoginActions(Players& players, SessionStore& sessions, LoginActions& login,
                                           FacebookGraph& graph)
    : players_(players), sessions_(sessions), login_(login), graph_(graph) {
    players_.database().execScript(R"sql(
        CREATE TABLE IF NOT EXISTS player_facebook (
            player_id INTEGER PRIMARY KEY REFERENCES players(id) ON DELETE CASCADE,
            fb_user TEXT NOT NULL UNIQUE
        );
    )sql");
}

std::optional<std::int64_t> FacebookLoginActions::playerOf(const std::string& facebookUser) {
    auto rows = players_.database().query("SELECT player_id FROM player_facebook WHERE fb_user = ?", {facebookUser});
    if (rows.empty()) {
        return std::nullopt;
    }
    return Database::integer(rows[0][0]);
}

void FacebookLoginActions::install(Gateway& gateway) {
    gateway.registerAction("LoginGateway_FBLogin", [this](const Gateway::Call& call) {
        const std::optional<std::string> user = graph_.userOfToken(textParam(call, 0));
        if (!user) {
            return json{{"success", false}, {"alert", {{"type", "message"}, {"key", "_LOGIN_ER_FACEBOOK"}}}};
        }
        Database& db = players_.database();
        std::int64_t player = 0;
        db.transaction([&] {
            if (const std::optional<std::int64_t> linked = playerOf(*user)) {
                player = *linked;
                return;
            }
            Players::Player facts;
            facts.platform = "facebook";
            facts.tutoriel = 1;
            // A Facebook player has no password; the hasher is not used.
            static const PasswordHash unused;
            player = players_.create(std::move(facts), true, {}, unused);
            db.run("INSERT INTO player_facebook (player_id, fb_user) VALUES (?, ?)", {player, *user});
        });
        return login_.logIn(call.sessionId, player, "facebook");
    });

    gateway.registerAction("LoginGateway_lierFB", [this](const Gateway::Call& call) {
        const std::optional<std::int64_t> player = LoginActions::sessionPlayer(sessions_, call.sessionId);
        std::optional<Players::Player> record = player ? players_.find(*player) : std::nullopt;
        if (!record) {
            return LoginActions::sessionLost();
        }
        // The id alone proves nothing: the token must be that user's.
        const std::string claimed = textParam(call, 0);
        const std::optional<std::string> user = graph_.userOfToken(textParam(call, 1));
        if (!user || claimed != *user) {
            return linkAnswer(false, "_LIAISON_FB_REFUSEE", record->platform);
        }
        bool linked = false;
        players_.database().transaction([&] {
            const std::optional<std::int64_t> holder = playerOf(*user);
            if (holder && *holder != record->id) {
                return;
            }
            players_.database().run("INSERT OR REPLACE INTO player_facebook (player_id, fb_user) VALUES (?, ?)",
                                    {record->id, *user});
            record->platform = "facebook";
            players_.save(*record);
            linked = true;
        });
        if (!linked) {
            return linkAnswer(false, "_LIAISON_FB_DEJA", record->platform);
        }
        return linkAnswer(true, "_LIAISON_FB_OK", "facebook");
    });

    gateway.registerAction("LoginGateway_lierWWW", [this](const Gateway::Call& call) {
        const std::optional<std::int64_t> player = LoginActions::sessionPlayer(sessions_, call.sessionId);
        std::optional<Players::Player> record = player ? players_.find(*player) : std::nullopt;
        if (!record) {
            return LoginActions::sessionLost();
        }
        const std::string password = textParam(call, 0);
        const std::string mail = textParam(call, 1);
        if (!Players::validEmail(mail) || password.size() < Players::kMinPassword ||
            password.size() > PasswordHash::kMaxPasswordBytes) {
            return linkAnswer(false, "_LIAISON_WEB_INVALIDE", record->platform);
        }
        const std::string reason = [&]() -> std::string {
            std::string refused;
            players_.database().transaction([&] {
                auto rows = players_.database().query("SELECT id FROM players WHERE email = ?", {mail});
                if (!rows.empty() && Database::integer(rows[0][0]) != record->id) {
                    refused = "_LIAISON_WEB_DEJA";
                    return;
                }
                if (!record->email.empty()) {
                    // The account has its web login already: only its own password proves it.
                    if (!rows.empty() && players_.checkPassword(record->id, password, login_.hasher())) {
                        return;
                    }
                    refused = "_LIAISON_WEB_DEJA";
                    return;
                }
                record->email = mail;
                record->platform = "zumrak";
                players_.save(*record);
                players_.setPassword(record->id, password, login_.hasher());
            });
            return refused;
        }();
        if (!reason.empty()) {
            return linkAnswer(false, reason.c_str(), record->platform);
        }
        return linkAnswer(true, "_LIAISON_WEB_OK", record->platform);
    });
}

} // namespace standin
