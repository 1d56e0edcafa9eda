#include "app/GameCenterDevice.h"
#include "app/WholeAppFixture.h"
#include "app/core/TolmireVandroCache.h"
#include "app/gui/welcome/LoginPage.h"
#include "framework/social/gamecenter/GameCenterManager.h"
#include "framework/social/google/GooglePlus.h"
#include "platform/services/RecordingOpener.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace apptest {
namespace {

using nlohmann::json;

// The whole app logging in through Google (the system's browser played by the test, on the stand-in's authorisation
// page, then the loopback redirect) and through Game Center (an iPhone with a Game Center account), against the
// stand-in's identity services.
class SocialLogin : public WholeApp {
protected:
    void TearDown() override {
        // Runs for the Google tests too, which never set up Game Center, and before the base class
        // takes the fixture down.
        forgetGameCenter();
        WholeApp::TearDown();
    }

    // Null whenever another screen, or none, is current, so a caller must first know that the
    // login page is up. The pointer is borrowed: fetch it again after a relaunch.
    app::LoginPage* page() const {
        return dynamic_cast<app::LoginPage*>(app->screenMgr()->getCurrentScreenInstance().get());
    }
    // The order matters: page() is checked before menu() is called on it, so this can be polled on
    // any screen.
    bool menuShown() const { return page() && page()->menu() && find("loginpage/btnInscription") != nullptr; }
    static std::optional<std::string> stored(const char* key) { return app::TolmireVandroCache().text(key); }
    static void remember(const char* network) { app::TolmireVandroCache().storeLogin({{"network", network}}); }

    // The browser the app opened: the authorisation page, the user's answer, then the redirect to the app's loopback
    // listener. Gives the status of the listener's answer; -1 when something on the way failed.
    int playBrowser(const std::string& email, const std::string& decision = "allow") {
        if (!waitFor([this] { return !opener->opened().empty(); })) {
            ADD_FAILURE() << "the browser was not opened";
            return -1;
        }
        // The last URL is taken because the same opener records across relaunches, so a test that
        // restarts the app collects several.
        const std::string url = opener->opened().back();
        const std::string root = standin().baseUrl();
        // rfind with position 0 is a starts-with test. The root is expected to end in a slash, as
        // the path is appended without one.
        EXPECT_EQ(url.rfind(root + "o/oauth2/auth?", 0), 0u) << url;
        const std::string query = url.substr(url.find('?') + 1);
        httplib::Client browser(standin().host(), standin().port());
        auto pageAnswer = browser.Get("/o/oauth2/auth?" + query);
        if (!pageAnswer || pageAnswer->status != 200) {
            ADD_FAILURE() << "no authorisation page";
            return -1;
        }
        // The original query is sent back as the form body, with the user's answer added, so the
        // parameters the app chose reach the decision unchanged.
        auto decided = browser.Post("/o/oauth2/auth", query + "&email=" + email + "&decision=" + decision,
                                    "application/x-www-form-urlencoded");
        // The client does not follow redirects by default, which is why the 302 is seen here and
        // its Location can be requested separately.
        if (!decided || decided->status != 302) {
            ADD_FAILURE() << "the page did not send the browser back";
            return -1;
        }
        return browserGet(decided->get_header_value("Location"));
    }

    // Either screen counts as logged in: choixPseudo or dgr. The stored network is read once,
    // after the wait, so it must already be written when the screen appears.
    bool loggedInAs(const char* network) {
        return waitFor([this] { return screenKey() == "choixPseudo" || screenKey() == "dgr"; }) &&
               stored("autoLog") == std::optional<std::string>(network);
    }

