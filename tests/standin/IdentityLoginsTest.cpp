#include "AppSession.h"

#include "content/PlayerToken.h"
#include "standin/FormFields.h"
#include "support/StandinSuite.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <array>
#include <ctime>
#include <string>

namespace standin {
namespace {

using nlohmann::json;

constexpr const char* kClient = "dozuzezo-desktop.apps.standin";
constexpr const char* kRedirect = "http://127.0.0.1:49152/";
constexpr const char* kVerifier = "a-verifier-of-the-app-with-enough-letters-0123456789";

// Computes the S256 challenge of PKCE: the SHA-256 digest in URL-safe Base64 without padding. The
// 32 digest bytes encode to 44 characters, the last one '=', which leaves 43.
std::string challengeOf(const std::string& verifier) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest.data());
    // EVP_EncodeBlock also writes a terminating zero, so 45 bytes are needed here; its return
    // value does not count that zero.
    std::array<unsigned char, 64> out{};
    const int n = EVP_EncodeBlock(out.data(), digest.data(), static_cast<int>(digest.size()));
    std::string text(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(n));
    while (!text.empty() && text.back() == '=') {
        text.pop_back();
    }
    for (char& c : text) {
        // Plus and slash are replaced because the URL-safe alphabet uses minus and underscore in
        // their place.
        c = c == '+' ? '-' : c == '/' ? '_' : c;
    }
    return text;
}

class IdentityLoginsTest : public testsupport::StandinSuite {
protected:
    static httplib::Client client() { return httplib::Client(standin().host(), standin().port()); }

    // The defaults form a request the page accepts, so a test can spoil one field and know what
    // caused the refusal.
    static FormFields authorization(const std::string& redirect = kRedirect, const std::string& client = kClient,
                                    const std::string& method = "S256") {
        FormFields form;
        form.add("client_id", client);
        form.add("response_type", "code");
        form.add("redirect_uri", redirect);
        form.add("state", "s-1");
        form.add("scope", "https://www.googleapis.com/auth/userinfo.profile");
        form.add("code_challenge", challengeOf(kVerifier));
        form.add("code_challenge_method", method);
        return form;
    }

    // What the browser is sent back to after the page's answer.
    static std::string decide(const std::string& email, const std::string& decision = "allow") {
        FormFields form = authorization();
        form.add("email", email);
        form.add("decision", decision);
        // httplib does not follow redirects by default, which is what lets the test read the
        // Location header; nothing has to listen on the loopback port.
        auto res = client().Post("/o/oauth2/auth", form.encode(), "application/x-www-form-urlencoded");
        EXPECT_TRUE(res && res->status == 302) << (res ? res->body : "no answer");
        return res ? res->get_header_value("Location") : std::string();
    }

    static std::string codeOf(const std::string& location) {
        const auto at = location.find("code=");
        return at == std::string::npos ? std::string() : location.substr(at + 5, location.find('&', at) - at - 5);
    }

    // The defaults match what authorization() sent, so changing the verifier or the redirect
    // breaks exactly one link between the two requests.
    static httplib::Result exchange(const std::string& code, const std::string& verifier = kVerifier,
                                    const std::string& redirect = kRedirect) {
        FormFields form;
        form.add("grant_type", "authorization_code");
        form.add("code", code);
        form.add("client_id", kClient);
        form.add("client_secret", "");
        form.add("redirect_uri", redirect);
        form.add("code_verifier", verifier);
        return client().Post("/o/oauth2/token", form.encode(), "application/x-www-form-urlencoded");
    }

    // Runs the full consent and exchange for one user, so two calls for the same address start
    // from separate codes.
    static std::string accessToken(const std::string& email) {
        auto res = exchange(codeOf(decide(email)));
        EXPECT_TRUE(res && res->status == 200);
        return res ? json::parse(res->body).value("access_token", "") : std::string();
    }

    static std::optional<std::int64_t> playerOf(const json& answer) {
        if (!answer.contains("token")) {
            return std::nullopt;
        }
        return content::PlayerToken::verify(testsupport::StandinProcess::kRealtimeKey,
                                            answer["token"].get<std::string>(), std::time(nullptr));
    }

