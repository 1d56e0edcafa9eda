#include "AppSession.h"

#include "support/GraphBrowser.h"
#include "support/StandinSuite.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

namespace standin {
namespace {

using nlohmann::json;

// The social network's stand-in as the app's browser and the game server meet it.
class FacebookGraphTest : public testsupport::StandinSuite {
protected:
    static void SetUpTestSuite() { startStandin({"--password-iterations", "100000"}); }

    void SetUp() override {
        // The base set-up runs first, before the user is registered on the server.
        testsupport::StandinSuite::SetUp();
        // Counts across the tests, so each one registers a new user with its own mail on the
        // shared server.
        static int made = 0;
        const std::string n = std::to_string(++made);
        email_ = "ana" + n + "@social.test";
        user_ = browser_.addUser("Ana " + n, email_, "secret1");
    }

    std::string root() const { return standin().baseUrl() + "graph/"; }
    std::string success() const { return root() + "connect/login_success.html"; }
    // The return address is itself a URL inside a query, so it is encoded; left raw, its own
    // special characters could be read as part of the outer address.
    std::string dialog() const {
        return root() + "dialog/oauth?client_id=7&scope=basic_info%2Cemail&redirect_uri=" +
               httplib::detail::encode_query_param(success());
    }
    // A token of the user, through the login dialog.
    std::string tokenOf(const std::string& email) const {
        const std::string location = browser_.logIn(dialog(), email, "secret1");
        const std::size_t at = location.find("#access_token=");
        if (at == std::string::npos) {
            // A fatal assertion cannot be used in a function that returns a value, so the failure
            // is recorded and an empty token is returned.
            ADD_FAILURE() << location;
            return {};
        }
        // The marker is 14 characters long, so "#access_token=abc&x=1" gives "abc". With no &
        // after it, find gives npos and the length becomes large enough for substr to take the
        // rest of the string.
        return location.substr(at + 14, location.find('&', at) - at - 14);
    }
    json graph(const std::string& path, const std::string& token) const {
        // Parsing without exceptions turns a body that is no JSON into a discarded value, so the
        // caller's comparison fails instead of the parser throwing.
        return json::parse(browser_.get(root() + path + "?access_token=" + token).body, nullptr, false);
    }

    // Built anew for each test, after the suite's server has been started, since the fixture
    // object is created only then.
    testsupport::GraphBrowser browser_{standin()};
    std::string email_;
    // The id returned by addUser, which the graph gives back as the user's id.
    std::string user_;
};

TEST_F(FacebookGraphTest, TheLoginDialogGivesATokenOnlyForTheRightPasswordAndOnlyToItsOwnPage) {
    const auto page = browser_.get(dialog());
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("name=\"pass\""), std::string::npos);

    // A wrong password is no HTTP error: the answer is a page again, with a message and no
    // redirect.
    const auto wrong = browser_.submit(dialog(), "email=" + email_ + "&pass=nope&login=1");
    EXPECT_EQ(wrong.status, 200);
    EXPECT_TRUE(wrong.location.empty());
    EXPECT_NE(wrong.body.find("wrong"), std::string::npos);

    // Cancelling needs no credentials, and the refusal goes back to the app's page as a query.
    const auto cancelled = browser_.submit(dialog(), "cancel=1");
    EXPECT_EQ(cancelled.location, success() + "?error=access_denied&error_reason=user_denied");

    // A token never goes to an address the request names.
    const std::string foreign =
        root() + "dialog/oauth?client_id=7&redirect_uri=" +
        httplib::detail::encode_query_param("http://evil.test/graph/connect/login_success.html");
    // The password is right and the path looks like the real page, so it is the foreign host that
    // causes the 400.
    EXPECT_EQ(browser_.submit(foreign, "email=" + email_ + "&pass=secret1&login=1").status, 400);