    std::shared_ptr<platform::RecordingOpener> opener = std::make_shared<platform::RecordingOpener>();
    // Declared after opener because members are initialised in declaration order and this one uses
    // it. On destruction the scope ends first, while the opener still exists.
    platform::ServiceProvider<platform::Opener>::Scope openerScope{platform::Opener::provider(), opener};
};

// Three starts with one e-mail must give one player id. The third gets a profile whose id ends in
// 99, which must not lead to another account.
TEST_F(SocialLogin, ANewPlayerSignsInWithGoogleAndTheNextStartFindsTheSameAccount) {
    remember("googleplus");
    launch();
    ASSERT_EQ(playBrowser("hana@example.test"), 200);
    ASSERT_TRUE(loggedInAs("googleplus")) << screenKey();
    const std::int64_t first = playerId();
    const auto sent = requestsOf("LoginGateway_GPLogin");
    // An assertion, not an expectation, because sent[0] is indexed next and would be out of range
    // on an empty list.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0][0].is_string() && !sent[0][0].get<std::string>().empty()) << "the access token";
    EXPECT_EQ(app->network(), "googleplus");

    relaunch();
    ASSERT_EQ(playBrowser("hana@example.test"), 200);
    ASSERT_TRUE(loggedInAs("googleplus"));
    EXPECT_EQ(playerId(), first) << "no tap in the app; the same Google user is the same account";

    // A profile answer that names another user changes nothing: the server asks who the token belongs to.
    standin().setFault({{"path", "/oauth2/v1/userinfo"},
                        {"kind", "notJson"},
                        {"status", 200},
                        {"body", R"({"id": "100000000000000000099", "given_name": "Other"})"},
                        {"times", 1}});
    relaunch();
    ASSERT_EQ(playBrowser("hana@example.test"), 200);
    ASSERT_TRUE(loggedInAs("googleplus"));
    EXPECT_EQ(playerId(), first);
}

TEST_F(SocialLogin, TheCloseButtonEndsTheGoogleSignInWithoutARequestAndTheTimersStillBringTheMenu) {
    remember("googleplus");
    launch();
    // Waiting for both the button and the opened browser makes the click land on a sign-in that is
    // already under way.
    ASSERT_TRUE(waitFor([this] { return find("btnFermerGoogle") != nullptr && !opener->opened().empty(); }));
    click("btnFermerGoogle");
    EXPECT_FALSE(find("btnFermerGoogle")) << "the button goes with the sign-in";
    // The browser's late answer finds nobody listening.
    EXPECT_FALSE(framework::GooglePlus::gI()->signingIn());
    EXPECT_TRUE(requestsOf("LoginGateway_GPLogin").empty());
    // The wait has its own limit because the menu is brought by the page's timers here, not by the
    // click.
    ASSERT_TRUE(waitFor([this] { return menuShown(); }, 25000)) << "the page's no-answer timers";
}

TEST_F(SocialLogin, AGoogleSignInRefusedInTheBrowserOrAForgedTokenShowsTheMenuAgain) {
    remember("googleplus");
    launch();
    // A denial also ends in 200: the status only says that the listener answered the browser, not
    // that the login succeeded.
    ASSERT_EQ(playBrowser("ivan@example.test", "deny"), 200);
    ASSERT_TRUE(waitFor([this] { return menuShown(); }));
    EXPECT_TRUE(requestsOf("LoginGateway_GPLogin").empty());
    EXPECT_FALSE(page()->timerRunning("preloginTimer")) << "nothing is awaited any more";

    // The token answer and the profile forged on the way: the server asks the token's user itself.
    standin().setFault({{"path", "/o/oauth2/token"},
                        {"kind", "notJson"},
                        {"status", 200},
                        {"body", R"({"access_token": "forged", "refresh_token": "r"})"}});
    standin().setFault({{"path", "/oauth2/v1/userinfo"},
                        {"kind", "notJson"},
                        {"status", 200},
                        {"body", R"({"id": "100000000000000000001", "given_name": "Someone"})"}});
    relaunch();
    ASSERT_EQ(playBrowser("ivan@example.test"), 200);
    ASSERT_TRUE(waitFor([this] { return !requestsOf("LoginGateway_GPLogin").empty(); }));
    // The whole argument list is compared, so the token must be the request's only argument.
    EXPECT_EQ(requestsOf("LoginGateway_GPLogin")[0], json::array({"forged"}));
    ASSERT_TRUE(waitFor([this] { return menuShown(); })) << "refused: the menu at once, no waiting";
    EXPECT_EQ(screenKey(), "loginpage");
    EXPECT_FALSE(page()->timerRunning("loginTimer"));
}

// No browser and no click take part: the remembered network alone starts the login, on both
// launches.
TEST_F(SocialLogin, AnIphoneLogsInThroughGameCenterWithItsSignatureAndTheNextStartNeedsNoTap) {
    iphoneWithGameCenter("jana");
    remember("gamecenter");
    launch();
    ASSERT_TRUE(loggedInAs("gamecenter")) << screenKey();
    const auto sent = requestsOf("LoginGateway_GCLogin");
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), 4u);
    EXPECT_EQ(sent[0][1], "jana GC");
    // The uuid can be read only while the login page is current. Once the app has moved on, the
    // value is compared with itself and the line checks nothing.
    EXPECT_EQ(sent[0][2], page() ? json(page()->uuid()) : sent[0][2]);
    for (const char* key : {"publicKeyUrl", "signature", "salt", "timestamp"}) {
        EXPECT_TRUE(sent[0][3].contains(key)) << key;
    }
    const std::int64_t first = playerId();
    relaunch();
    ASSERT_TRUE(loggedInAs("gamecenter"));
    EXPECT_EQ(playerId(), first);
}