    static json authenticate(const std::string& account, const std::string& secret = "device-secret") {
        auto res = client().Post("/gamecenter/authenticate",
                                 json{{"account", account}, {"secret", secret}, {"alias", account + " GC"}}.dump(),
                                 "application/json");
        EXPECT_TRUE(res);
        // A refusal comes back as an object with just the status, 0 when there was no answer, so
        // callers can check for 403 or for a missing playerID.
        return res && res->status == 200 ? json::parse(res->body) : json{{"status", res ? res->status : 0}};
    }

    // Picks the four fields the login takes as proof. The player id stays out, since it travels as
    // a parameter of its own and can be swapped against the proof.
    static json verification(const json& gc) {
        return {{"publicKeyUrl", gc["publicKeyUrl"]},
                {"signature", gc["signature"]},
                {"salt", gc["salt"]},
                {"timestamp", gc["timestamp"]}};
    }
};

TEST_F(IdentityLoginsTest, TheAuthorisationPageTakesOnlyTheAppsLoopbackRedirectWithAnS256Challenge) {
    auto page = client().Get("/o/oauth2/auth?" + authorization().encode());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("name=\"email\""), std::string::npos);
    EXPECT_NE(page->body.find("value=\"allow\""), std::string::npos);
    struct Case {
        FormFields fields;
        const char* why;
    };
    // Each case changes a single field of an acceptable request.
    for (const Case& c : {Case{authorization("https://elsewhere.example/cb"), "a redirect that is not loopback"},
                          Case{authorization("http://127.0.0.1/"), "a loopback redirect without a port"},
                          Case{authorization("http://127.0.0.1:5000/?next=x"), "a redirect with a query"},
                          Case{authorization(kRedirect, "another-client"), "another application"},
                          Case{authorization(kRedirect, kClient, "plain"), "a plain challenge"}}) {
        SCOPED_TRACE(c.why);
        auto res = client().Get("/o/oauth2/auth?" + c.fields.encode());
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400);
        EXPECT_TRUE(res->get_header_value("Location").empty()) << "a refused request is never sent anywhere";
    }
    // Denying still goes back to the app, with the error and the state it sent, because this
    // redirect was acceptable.
    EXPECT_EQ(decide("refuser@example.test", "deny"), std::string(kRedirect) + "?error=access_denied&state=s-1");
}

TEST_F(IdentityLoginsTest, ACodeIsGoodOnceForItsVerifierAndItsTokenReadsTheUser) {
    const std::string location = decide("ana@example.test");
    // Calling rfind with position 0 tests whether the text starts with the given prefix.
    ASSERT_EQ(location.rfind(std::string(kRedirect) + "?code=", 0), 0u) << location;
    EXPECT_NE(location.find("&state=s-1"), std::string::npos);

    // A wrong verifier spends the code: an intercepted code is worth nothing without the app's verifier.
    auto wrong = exchange(codeOf(location), std::string(kVerifier) + "x");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->status, 400);
    EXPECT_EQ(json::parse(wrong->body)["error"], "invalid_grant");
    // The right verifier now comes too late, as the failed attempt above used up this code.
    auto spent = exchange(codeOf(location));
    ASSERT_TRUE(spent);
    EXPECT_EQ(spent->status, 400);
    // A fresh code is needed here, since a spent one would be refused whatever the redirect. Just
    // the port differs, 49153 instead of 49152.
    auto otherRedirect = exchange(codeOf(decide("ana@example.test")), kVerifier, "http://127.0.0.1:49153/");
    ASSERT_TRUE(otherRedirect);
    EXPECT_EQ(otherRedirect->status, 400);

    auto res = exchange(codeOf(decide("ana@example.test")));
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
    const json tokens = json::parse(res->body);
    EXPECT_EQ(tokens["token_type"], "Bearer");
    ASSERT_TRUE(tokens["refresh_token"].is_string());
    auto info = client().Get("/oauth2/v1/userinfo?access_token=" + tokens["access_token"].get<std::string>());
    ASSERT_TRUE(info);
    ASSERT_EQ(info->status, 200);
    const json user = json::parse(info->body);
    EXPECT_EQ(user["given_name"], "ana");
    EXPECT_FALSE(user["id"].get<std::string>().empty());
    // The refresh token is a genuine value of the same exchange, so its refusal shows that the
    // kind of token is checked and not just whether it is known.
    for (const std::string& bad : {std::string("forged"), tokens["refresh_token"].get<std::string>()}) {
        auto refused = client().Get("/oauth2/v1/userinfo?access_token=" + bad);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 401) << "a refresh token is no access token";
    }
}

