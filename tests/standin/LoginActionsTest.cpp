#include "AppSession.h"

#include "content/PlayerToken.h"
#include "standin/Database.h"
#include "support/StandinSuite.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace standin {
namespace {

using nlohmann::json;

class LoginActionsTest : public testsupport::StandinSuite {
protected:
    static void SetUpTestSuite() { startStandin({"--password-iterations", "100000"}); }

    static json signUp(AppSession& app, const std::string& pseudo, const std::string& password = "secret1") {
        return app.call("LoginGateway_inscription", {pseudo, password, pseudo + "@example.test", false, true});
    }
    static json state(std::int64_t player) { return standin().control("GET", "players/" + std::to_string(player)); }
    // The player the session is logged in as, found through the token it was given.
    static std::optional<std::int64_t> playerOf(const json& answer) {
        if (!answer.contains("token")) {
            return std::nullopt;
        }
        return content::PlayerToken::verify(testsupport::StandinProcess::kRealtimeKey,
                                            answer["token"].get<std::string>(), std::time(nullptr));
    }
};

TEST_F(LoginActionsTest, SignUpLogsInAndHandsOutTheAutomaticLoginPairAndASignedToken) {
    AppSession app(standin());
    json answer = signUp(app, "Ana");
    EXPECT_EQ(answer["success"], true);
    EXPECT_EQ(answer["network"], "zumrak");
    ASSERT_TRUE(answer["login_pass"].is_string() && answer["iv"].is_string()) << answer;
    std::optional<std::int64_t> id = playerOf(answer);
    ASSERT_TRUE(id) << "the token is the one the real-time server checks";

    json ana = state(*id);
    EXPECT_EQ(ana["login"], "Ana");
    EXPECT_EQ(ana["pseudo"], "") << "the nickname is chosen after the first login";
    EXPECT_EQ(ana["has_password"], true);
    EXPECT_EQ(ana["chosen"].size(), 5u);
    EXPECT_FALSE(ana.contains("password"));
    // The session is the player's: the login report is taken.
    EXPECT_EQ(app.call("Player_loglogin", {"Android 14 Pixel", "zumrak", json::object(), "1.0.0"})["success"], true);

    // The state holds the password as a salted slow hash only.
    Database db(standin().dataDir() / "standin.sqlite");
    auto rows = db.query("SELECT password_hash FROM players WHERE id = ?", {*id});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(Database::text(rows[0][0]).rfind("pbkdf2-sha256$100000$", 0), 0u);
    EXPECT_EQ(standin().output().find("secret1"), std::string::npos);
    EXPECT_EQ(standin().output().find(answer["login_pass"].get<std::string>()), std::string::npos);
}

TEST_F(LoginActionsTest, SignUpRefusalsNameTheMessageAndAskForTheFormAgain) {
    AppSession first(standin());
    signUp(first, "Ana");
    struct Case {
        json params;
        const char* key;
    };
    for (const Case& c : {Case{{"ana", "secret9", "new@example.test", false, true}, "_INSCR_ER_PSEUDO_PRIS"},
                          Case{{"Bob", "secret9", "Ana@example.test", false, true}, "_INSCR_ER_MAIL_PRIS"},
                          Case{{"Bob", "secret9", "bob@example.test", true, false}, "_INSCR_ER_CGU"},
                          Case{{"Bob", "short", "bob@example.test", false, true}, "_INSCR_ER_PASSWORD"},
                          Case{{"Bob", "secret9", "not an address", false, true}, "_INSCR_ER_EMAIL"},
                          Case{{"Bob", "secret9"}, "_ERREUR_GENERALE"},
                          Case{{"Bob", 12345678, "bob@example.test", false, true}, "_ERREUR_GENERALE"}}) {
        SCOPED_TRACE(c.params.dump());
        AppSession app(standin());
        json answer = app.call("LoginGateway_inscription", c.params);
        EXPECT_EQ(answer["success"], false);
        EXPECT_EQ(answer["inscription"], true);
        EXPECT_EQ(answer["error"]["type"], "message");
        EXPECT_EQ(answer["error"]["key"], c.key);
        EXPECT_FALSE(answer.contains("token"));
        EXPECT_EQ(app.call("Player_loglogin", {"x", "zumrak", json::object(), "1"}),
                  (json{{"fatal", true}, {"session_lost", true}}))
            << "a refused sign-up logs nobody in";
    }
}

TEST_F(LoginActionsTest, OwnAccountLoginTakesTheRightPasswordOnlyAndNeverTellsWhichPartWasWrong) {
    AppSession first(standin());
    std::int64_t ana = *playerOf(signUp(first, "Ana"));

    for (const json& params : {json{"Ana", "secret1"}, json{"ana@example.test", "secret1"}}) {
        AppSession app(standin());
        json answer = app.call("LoginGateway_login", params);
        EXPECT_EQ(answer["success"], true) << params;
        EXPECT_EQ(answer["network"], "zumrak");
        EXPECT_EQ(playerOf(answer), ana);
        EXPECT_TRUE(answer.contains("login_pass") && answer.contains("iv"));
    }
    const json refused = {{"success", false}, {"alert", {{"type", "message"}, {"key", "_LOGIN_ER_IDENTIFIANTS"}}}};
    for (const json& params : {json{"Ana", "wrong-password"}, json{"Nobody", "secret1"}, json{"Ana", ""}, json{"Ana"},
                               json::array(), json{"Ana", 1234}, json{"", ""}}) {
        AppSession app(standin());
        EXPECT_EQ(app.call("LoginGateway_login", params), refused) << params;
        EXPECT_EQ(app.call("Player_loglogin", {"x", "zumrak", json::object(), "1"})["fatal"], true);
    }
}

TEST_F(LoginActionsTest, TheAutomaticLoginPairLogsTheSamePlayerInUntilThePasswordChanges) {
    AppSession first(standin());
    json signedUp = signUp(first, "Ana");
    std::int64_t ana = *playerOf(signedUp);
    const json pair = {signedUp["login_pass"], signedUp["iv"]};

    AppSession later(standin());
    json answer = later.call("LoginGateway_loginBySO", pair);
    EXPECT_EQ(answer["success"], true);
    EXPECT_EQ(answer["network"], "zumrak");
    EXPECT_EQ(playerOf(answer), ana);
    EXPECT_NE(answer["login_pass"], signedUp["login_pass"]) << "every login hands out a new pair";

    std::string pass = pair[0].get<std::string>();
    pass[5] = pass[5] == 'A' ? 'B' : 'A';
    for (const json& forged : {json{pass, pair[1]}, json{pair[1], pair[0]}, json{pair[0]}, json::array(),
                               json{pair[0], ""}, json{nullptr, nullptr}}) {
        AppSession app(standin());
        EXPECT_EQ(app.call("LoginGateway_loginBySO", forged), (json{{"success", false}})) << forged;
    }

    standin().control("POST", "players/" + std::to_string(ana), {{"password", "changed1"}});
    AppSession afterChange(standin());
    EXPECT_EQ(afterChange.call("LoginGateway_loginBySO", pair)["success"], false);
    EXPECT_EQ(afterChange.call("LoginGateway_login", {"Ana", "changed1"})["success"], true);
}

TEST_F(LoginActionsTest, ThePairAndThePlayersOutliveARestartOfTheStandin) {
    AppSession first(standin());
    json signedUp = signUp(first, "Ana");
    standin().stop();
    standin().start({}, {"--password-iterations", "100000"});
    AppSession later(standin());
    json answer = later.call("LoginGateway_loginBySO", {signedUp["login_pass"], signedUp["iv"]});
    EXPECT_EQ(answer["success"], true) << "the key stays in the data folder";
    EXPECT_EQ(playerOf(answer), playerOf(signedUp));
}

TEST_F(LoginActionsTest, TheSameDeviceGetsItsGuestAccountBackAndAnotherDeviceANewOne) {
    AppSession app(standin());
    json first = app.call("LoginGateway_autologin", {"device-1234"});
    EXPECT_EQ(first["success"], true);
    EXPECT_EQ(first["network"], "mobile");
    EXPECT_EQ(first["uuid"], "device-1234");
    EXPECT_FALSE(first.contains("login_pass"));
    std::optional<std::int64_t> guest = playerOf(first);
    ASSERT_TRUE(guest);

    AppSession again(standin());
    EXPECT_EQ(playerOf(again.call("LoginGateway_autologin", {"device-1234"})), guest);
    AppSession other(standin());
    std::optional<std::int64_t> second = playerOf(other.call("LoginGateway_autologin", {"device-5678"}));
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *guest);

