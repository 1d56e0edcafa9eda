/*
 * Logs players in and out through gateway actions, and keeps a short record of what the app
 * reports at login. Each way in (password, sealed pair, device or sign-up) first settles on a
 * player id and then goes through loggedIn(), which issues a token, binds the session and builds
 * the answer. Later actions find the player with sessionPlayer(), which reads the session value
 * that loggedIn() set and logout clears. Issued tokens are remembered in the data store, where
 * logout revokes them.
 */
#include "standin/LoginActions.h"

#include "content/GameContent.h"
#include "standin/DataStore.h"
#include "standin/Gateway.h"
#include "standin/PlayerTokens.h"
#include "standin/Players.h"
#include "standin/SessionStore.h"

#include "content/PlayerToken.h"

#include <chrono>

namespace standin {
namespace {

using json = nlohmann::json;

// Rows of player_logins kept for each player; Player_loglogin trims the rest after every insert.
constexpr std::size_t kLoginsKept = 20;
// Longest text kept of what the app reports about itself at login.
constexpr std::size_t kMaxReported = 200;

// Gives nothing for a parameter that is not a JSON string, so a wrong type differs from an empty
// text, which is returned as it is.
std::optional<std::string> textParam(const Gateway::Call& call, std::size_t index) {
    const json& value = call.param(index);
    if (!value.is_string()) {
        return std::nullopt;
    }
    return value.get<std::string>();
}

// Only true and the integer 1 count; 1.0, "1" and "true" are all false.
bool truthyParam(const Gateway::Call& call, std::size_t index) {
    const json& value = call.param(index);
    return (value.is_boolean() && value.get<bool>()) || (value.is_number_integer() && value.get<std::int64_t>() == 1);
}

// Also answers a login whose parameters are not texts, so that case reads like a wrong password.
json loginRefused() {
    return {{"success", false}, {"alert", {{"type", "message"}, {"key", "_LOGIN_ER_IDENTIFIANTS"}}}};
}

json signUpRefused(const std::string& code, const std::string& key) {
    return {{"success", false}, {"inscription", true}, {"error", {{"type", "message"}, {"key", key}, {"code", code}}}};
}

// Anything but a string becomes an empty text, which still fits the NOT NULL columns of
// player_logins.
std::string clipped(const json& value) {
    std::string text = value.is_string() ? value.get<std::string>() : std::string();
    return text.substr(0, kMaxReported);
}

} // namespace

// hasher_ takes its iterations from the parameter, not from settings_: members are initialised in
// the order of their declaration, and settings_ comes after hasher_.
LoginActions::LoginActions(Players& players, SessionStore& sessions, DataStore& data, LoginSecret secret,
                           Settings settings)
    : players_(players), sessions_(sessions), data_(data), secret_(secret), hasher_(settings.passwordIterations),
      settings_(std::move(settings)) {
    players_.database().execScript(R"sql(
        CREATE TABLE IF NOT EXISTS player_logins (
            player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
            time INTEGER NOT NULL,
            system TEXT NOT NULL,
            network TEXT NOT NULL,
            version TEXT NOT NULL
        );
        CREATE INDEX IF NOT EXISTS player_logins_by_player ON player_logins (player_id, time);
    )sql");
}

// Only an integer counts as a player, so the null that logout stores reads as no login. The id is
// not looked up among the players; an action that needs the account to exist checks that itself,
// as Player_loglogin does.
std::optional<std::int64_t> LoginActions::sessionPlayer(SessionStore& sessions, std::string_view sessionId) {
    std::optional<json> bound = sessions.value(sessionId, "player");
    if (!bound || !bound->is_number_integer()) {
        return std::nullopt;
    }
    return bound->get<std::int64_t>();
}

json LoginActions::sessionLost() {
    return {{"fatal", true}, {"session_lost", true}};
}

std::string LoginActions::issueToken(std::int64_t player) {
    // The real-time server learns from the token what it may not take from the app: the rights, the deck and the
    // emotes the player owns.
    content::PlayerToken::Claims claims;
    claims.player = player;
    // For an id without a record, the token carries the id and leaves the other claims at their
    // defaults.
    if (std::optional<Players::Player> record = players_.find(player)) {
        claims.admin = record->admin;
        for (const Players::OwnedCard& card : players_.chosenCards(player)) {
            claims.cards.push_back(card.cardId);
        }
        // The claim holds a full deck or none: if a rank has no chosen card, the partial list is
        // emptied.
        if (claims.cards.size() != std::size(Players::kDeckRanks)) {
            claims.cards.clear();
        }
        std::vector<int> emotes;
        for (std::int64_t emote : players_.items(player, "emote")) {
            emotes.push_back(static_cast<int>(emote));
        }
        claims.emotes = std::move(emotes);
    }
    // The token expires tokenSeconds after the players' clock, by default 2592000 seconds (30
    // days).
    std::string token =
        content::PlayerToken::issue(settings_.tokenKey, claims, players_.now() + settings_.tokenSeconds);
    // What is remembered lives in data_, so the separate PlayerTokens object that logout makes can
    // revoke it.
    PlayerTokens(data_).remember(token, player);
    return token;
}

json LoginActions::loggedIn(const std::string& sessionId, std::int64_t player, const std::string& network) {
    // Issued before the session is touched, so a failure here leaves the session's earlier binding
    // as it was.
    std::string token = issueToken(player);
    sessions_.setValue(sessionId, "player", player);
    sessions_.setValue(sessionId, "token", token);
    json answer = {{"success", true}, {"network", network}, {"token", token}};
    // The pair carries the credential version of this moment. LoginGateway_loginBySO compares it
    // with the player's current one, so the pair stops working once that version changes.
    if (network == "zumrak") {
        std::optional<Players::Player> record = players_.find(player);
        LoginSecret::Sealed pair = secret_.seal(player, record ? record->credentialVersion : 0);
        answer["login_pass"] = pair.pass;
        answer["iv"] = pair.iv;
    }
    return answer;
}

void LoginActions::install(Gateway& gateway) {
    // The language of the player's requests lasts: the real-time server and answers that a request does not
    // localise ask the player's.
    gateway.addDecorator([this](const Gateway::Call& call, json&) {
        // A request with an invalid language code, or from a session without a player, leaves the
        // remembered language unchanged.
        if (!content::GameContent::isLanguageCode(call.lang)) {
            return;
        }
        if (const std::optional<std::int64_t> player = sessionPlayer(sessions_, call.sessionId)) {
            players_.rememberLanguage(*player, call.lang);
        }
    });
    gateway.registerAction("LoginGateway_login", [this](const Gateway::Call& call) {
        std::optional<std::string> identifier = textParam(call, 0);
        std::optional<std::string> password = textParam(call, 1);
        if (!identifier || !password) {
            return loginRefused();
        }
        std::optional<std::int64_t> player = players_.checkLogin(*identifier, *password, hasher_);
        if (!player) {
            return loginRefused();
        }
        return loggedIn(call.sessionId, *player, "zumrak");
    });

    gateway.registerAction("LoginGateway_loginBySO", [this](const Gateway::Call& call) {
        std::optional<std::string> pass = textParam(call, 0);
        std::optional<std::string> iv = textParam(call, 1);
        // Each step passes an empty result on to the next, so a missing half, a pair that does not
        // open and an unknown player all meet in one refusal. A player found implies that opened
        // is set, which lets the check below read its version.
        std::optional<LoginSecret::Opened> opened = pass && iv ? secret_.open(*pass, *iv) : std::nullopt;
        std::optional<Players::Player> player = opened ? players_.find(opened->playerId) : std::nullopt;
        // A pair made before the password changed, or for an account that is gone, no longer logs in.
        if (!player || !player->hasPassword || player->credentialVersion != opened->credentialVersion) {
            return json{{"success", false}};
        }
        return loggedIn(call.sessionId, player->id, "zumrak");
    });

    gateway.registerAction("LoginGateway_autologin", [this](const Gateway::Call& call) {
        std::optional<std::string> device = textParam(call, 0);
        // Checked before guest() is called, so an invalid identifier never leads to a guest
        // account.
        if (!device || !Players::validDeviceId(*device)) {
            return json{{"success", false}, {"alert", {{"type", "message"}, {"key", "_ERREUR_GENERALE"}}}};
        }
        std::int64_t player = players_.guest(*device);
        // With the network "mobile", loggedIn() adds no sealed pair; the device identifier is
        // returned instead.
        json answer = loggedIn(call.sessionId, player, "mobile");
        answer["uuid"] = *device;
        return answer;
    });

    gateway.registerAction("LoginGateway_inscription", [this](const Gateway::Call& call) {
        std::optional<std::string> login = textParam(call, 0);
        std::optional<std::string> password = textParam(call, 1);
        std::optional<std::string> mail = textParam(call, 2);
        if (!login || !password || !mail) {
            return signUpRefused("bad_params", "_ERREUR_GENERALE");
        }
        // Parameter 4, the terms, must be accepted before signUp() runs, so this refusal creates
        // no account. Parameter 3, the opt-in, is only passed on.
        if (!truthyParam(call, 4)) {
            return signUpRefused("terms_refused", "_INSCR_ER_CGU");
        }
        // signUp() reports a refusal by throwing. Only Refused becomes an answer here; other
        // exceptions go on to the caller.
        try {
            std::int64_t player = players_.signUp({*login, *password, *mail, truthyParam(call, 3)}, hasher_);
            return loggedIn(call.sessionId, player, "zumrak");
        } catch (const Players::Refused& refused) {
            return signUpRefused(refused.code(), refused.key());
        }
    });

    gateway.registerAction("LoginGateway_logout", [this](const Gateway::Call& call) {
        // Must come before the session values are cleared, since the player whose tokens are
        // revoked is read from the session. A session without a player skips this and still gets a
        // success, so logout can be repeated.
        if (std::optional<std::int64_t> player = sessionPlayer(sessions_, call.sessionId)) {
            PlayerTokens(data_).revokePlayer(*player);
        }
        sessions_.setValue(call.sessionId, "player", nullptr);
        sessions_.setValue(call.sessionId, "token", nullptr);
        return json{{"success", true}};
    });

    gateway.registerAction("Player_loglogin", [this](const Gateway::Call& call) {
        std::optional<std::int64_t> player = sessionPlayer(sessions_, call.sessionId);
        // A session can still name a player that is gone, and the row inserted below refers to the
        // players table.
        if (!player || !players_.exists(*player)) {
            return sessionLost();
        }
        Database& db = players_.database();
        db.transaction([&] {
            // Parameter 2, the identifiers, is left out of the row.
            db.run("INSERT INTO player_logins (player_id, time, system, network, version) VALUES (?, ?, ?, ?, ?)",
                   {*player, players_.now(), clipped(call.param(0)), clipped(call.param(1)), clipped(call.param(3))});
            // Keeps the newest rows of this player and deletes the rest: the 21st login removes
            // the oldest. Among logins with the same time, the higher rowid counts as newer.
            // Sharing a transaction with the insert keeps the two steps together.
            db.run("DELETE FROM player_logins WHERE player_id = ?1 AND rowid NOT IN (SELECT rowid FROM player_logins "
                   "WHERE player_id = ?1 ORDER BY time DESC, rowid DESC LIMIT ?2)",
                   {*player, static_cast<std::int64_t>(kLoginsKept)});
        });
        return json{{"success", true}};
    });
}

} // namespace standin