TEST_F(IdentityLoginsTest, AGoogleLoginIsTheTokensOwnUserAndAForgedOrExpiredTokenLogsNobodyIn) {
    AppSession first(standin());
    const json answer = first.call("LoginGateway_GPLogin", {accessToken("bea@example.test")});
    ASSERT_EQ(answer["success"], true) << answer;
    EXPECT_EQ(answer["network"], "googleplus");
    const auto bea = playerOf(answer);
    ASSERT_TRUE(bea);
    EXPECT_EQ(standin().control("GET", "players/" + std::to_string(*bea))["chosen"].size(), 5u)
        << "a new player gets the starting collection";

    AppSession again(standin());
    EXPECT_EQ(playerOf(again.call("LoginGateway_GPLogin", {accessToken("bea@example.test")})), bea);
    AppSession other(standin());
    const auto cid = playerOf(other.call("LoginGateway_GPLogin", {accessToken("cid@example.test")}));
    ASSERT_TRUE(cid);
    EXPECT_NE(*cid, *bea) << "another user's token is that user's account";

    // Fetched while the clock is unmoved and left unused, so that its age is the one thing wrong
    // with it after the jump of 3601 seconds.
    const std::string late = accessToken("bea@example.test");
    // An unknown token, a missing one and a number in place of text are refused alike, without a
    // player token.
    for (const json& params : {json{"forged-token"}, json::array(), json{12}}) {
        SCOPED_TRACE(params.dump());
        AppSession app(standin());
        const json refused = app.call("LoginGateway_GPLogin", params);
        EXPECT_EQ(refused["success"], false);
        EXPECT_FALSE(refused.contains("token"));
    }
    standin().control("POST", "clock", {{"advance", 3601}});
    AppSession expired(standin());
    EXPECT_EQ(expired.call("LoginGateway_GPLogin", {late})["success"], false);
}

TEST_F(IdentityLoginsTest, AGameCenterLoginNeedsTheServicesSignatureOfThatPlayer) {
    const json gc = authenticate("dora");
    ASSERT_TRUE(gc.contains("playerID")) << gc;
    const std::string id = gc["playerID"];
    AppSession app(standin());
    const json answer = app.call("LoginGateway_GCLogin", {id, gc["alias"], "device-1", verification(gc)});
    ASSERT_EQ(answer["success"], true) << answer;
    EXPECT_EQ(answer["network"], "gamecenter");
    const auto dora = playerOf(answer);
    AppSession again(standin());
    // Authenticating again gives a new proof for the same account, and the id has to stay the same
    // for the login to find the same player.
    const json gc2 = authenticate("dora");
    EXPECT_EQ(gc2["playerID"], id) << "the account keeps its player id";
    EXPECT_EQ(playerOf(again.call("LoginGateway_GCLogin", {id, "dora GC", "device-1", verification(gc2)})), dora);
    // The account stays bound to the secret it was first used with.
    EXPECT_EQ(authenticate("dora", "wrong-secret")["status"], 403);

    const std::string otherId = authenticate("emil")["playerID"];
    json tampered = verification(gc);
    std::string signature = tampered["signature"];
    // Swapping between 'A' and 'B' guarantees a different character that is still valid Base64, so
    // the text stays decodable and the signature itself is wrong.
    signature[10] = signature[10] == 'A' ? 'B' : 'A';
    tampered["signature"] = signature;
    json foreignKey = verification(gc);
    // The path looks like the service's own while the host is foreign, so the origin of the key
    // has to count.
    foreignKey["publicKeyUrl"] = "https://attacker.example/gamecenter/public-key/gc-standin-1.pem";
    json otherSalt = verification(gc);
    otherSalt["salt"] = "AAAAAAAAAAA=";
    struct Case {
        json params;
        const char* why;
    };
    for (const Case& c :
         {Case{{otherId, "x", "device-1", verification(gc)}, "another player's id"},
          Case{{id, "x", "device-1", tampered}, "a changed signature"},
          Case{{id, "x", "device-1", foreignKey}, "a key of somebody else's"},
          Case{{id, "x", "device-1", otherSalt}, "another salt"}, Case{{id, "x", "device-1"}, "no verification"},
          Case{{id, "x", "device-1", "text"}, "a verification that is no record"}}) {
        SCOPED_TRACE(c.why);
        AppSession refused(standin());
        const json res = refused.call("LoginGateway_GCLogin", c.params);
        EXPECT_EQ(res["success"], false);
        EXPECT_FALSE(res.contains("token"));
    }
    // Issued before the clock moves by 601 seconds; the id and the signature are right, so age
    // alone causes the refusal.
    const json old = authenticate("dora");
    standin().control("POST", "clock", {{"advance", 601}});
    AppSession expired(standin());
    EXPECT_EQ(expired.call("LoginGateway_GCLogin", {id, "dora GC", "device-1", verification(old)})["success"], false);
}