    json record = state(*guest);
    EXPECT_EQ(record["pseudo"], "") << "a guest chooses a nickname first";
    EXPECT_EQ(record["device"], "device-1234");
    EXPECT_EQ(record["chosen"].size(), 5u);
    for (const json& params : {json::array(), json{""}, json{"two words"}, json{42}, json{std::string(200, 'd')}}) {
        AppSession bad(standin());
        EXPECT_EQ(bad.call("LoginGateway_autologin", params)["success"], false) << params;
    }
}

TEST_F(LoginActionsTest, TheLoginTokenRelogsUntilLogout) {
    AppSession app(standin());
    json answer = signUp(app, "Ana");
    const std::string token = answer["token"].get<std::string>();

    AppSession lost(standin());
    EXPECT_EQ(lost.call("LoginGateway_relogFromToken", {token}), (json{{"success", true}, {"token", token}}));
    EXPECT_EQ(lost.call("Player_loglogin", {"x", "zumrak", json::object(), "1"})["success"], true);

    EXPECT_EQ(app.call("LoginGateway_logout")["success"], true);
    EXPECT_EQ(app.call("Player_loglogin", {"x", "zumrak", json::object(), "1"})["fatal"], true);
    AppSession afterLogout(standin());
    EXPECT_EQ(afterLogout.call("LoginGateway_relogFromToken", {token}), (json{{"success", false}}));
    // A logout without a login is answered too.
    AppSession nobody(standin());
    EXPECT_EQ(nobody.call("LoginGateway_logout")["success"], true);
}