    const std::string token = tokenOf(email_);
    const json me = graph("me", token);
    EXPECT_EQ(me["id"], user_);
    EXPECT_EQ(me["email"], email_);
    // The dialog address asks for the email scope, and the permission shows as granted.
    EXPECT_EQ(graph("me/permissions", token)["data"][0]["email"], 1);
}

// The app's own loopback listener (a desktop app's redirect): the answer in the query, never a fragment, with the app's
// state; an address that only looks like one, or an answer without a state, goes nowhere.
TEST_F(FacebookGraphTest, AnAnswerToTheAppsLoopbackListenerCarriesItsStateInTheQuery) {
    // The redirect is encoded here but the state is appended as given, so callers pass it already
    // encoded; an empty state leaves the parameter out altogether.
    const auto dialogTo = [this](const std::string& redirect, const std::string& state) {
        return root() + "dialog/oauth?client_id=7&scope=basic_info&redirect_uri=" +
               httplib::detail::encode_query_param(redirect) + (state.empty() ? "" : "&state=" + state);
    };
    const auto given =
        browser_.submit(dialogTo("http://127.0.0.1:49152/", "s-1_x"), "email=" + email_ + "&pass=secret1&login=1");
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(given.location.rfind("http://127.0.0.1:49152/?access_token=", 0), 0u) << given.location;
    EXPECT_NE(given.location.find("&state=s-1_x"), std::string::npos) << given.location;
    EXPECT_EQ(given.location.find('#'), std::string::npos);
    EXPECT_EQ(browser_.submit(dialogTo("http://127.0.0.1:49152/", "s-1_x"), "cancel=1").location,
              "http://127.0.0.1:49152/?error=access_denied&error_reason=user_denied&state=s-1_x");
    // One deviation per row: a path after the slash, port 0, a port above 65535, a host name that
    // merely begins with the loopback address, and https.
    for (const char* address : {"http://127.0.0.1:49152/x", "http://127.0.0.1:0/", "http://127.0.0.1:70000/",
                                "http://127.0.0.1.evil.test:80/", "https://127.0.0.1:49152/"}) {
        EXPECT_EQ(browser_.submit(dialogTo(address, "s"), "email=" + email_ + "&pass=secret1&login=1").status, 400)
            << address;
    }
    EXPECT_EQ(
        browser_.submit(dialogTo("http://127.0.0.1:49152/", ""), "email=" + email_ + "&pass=secret1&login=1").status,
        400)
        << "no state";
    // The server decodes %26, so the state it sees is "a&b", which could add a parameter to the
    // redirect if it were copied there.
    EXPECT_EQ(browser_.submit(dialogTo("http://127.0.0.1:49152/", "a%26b"), "email=" + email_ + "&pass=secret1&login=1")
                  .status,
              400)
        << "a state that is no plain word";
}

TEST_F(FacebookGraphTest, AnUnknownOrExpiredTokenIsAnOAuthError) {
    const std::string token = tokenOf(email_);
    // The empty string covers a request whose token parameter is present but has no value.
    for (const std::string& bad : {std::string("EAAGforged"), std::string()}) {
        const json error = graph("me", bad)["error"];
        EXPECT_EQ(error["type"], "OAuthException") << bad;
        EXPECT_EQ(error["code"], 190);
    }
    // The token was issued before this jump of 7201, one more than 2 * 3600, so it has expired by
    // the time it is used again.
    standin().control("POST", "clock", {{"advance", 2 * 3600 + 1}});
    EXPECT_EQ(graph("me", token)["error"]["type"], "OAuthException");
}

TEST_F(FacebookGraphTest, FeedPostsGoToTheOwnFeedOrAFriendsAndTheControlRouteShowsThem) {
    const std::string token = tokenOf(email_);
    const std::string other = browser_.addUser("Bo", "bo-" + email_, "secret1");
    httplib::Client client(standin().host(), standin().port());
    auto post = [&](const std::string& target) {
        return client.Post("/graph/" + target + "/feed", "access_token=" + token + "&name=Won&message=Hello",
                           "application/x-www-form-urlencoded");
    };
    // The same request is sent before and after the friendship is made, so the friendship alone
    // turns the 403 into a 200.
    EXPECT_EQ(post(other)->status, 403);
    standin().control("POST", "facebook/friends", {{"user", user_}, {"friend", other}});
    EXPECT_EQ(post(other)->status, 200);
    auto own = post("me");
    ASSERT_EQ(own->status, 200);
    // A post id starts with the id of the user and an underscore.
    EXPECT_EQ(json::parse(own->body)["id"].get<std::string>().rfind(user_ + "_", 0), 0u);
    const json feed = standin().control("GET", "facebook/feed/" + user_)["data"];
    // Only the own post is here; the one sent to the friend is not counted in this feed.
    ASSERT_EQ(feed.size(), 1u);
    EXPECT_EQ(feed[0]["name"], "Won");
    EXPECT_EQ(feed[0]["message"], "Hello");
    const json friends = graph("me/friends", token)["data"];
    ASSERT_EQ(friends.size(), 1u);
    EXPECT_EQ(friends[0]["id"], other);
    // The friend was registered but has not gone through the app's login dialog.
    EXPECT_EQ(friends[0]["installed"], false);
}

TEST_F(FacebookGraphTest, TheFeedDialogPostsForTheUserOfTheCookie) {
    // Called for the login it performs in the browser, not for the token: the feed dialog address
    // carries none and relies on the cookie.
    tokenOf(email_);
    const std::string address = root() + "dialog/feed?app_id=7&name=Won&link=http%3A%2F%2Fx.test&redirect_uri=" +
                                httplib::detail::encode_query_param(success());
    EXPECT_EQ(browser_.get(address).status, 200);
    const std::string location = browser_.confirm(address);
    EXPECT_EQ(location.rfind(success() + "?post_id=" + user_ + "_", 0), 0u) << location;
    // Declining also returns to the page, but without a post_id, and the count of one below shows
    // that nothing was posted.
    EXPECT_EQ(browser_.confirm(address, false), success());
    EXPECT_EQ(standin().control("GET", "facebook/feed/" + user_)["data"].size(), 1u);
}

TEST_F(FacebookGraphTest, FacebookLoginMakesOneAccountPerProvedUserAndRefusesForgedTokens) {
    AppSession first(standin());
    const json answer = first.call("LoginGateway_FBLogin", {tokenOf(email_)});
    ASSERT_EQ(answer["success"], true) << answer;
    EXPECT_EQ(answer["network"], "facebook");
    AppSession again(standin());
    // A second token for the same user, in a new session, must lead to the account made by the
    // first.
    const json second = again.call("LoginGateway_FBLogin", {tokenOf(email_)});
    ASSERT_EQ(second["success"], true);
    EXPECT_EQ(first.call("Load_get_datas")["player"]["id"], again.call("Load_get_datas")["player"]["id"]);

    // Besides an invented token and null, the user's real id is tried: knowing who someone is does
    // not replace a token.
    for (const json& forged : {json("EAAGforged"), json(user_), json(nullptr)}) {
        AppSession stranger(standin());
        const json refused = stranger.call("LoginGateway_FBLogin", json::array({forged}));
        EXPECT_EQ(refused["success"], false) << forged;
        EXPECT_EQ(refused["alert"]["key"], "_LOGIN_ER_FACEBOOK");
    }
}

TEST_F(FacebookGraphTest, AGuestIsLinkedOnlyToTheUserItsTokenProves) {
    AppSession guest(standin());
    ASSERT_EQ(guest.call("LoginGateway_autologin", {"device-link-1"})["success"], true);
    const std::string other = browser_.addUser("Bo", "bo-" + email_, "secret1");
    const std::string token = tokenOf(email_);

    // Another user's id beside this token, or a forged token: no link.
    const json stolen = guest.call("LoginGateway_lierFB", {other, token});
    // The answer still names the guest's portal, mobile, which becomes facebook once the link
    // succeeds.
    EXPECT_EQ(stolen["success"], false);
    EXPECT_EQ(stolen["portail"], "mobile");
    EXPECT_EQ(guest.call("LoginGateway_lierFB", {user_, "EAAGforged"})["success"], false);
    // The id alone, without a token, proves nothing and is refused.
    EXPECT_EQ(guest.call("LoginGateway_lierFB", {user_})["success"], false);

    const json linked = guest.call("LoginGateway_lierFB", {user_, token});
    EXPECT_EQ(linked["success"], true) << linked;
    EXPECT_EQ(linked["portail"], "facebook");
    EXPECT_EQ(linked["message"], "_LIAISON_FB_OK");
    // Read after the link, as the reference for the account that the Facebook login must reach.
    const json id = guest.call("Load_get_datas")["player"]["id"];

    // The Facebook login now lands on the guest's account; no other account takes the same user.
    AppSession viaFacebook(standin());
    ASSERT_EQ(viaFacebook.call("LoginGateway_FBLogin", {tokenOf(email_)})["success"], true);
    EXPECT_EQ(viaFacebook.call("Load_get_datas")["player"]["id"], id);
    AppSession secondGuest(standin());
    secondGuest.call("LoginGateway_autologin", {"device-link-2"});
    // This guest sends a valid token for the right user, so the refusal is due to the existing
    // link alone.
    EXPECT_EQ(secondGuest.call("LoginGateway_lierFB", {user_, tokenOf(email_)})["message"], "_LIAISON_FB_DEJA");
}

TEST_F(FacebookGraphTest, AGuestIsLinkedToAWebLoginByAFreeEMail) {
    AppSession taken(standin());
    // Registers an account first so that its mail is taken when the guest asks for it.
    ASSERT_EQ(taken.call("LoginGateway_inscription", {"Held", "secret1", "held@web.test", false, true})["success"],
              true);
    AppSession guest(standin());
    ASSERT_EQ(guest.call("LoginGateway_autologin", {"device-web-1"})["success"], true);

    struct Case {
        json password;
        json mail;
        const char* message;
    };
    // Each row has one thing wrong: a mail in use, a password that is too short, a malformed mail,
    // a null password. Two rows use the mail that is linked afterwards, so a refused attempt must
    // not reserve it.
    const Case refused[] = {{"secret1", "held@web.test", "_LIAISON_WEB_DEJA"},
                            {"short", "mine@web.test", "_LIAISON_WEB_INVALIDE"},
                            {"secret1", "not-a-mail", "_LIAISON_WEB_INVALIDE"},
                            {nullptr, "mine@web.test", "_LIAISON_WEB_INVALIDE"}};
    for (const Case& c : refused) {
        const json answer = guest.call("LoginGateway_lierWWW", {c.password, c.mail});
        EXPECT_EQ(answer["success"], false) << c.mail;
        EXPECT_EQ(answer["message"], c.message) << c.mail;
    }
    const json linked = guest.call("LoginGateway_lierWWW", {"secret12", "mine@web.test"});
    EXPECT_EQ(linked["success"], true) << linked;
    EXPECT_EQ(linked["portail"], "zumrak");
    const json id = guest.call("Load_get_datas")["player"]["id"];

    AppSession byMail(standin());
    // The mail takes the place of the pseudo in the normal login and must open the guest's own
    // account.
    ASSERT_EQ(byMail.call("LoginGateway_login", {"mine@web.test", "secret12"})["success"], true);
    EXPECT_EQ(byMail.call("Load_get_datas")["player"]["id"], id);
    // A second link of the same account needs its password.
    EXPECT_EQ(guest.call("LoginGateway_lierWWW", {"secret99", "mine@web.test"})["success"], false);
    // Repeating the link with the same mail and password succeeds, so a client may send it again.
    EXPECT_EQ(guest.call("LoginGateway_lierWWW", {"secret12", "mine@web.test"})["success"], true);
}

TEST_F(FacebookGraphTest, LinksNeedALoggedInSession) {
    AppSession nobody(standin());
    // The user and the token are valid here, so what is missing is the player session, and the
    // answer says so instead of reporting a failed link.
    EXPECT_EQ(nobody.call("LoginGateway_lierFB", {user_, tokenOf(email_)})["session_lost"], true);
    EXPECT_EQ(nobody.call("LoginGateway_lierWWW", {"secret1", "a@web.test"})["session_lost"], true);
}

} // namespace
} // namespace standin