TEST_F(IdentityLoginsTest, AGuestLinksOnlyAGameCenterIdItProvesAndNobodyElseHolds) {
    AppSession guest(standin());
    const auto guestId = playerOf(guest.call("LoginGateway_autologin", {"device-link-1"}));
    ASSERT_TRUE(guestId);
    const json gc = authenticate("fritz");
    json forged = verification(gc);
    // One added to the timestamp leaves the record well formed but no longer what was signed. The
    // genuine record is then accepted in the same session, so a failed attempt does not block the
    // link.
    forged["timestamp"] = forged["timestamp"].get<std::uint64_t>() + 1;
    EXPECT_EQ(guest.call("LoginGateway_lierGC", {gc["playerID"], "device-link-1", forged})["success"], false);
    EXPECT_EQ(guest.call("LoginGateway_lierGC", {gc["playerID"], "device-link-1", verification(gc)})["success"], true);

    // A separate session with a newly issued proof shows that the link is kept with the player and
    // not in the guest's session.
    AppSession login(standin());
    EXPECT_EQ(playerOf(login.call("LoginGateway_GCLogin",
                                  {gc["playerID"], "fritz", "device-link-1", verification(authenticate("fritz"))})),
              guestId)
        << "the linked Game Center id logs in the guest's account";
    AppSession another(standin());
    another.call("LoginGateway_autologin", {"device-link-2"});
    // The proof is genuine here; the refusal comes from the id already belonging to the first
    // guest.
    EXPECT_EQ(another.call("LoginGateway_lierGC",
                           {gc["playerID"], "device-link-2", verification(authenticate("fritz"))})["success"],
              false)
        << "an id another player holds";
    AppSession nobody(standin());
    EXPECT_EQ(nobody.call("LoginGateway_lierGC", {gc["playerID"], "d", verification(gc)})["session_lost"], true);
}

TEST_F(IdentityLoginsTest, ScoresAndAchievementsKeepTheirBestForTheAuthenticatedPlayer) {
    const json gc = authenticate("greta");
    // Returns 0 when the server gives no answer, which matches none of the expected statuses.
    auto post = [&](const char* route, const json& body) {
        auto res = client().Post(std::string("/gamecenter/") + route, body.dump(), "application/json");
        return res ? res->status : 0;
    };
    EXPECT_EQ(post("scores", {{"session", gc["session"]}, {"leaderboard", "DozuzeZO"}, {"score", 1016}}), 200);
    // The lower score is accepted with 200 yet does not replace 1016, as the state check below
    // shows.
    EXPECT_EQ(post("scores", {{"session", gc["session"]}, {"leaderboard", "DozuzeZO"}, {"score", 990}}), 200);
    EXPECT_EQ(post("achievements", {{"session", gc["session"]}, {"achievement", "3"}, {"percent", 42}}), 200);
    // 400 percent is accepted as well, but stored as 100.
    EXPECT_EQ(post("achievements", {{"session", gc["session"]}, {"achievement", "3"}, {"percent", 400}}), 200);
    EXPECT_EQ(post("scores", {{"session", "not-a-session"}, {"leaderboard", "DozuzeZO"}, {"score", 1}}), 403);
    EXPECT_EQ(post("scores", {{"session", gc["session"]}, {"leaderboard", "DozuzeZO"}, {"score", "high"}}), 400);
    const json state = standin().control("GET", "gamecenter/" + gc["playerID"].get<std::string>());
    EXPECT_EQ(state["scores"]["DozuzeZO"], 1016);
    EXPECT_EQ(state["achievements"]["3"], 100);
    // The board lists players by alias, which authenticate() builds from the account name and "
    // GC".
    auto board = client().Get("/gamecenter/leaderboard?id=DozuzeZO");
    ASSERT_TRUE(board);
    EXPECT_NE(board->body.find("greta GC"), std::string::npos);
}

} // namespace
} // namespace standin