TEST_F(LoginActionsTest, ControlRoutesMakeAPlayerInAGivenStateAndReadItBack) {
    json made = standin().control("POST", "players",
                                  {{"pseudo", "Rich"},
                                   {"starter", false},
                                   {"password", "secret1"},
                                   {"coins", 500},
                                   {"cash", 42},
                                   {"admin", true},
                                   {"tutoriel", 2},
                                   {"items", {{"emote", {1, 3}}}},
                                   {"cards", {{{"card", 2}, {"xp", 40}, {"type_cadre", 1}}}}});
    std::int64_t id = made["id"].get<std::int64_t>();
    json rich = state(id);
    EXPECT_EQ(rich["coins"], 500);
    EXPECT_EQ(rich["cash"], 42);
    EXPECT_EQ(rich["admin"], true);
    EXPECT_EQ(rich["tutoriel"], 2);
    EXPECT_EQ(rich["items"]["emote"], (json{1, 3}));
    bool found = false;
    for (const json& card : rich["cards"]) {
        if (card["card"] == 2) {
            found = true;
            EXPECT_EQ(card["xp"], 40);
            EXPECT_EQ(card["type_cadre"], 1);
        }
    }
    EXPECT_TRUE(found);
    AppSession app(standin());
    EXPECT_EQ(app.call("LoginGateway_login", {"Rich", "secret1"})["success"], true);

    EXPECT_EQ(standin().control("POST", "players/" + std::to_string(id), {{"coins", 7}})["coins"], 7);

    httplib::Client client(standin().host(), standin().port());
    for (const json& body : {json{{"coins", -1}}, json{{"coins", "many"}}, json{{"unknown", 1}},
                             json{{"cards", {{{"card", 999999}}}}}, json{{"chosen", {1, 2}}}, json{{"pseudo", "Rich"}},
                             json{{"email", "not-an-address"}}, json{{"volume_fx", 101}}}) {
        auto res = client.Post("/_control/players", body.dump(), "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400) << body << " " << res->body;
    }
    auto missing = client.Get("/_control/players/999");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);

    // A reset removes the players.
    standin().reset();
    auto gone = client.Get("/_control/players/" + std::to_string(id));
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->status, 404);
}

} // namespace
} // namespace standin