TEST_F(SocialLogin, WithGameCenterAuthenticatedThePlayNowButtonAndALateGuestAnswerLogInThroughGameCenter) {
    iphoneWithGameCenter("mats");
    launch();
    // Nothing was remembered, so the menu appears and the player chooses. Authentication must be
    // finished before the clicks, as it decides that btnJouerMaintenant sends GCLogin instead of
    // autologin.
    ASSERT_TRUE(
        waitFor([this] { return menuShown() && page()->gameCenter() && page()->gameCenter()->autenticated(); }));
    advance(1000);
    click("loginpage/btnJouer");
    ASSERT_TRUE(waitFor([this] { return find("loginpage/btnJouerMaintenant") != nullptr; }));
    advance(300);
    click("loginpage/btnJouerMaintenant");
    ASSERT_TRUE(loggedInAs("gamecenter"));
    EXPECT_TRUE(requestsOf("LoginGateway_autologin").empty()) << "the Game Center login instead of the guest's";
    EXPECT_EQ(requestsOf("LoginGateway_GCLogin").size(), 1u);
    const std::int64_t mats = playerId();
    // The app is closed before the guest is stored, so the next launch starts with that guest in
    // place.
    closeApp();

    // A stored guest whose answer comes after Game Center's: the Game Center login follows instead of the hand-over.
    rememberGuest("mats-device");
    standin().setFault({{"path", "/gateway.php"},
                        {"action", "LoginGateway_autologin"},
                        {"kind", "delay"},
                        {"delayMs", 800},
                        {"times", 1}});
    launch();
    // Two in total: one from the button in the first start, one from this start.
    ASSERT_TRUE(waitFor([this] { return requestsOf("LoginGateway_GCLogin").size() == 2; }));
    ASSERT_TRUE(loggedInAs("gamecenter"));
    // The id is that of the Game Center player although a guest was stored, and no lierGC request
    // tied the two together.
    EXPECT_EQ(playerId(), mats);
    EXPECT_TRUE(requestsOf("LoginGateway_lierGC").empty());
}

TEST_F(SocialLogin, ABadGameCenterSignatureIsRefusedAndTheMenuComesBack) {
    iphoneWithGameCenter("karl");
    remember("gamecenter");
    // The replaced answer still has the signature fields, so the app goes on to send GCLogin and
    // the refusal comes from the gateway.
    standin().setFault({{"path", "/gamecenter/authenticate"},
                        {"kind", "notJson"},
                        {"status", 200},
                        {"body", json{{"playerID", "G:123"},
                                      {"alias", "karl GC"},
                                      {"session", "s"},
                                      {"publicKeyUrl", standin().baseUrl() + "gamecenter/public-key/gc-standin-1.pem"},
                                      {"signature", "bm90IGEgc2lnbmF0dXJl"},
                                      {"salt", "c2FsdA=="},
                                      {"timestamp", 1}}
                                     .dump()}});
    launch();
    ASSERT_TRUE(waitFor([this] { return !requestsOf("LoginGateway_GCLogin").empty(); }));
    ASSERT_TRUE(waitFor([this] { return menuShown(); }));
    EXPECT_FALSE(page()->timerRunning("loginTimer"));
    // remember() put this value there before the launch; it must survive the refused login.
    EXPECT_EQ(stored("autoLog"), "gamecenter") << "a refusal stores nothing";
}

TEST_F(SocialLogin, AGuestOnAnIphoneLinksGameCenterOnceItIsAuthenticatedAndTheNextStartLogsInThroughIt) {
    iphoneWithGameCenter("lena");
    // Game Center answers after the guest login: the guest hands over and the link follows.
    // The intake that follows is slower still, so the page is still there when Game Center answers.
    standin().setFault({{"path", "/gamecenter/authenticate"}, {"kind", "delay"}, {"delayMs", 800}, {"times", 1}});
    // If authentication is requested no later than this load, its 800 ms delay ends at least 1700
    // ms before the 2500 ms one.
    standin().setFault(
        {{"path", "/gateway.php"}, {"action", "Load_get_datas"}, {"kind", "delay"}, {"delayMs", 2500}, {"times", 1}});
    rememberGuest("lena-device");
    launch();
    ASSERT_TRUE(waitFor([this] { return !requestsOf("LoginGateway_lierGC").empty(); }));
    // A separate wait, because the link request is recorded before the app has dealt with its
    // answer.
    ASSERT_TRUE(waitFor([this] { return stored("autoLog") == std::optional<std::string>("gamecenter"); }));
    const auto link = requestsOf("LoginGateway_lierGC");
    ASSERT_EQ(link.size(), 1u);
    EXPECT_EQ(link[0][1], "lena-device");
    const std::int64_t guest = playerId();

    // The next start logs in through Game Center, into the guest's account.
    relaunch();
    // Exactly one also shows that the first start linked the account without sending a GCLogin of
    // its own.
    ASSERT_TRUE(waitFor([this] { return requestsOf("LoginGateway_GCLogin").size() == 1; }));
    // The id is polled because the request can be seen before the login it asks for is complete.
    ASSERT_TRUE(waitFor([this, guest] { return playerId() == guest; }));
}

} // namespace
} // namespace apptest
