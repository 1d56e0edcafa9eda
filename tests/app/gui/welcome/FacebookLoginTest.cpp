// The Facebook login, the account links and the Facebook posts of the whole app against the real stand-in and its
// social network service; a test plays the user's browser on the network's pages.
#include "app/LayoutChecks.h"
#include "app/WholeAppFixture.h"

#include "app/core/PopMessageMgr.h"
#include "app/core/TolmireVandroCache.h"
#include "app/gui/common/InputTxt.h"
#include "app/gui/welcome/Liaisons.h"
#include "app/gui/welcome/LoginPage.h"
#include "framework/social/AFacebookConnect.h"
#include "framework/social/FNetworks.h"
#include "framework/social/WebDialog.h"
#include "framework/tools/system/DeviceInfo.h"
#include "platform/device/DeviceProfile.h"
#include "platform/services/DesktopStageWebView.h"
#include "platform/services/RecordingOpener.h"
#include "platform/services/RecordingStageWebView.h"
#include "support/GraphBrowser.h"

#include <gtest/gtest.h>

namespace apptest {
namespace {

using nlohmann::json;

// Web views opened by the app are recording ones, so a test can read the address of a page and
// play the redirect that ends it. The user exists on the network before the app is launched.
class FacebookLogin : public WholeApp {
protected:
    void SetUp() override {
        WholeApp::SetUp();
        // The counter is static, so it goes on from test to test within one run. The third test to
        // run gets a user numbered 3, with a mail of its own, and cannot meet an account made for
        // an earlier one.
        const std::string n = std::to_string(++users_);
        email_ = "fb" + n + "@social.test";
        user_ = browser_.addUser("Ana " + n, email_, "secret1");
    }

    // The web view the app opened last, once its page loaded.
    std::shared_ptr<platform::RecordingStageWebView> openedView() {
        // Null when no dialog opens in time, and also when the open view is not a recording one,
        // since the cast then fails.
        if (!waitFor([] { return framework::WebDialog::current() != nullptr; })) {
            return nullptr;
        }
        settle();
        return std::dynamic_pointer_cast<platform::RecordingStageWebView>(framework::WebDialog::current());
    }
    // The user answers the login page the app opened.
    void logInOnTheDialog(const std::string& email) {
        // Answers the page at the address the app itself built, then moves the view to the address
        // the network redirects to, which carries the token in its fragment. A failed ASSERT
        // leaves this helper only; the calling test goes on unless it asks HasFatalFailure.
        auto view = openedView();
        ASSERT_TRUE(view);
        const std::string address = view->location();
        ASSERT_NE(address.find("/graph/dialog/oauth?"), std::string::npos) << address;
        const std::string location = browser_.logIn(address, email, "secret1");
        ASSERT_NE(location.find("#access_token="), std::string::npos) << location;
        view->navigate(location);
        settle();
    }
    // Expects a launched app and takes the menu's two steps: the play button first, then the form
    // with the Facebook button. It also serves after a cancelled login, when the login page is
    // still the current screen.
    void openLoginForm() {
        ASSERT_TRUE(waitForScreen("loginpage"));
        ASSERT_TRUE(waitFor([this] { return find("loginpage/btnJouer") != nullptr; }));
        advance(1000); // the menu's fade
        click("loginpage/btnJouer");
        ASSERT_TRUE(waitFor([this] { return find("loginpage/btnFacebook") != nullptr; }));
        advance(300);
    }
    // A new player through the Facebook button, given a nickname: the id of its account.
    std::int64_t newFacebookPlayer() {
        // The nickname is written on the server, not typed, so the running app stays on the
        // nickname screen. Tests that need the home screen relaunch afterwards. Callers check
        // HasFatalFailure, because the helpers used here can fail without stopping the test.
        launch();
        openLoginForm();
        click("loginpage/btnFacebook");
        logInOnTheDialog(email_);
        EXPECT_TRUE(waitFor([this] { return screenKey() == "choixPseudo"; })) << screenKey();
        const std::int64_t id = playerId();
        standin().control("POST", "/_control/players/" + std::to_string(id),
                          {{"pseudo", "Fb" + std::to_string(id)}, {"tutoriel", nullptr}});
        return id;
    }
    std::shared_ptr<app::Liaisons> liaisons() const {
        return std::dynamic_pointer_cast<app::Liaisons>(app->screenMgr()->getCurrentScreenInstance());
    }
    // The log is cleared once the screen is up, so later request lists hold nothing from the
    // login.
    void openLiaisons() {
        app->screenMgr()->chargerLiaisons();
        ASSERT_TRUE(waitForScreen("liaisons"));
        advance(500);
        standin().clearLog();
    }

    // Built together with the fixture object, so before SetUp, which already uses it to register
    // the user.
    testsupport::GraphBrowser browser_{standin()};
    std::string email_;
    std::string user_;
    static inline int users_ = 0;
    // Must stay declared before webViews_: members are destroyed in reverse order, so the factory
    // that fills this list is gone before the list is.
    std::vector<std::shared_ptr<platform::RecordingStageWebView>> views_;
    // Replaces the web view factory for the life of the fixture. Each view made is also kept in
    // views_, so a test can count the pages opened and look at a view after the app has let go of
    // it.
    platform::ServiceProvider<platform::StageWebView>::Scope webViews_{
        platform::StageWebView::provider(), platform::ServiceProvider<platform::StageWebView>::Factory([this] {
            auto view = std::make_shared<platform::RecordingStageWebView>();
            views_.push_back(view);
            return std::static_pointer_cast<platform::StageWebView>(view);
        })};
};

TEST_F(FacebookLogin, ANewPlayerLogsInWithFacebookAndARestartLogsTheSameAccountInWithoutATap) {
    const std::int64_t id = newFacebookPlayer();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(requestsOf("LoginGateway_FBLogin").size(), 1u);
    EXPECT_EQ(standin().control("GET", "/_control/players/" + std::to_string(id))["platform"], "facebook");
    // The login page's view went at the end of the login, and no token reached the log.
    ASSERT_FALSE(views_.empty());
    EXPECT_TRUE(views_.back()->disposed());

    // Log and views are both emptied, so what is counted below belongs to the relaunch alone.
    standin().clearLog();
    views_.clear();
    relaunch();
    ASSERT_TRUE(waitFor([this] { return screenKey() == "dgr" || screenKey() == "welcome"; })) << screenKey();
    EXPECT_EQ(playerId(), id);
    // The remembered session still goes through the game server's Facebook login; it is the
    // network's page that is skipped.
    EXPECT_EQ(requestsOf("LoginGateway_FBLogin").size(), 1u);
    EXPECT_TRUE(views_.empty()) << "the remembered login opens no page";
    EXPECT_EQ(app->network(), "facebookMobile");
    EXPECT_TRUE(framework::FNetworks::supportsShare());
    json avatar;
    framework::FNetworks::getAvatar([&](const json& data) { avatar = data; });
    // The address must contain the user id given by the network, not the game's player id.
    EXPECT_EQ(avatar, standin().baseUrl() + "graph/" + user_ + "/picture/");
}

TEST_F(FacebookLogin, ARememberedFacebookSessionDoesNotLogInAPlayerWhoseLastLoginWasAnotherNetwork) {
    const std::int64_t facebookPlayer = newFacebookPlayer();
    ASSERT_FALSE(HasFatalFailure());
    // The app is closed before the guest's login is written as the remembered one, so the next
    // launch finds that login while the Facebook session from before is still stored.
    closeApp();
    rememberGuest("device-after-facebook");
    standin().clearLog();
    launch();
    // An empty key means that no screen is up yet, so it must not count as having passed the login
    // page.
    ASSERT_TRUE(waitFor([this] { return screenKey() != "loginpage" && !screenKey().empty(); })) << screenKey();
    EXPECT_NE(playerId(), facebookPlayer);
    EXPECT_TRUE(requestsOf("LoginGateway_FBLogin").empty());
    EXPECT_EQ(requestsOf("LoginGateway_autologin").size(), 1u);
}

TEST_F(FacebookLogin, AnExpiredRememberedTokenShowsTheMenuAtOnceAndTheSameUserLandsOnTheSameAccount) {
    const std::int64_t id = newFacebookPlayer();
    ASSERT_FALSE(HasFatalFailure());
    standin().control("POST", "clock", {{"advance", 2 * 3600 + 60}});
    standin().clearLog();
    relaunch();
    // No waiting for the no-answer timers: the refused token brings the menu back on the next turns.
    ASSERT_TRUE(waitFor([this] { return find("loginpage/btnJouer") != nullptr; }, 3000));
    // The session is dropped before the game server is asked, so no Facebook login appears in the
    // log.
    EXPECT_TRUE(requestsOf("LoginGateway_FBLogin").empty());
    auto* page = dynamic_cast<app::LoginPage*>(app->screenMgr()->getCurrentScreenInstance().get());
    ASSERT_TRUE(page);
    // With the menu back, a timer still running could act on the page a second time.
    EXPECT_FALSE(page->timerRunning("preloginTimer"));

    openLoginForm();
    click("loginpage/btnFacebook");
    logInOnTheDialog(email_);
    ASSERT_TRUE(waitFor([this] { return screenKey() == "dgr" || screenKey() == "welcome"; })) << screenKey();
    EXPECT_EQ(playerId(), id);
}

TEST_F(FacebookLogin, ARememberedSessionTheNetworkCannotCheckShowsTheMenuAtOnceAndIsKept) {
    const std::int64_t id = newFacebookPlayer();
    ASSERT_FALSE(HasFatalFailure());
    // The network answers no "me": no OAuth error, so the token may still be good.
    standin().setFault({{"path", "/graph/me"}, {"kind", "status"}, {"status", 500}});
    relaunch();
    ASSERT_TRUE(waitFor([this] { return find("loginpage/btnJouer") != nullptr; }, 3000));
    standin().clearFaults();
    standin().clearLog();
    // Nothing is tapped after this second relaunch, so reaching a screen past the login proves
    // that the failed check did not erase the session.
    relaunch();
    ASSERT_TRUE(waitFor([this] { return screenKey() == "dgr" || screenKey() == "welcome"; })) << screenKey();
    EXPECT_EQ(playerId(), id);
}

TEST_F(FacebookLogin, ACancelledFacebookLoginShowsTheMenuAgain) {
    launch();
    openLoginForm();
    click("loginpage/btnFacebook");
    auto view = openedView();
    ASSERT_TRUE(view);
    // Submitting the form with the cancel field gives the redirect of a user who declines; the
    // view has to be moved there by hand, as a browser would do it.
    view->navigate(browser_.submit(view->location(), "cancel=1").location);
    settle();
    EXPECT_TRUE(waitFor([this] { return find("loginpage/btnJouer") != nullptr; }, 2000));
    EXPECT_TRUE(requestsOf("LoginGateway_FBLogin").empty());

    // The back key leaves the network's page the same way.
    openLoginForm();
    click("loginpage/btnFacebook");
    view = openedView();
    ASSERT_TRUE(view);
    // The key must be taken by the open dialog. If the login page received it too, the quit prompt
    // checked below would be showing.
    pressBack();
    settle();
    EXPECT_TRUE(view->disposed());
    EXPECT_TRUE(waitFor([this] { return find("loginpage/btnJouer") != nullptr; }, 2000));
    EXPECT_EQ(app::PopMessageMgr::gI()->currentDescriptor(), nullptr) << "no quit prompt";
    EXPECT_TRUE(requestsOf("LoginGateway_FBLogin").empty());
}

TEST_F(FacebookLogin, AGuestLinksItsAccountToFacebookOnTheLinkScreen) {
    const std::int64_t id = loginAs({{"platform", "mobile"}});
    ASSERT_TRUE(waitForScreen("welcome"));
    openLiaisons();
    ASSERT_TRUE(find("liaisons/colonne/btnLierFB"));
    shoot("account-links.png");
    click("liaisons/colonne/btnLierFB");
    logInOnTheDialog(email_);
    ASSERT_TRUE(waitFor([this] { return !requestsOf("LoginGateway_lierFB").empty(); }));
    // The request carries the network's user id first and the access token second; the token must
    // be the one the session still holds.
    const json sent = requestsOf("LoginGateway_lierFB")[0];
    EXPECT_EQ(sent[0], user_);
    EXPECT_EQ(sent[1], framework::AFacebookConnect::gI().getAccessToken());
    // The app's own record is awaited first, then the server's is compared, so the link is proved
    // on both sides.
    ASSERT_TRUE(waitFor([this] { return app->playerInfo()->get("platform") == "facebook"; }));
    EXPECT_EQ(standin().control("GET", "/_control/players/" + std::to_string(id))["platform"], "facebook");

    // The Facebook login now opens the guest's account: the session of the link is remembered, so the button logs
    // in without the network's page.
    closeApp();
    // Without removing the automatic login, the launch would go straight into the account and
    // never show the Facebook button. The Facebook session itself is left in place.
    app::TolmireVandroCache cache;
    cache.removeAutoLog();
    cache.close();
    views_.clear();
    launch();
    openLoginForm();
    click("loginpage/btnFacebook");
    ASSERT_TRUE(waitFor([this] { return screenKey() == "dgr" || screenKey() == "welcome"; })) << screenKey();
    EXPECT_EQ(playerId(), id);
    EXPECT_TRUE(views_.empty());
}

TEST_F(FacebookLogin, AGuestLinksItsAccountToAWebLoginAndARefusalChangesNothing) {
    loginAs({{"platform", "mobile"}});
    ASSERT_TRUE(waitForScreen("welcome"));
    openLiaisons();
    auto page = liaisons();
    ASSERT_TRUE(page);
    // Empty fields send nothing.
    click("liaisons/colonne/btnLierWWW");
    settle();
    EXPECT_TRUE(requestsOf("LoginGateway_lierWWW").empty());

    // The password is valid and the mail is not, so the refusal can only concern the mail.
    page->txtPassword()->setText("secret1");
    page->txtMail()->setText("not-a-mail");
    click("liaisons/colonne/btnLierWWW");
    // The page is given back for another tap when clickOnce() turns false; only then can the
    // second attempt be made.
    ASSERT_TRUE(waitFor([&] { return !page->clickOnce(); }));
    EXPECT_EQ(app->playerInfo()->get("platform"), "mobile");

    // The prefix keeps this mail apart from the one of the network's user made in SetUp.
    const std::string mail = "web-" + email_;
    page->txtMail()->setText(mail);
    click("liaisons/colonne/btnLierWWW");
    ASSERT_TRUE(waitFor([this] { return app->playerInfo()->get("platform") == "zumrak"; }));
    // The password comes before the mail in the request. The last entry is read because the
    // refused attempt may be in the log as well.
    EXPECT_EQ(requestsOf("LoginGateway_lierWWW").back(), json::array({"secret1", mail}));
}

TEST_F(FacebookLogin, TheLinkScreenIsLeftByItsCloseButtonAndByTheBackKey) {
    loginAs({{"platform", "facebook"}});
    ASSERT_TRUE(waitForScreen("welcome"));
    openLiaisons();
    // A Facebook account has no Facebook row; the page and its close button stand clear of the player panel.
    EXPECT_FALSE(find("liaisons/colonne/btnLierFB"));
    // The player panel is taken from the app, since it is not looked up by a path as the screen's
    // own parts are.
    const auto part = [this](const std::string&, const std::string& name) {
        return name == "panel" ? std::static_pointer_cast<platform::DisplayObject>(app->playerInfo()) : find(name);
    };
    checkLayout(part, {{"", "liaisons/colonne", Relation::Apart, "panel"},
                       {"", "liaisons/btnClose", Relation::Apart, "panel"}});
    click("liaisons/btnClose");
    EXPECT_TRUE(waitForScreen("welcome"));
    // The screen is opened a second time because each way out has to start from it.
    openLiaisons();
    pressBack();
    EXPECT_TRUE(waitForScreen("welcome"));
}

TEST_F(FacebookLogin, APostOfTheAppGoesThroughTheFeedDialogToTheUsersFeed) {
    newFacebookPlayer();
    ASSERT_FALSE(HasFatalFailure());
    // The app is still on the nickname screen here; the relaunch brings it past the login with the
    // remembered session.
    relaunch();
    ASSERT_TRUE(waitFor([this] { return screenKey() == "dgr" || screenKey() == "welcome"; })) << screenKey();
    ASSERT_TRUE(app->canPublishFB());
    app->publishFB("I won", "Three rounds to none", "http://game.test/parrainage.php?parrain=X",
                   "http://game.test/win.png");
    // The overlay is checked before the dialog is answered, as it must be gone again at the end.
    settle();
    EXPECT_TRUE(app->screenMgr()->loadingScreen()) << "the overlay shows while the dialog is open";
    auto view = openedView();
    ASSERT_TRUE(view);
    ASSERT_NE(view->location().find("/graph/dialog/feed?"), std::string::npos) << view->location();
    EXPECT_EQ(browser_.get(view->location()).status, 200);
    // confirm gives the address the network redirects to after the post is accepted; moving the
    // view there is what tells the app that the dialog is over.
    view->navigate(browser_.confirm(view->location()));
    settle();
    // Read from the network's side: the title, the text and the link passed to publishFB must
    // arrive as name, message and link of one single post.
    const json feed = standin().control("GET", "facebook/feed/" + user_)["data"];
    ASSERT_EQ(feed.size(), 1u);
    EXPECT_EQ(feed[0]["name"], "I won");
    EXPECT_EQ(feed[0]["message"], "Three rounds to none");
    EXPECT_EQ(feed[0]["link"], "http://game.test/parrainage.php?parrain=X");
    EXPECT_TRUE(view->disposed());
    EXPECT_FALSE(app->screenMgr()->loadingScreen());
}

TEST_F(FacebookLogin, OnTheSimulatorTheWebPathLogsInAndPostsAsWell) {
    // Both lines come before the launch in newFacebookPlayer, so the app starts as on a simulator.
    // The isNative check below makes sure that the web path is really the one under test.
    platform::DeviceProfile::setCurrent(*platform::DeviceProfile::preset("simulator"));
    framework::DeviceInfo::resetForTesting();
    const std::int64_t id = newFacebookPlayer();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(framework::AFacebookConnect::gI().isNative());
    relaunch();
    ASSERT_TRUE(waitFor([this] { return screenKey() == "dgr" || screenKey() == "welcome"; })) << screenKey();
    EXPECT_EQ(playerId(), id);

    app->publishFB("Mine", "A post", "http://game.test/p", "http://game.test/i.png");
    auto view = openedView();
    ASSERT_TRUE(view);
    ASSERT_NE(view->location().find("/graph/dialog/feed?"), std::string::npos) << view->location();
    view->navigate(browser_.confirm(view->location()));
    settle();
    EXPECT_TRUE(view->disposed());
    const json feed = standin().control("GET", "facebook/feed/" + user_)["data"];
    ASSERT_EQ(feed.size(), 1u);
    EXPECT_EQ(feed[0]["name"], "Mine");
    // The waiting overlay went with the dialog.
    EXPECT_FALSE(app->screenMgr()->loadingScreen());

    // An expired session of the web path brings the menu back at once too.
    standin().control("POST", "clock", {{"advance", 2 * 3600 + 60}});
    standin().clearLog();
    relaunch();
    ASSERT_TRUE(waitFor([this] { return find("loginpage/btnJouer") != nullptr; }, 3000));
    EXPECT_TRUE(requestsOf("LoginGateway_FBLogin").empty());
}

// A desktop has no embedded browser: the login page and the feed dialog open in the system's browser (played here),
// whose answer comes back to the app's loopback listener, with nothing in a fragment; the back key cancels a page
// that is open there.
TEST_F(FacebookLogin, OnADesktopThePagesOpenInTheBrowserAndTheirAnswersComeBackToTheApp) {
    auto opener = std::make_shared<platform::RecordingOpener>();
    platform::ServiceProvider<platform::Opener>::Scope openers{platform::Opener::provider(), opener};
    // Laid over the fixture's factory until the end of this test, so views_ stays empty and pages
    // have to be looked for in the opener's list.
    platform::ServiceProvider<platform::StageWebView>::Scope desktop{
        platform::StageWebView::provider(), platform::ServiceProvider<platform::StageWebView>::Factory([] {
            return std::static_pointer_cast<platform::StageWebView>(std::make_shared<platform::DesktopStageWebView>());
        })};
    // The next page the app opened in the browser.
    std::size_t seen = 0;
    // Gives each opened address once and in order, moving seen on by one. After a timeout it gives
    // an empty text, in which the searches below find nothing, so the test fails there with a
    // clear place.
    const auto opened = [&]() -> std::string {
        return waitFor([&] { return opener->opened().size() > seen; }) ? opener->opened()[seen++] : std::string();
    };
    launch();
    openLoginForm();
    // Cancelled by the back key while the browser shows the page: the menu again, nothing sent.
    click("loginpage/btnFacebook");
    std::string page = opened();
    ASSERT_NE(page.find("/graph/dialog/oauth?"), std::string::npos) << page;
    pressBack();
    EXPECT_TRUE(waitFor([this] { return find("loginpage/btnJouer") != nullptr; }, 2000));
    EXPECT_TRUE(requestsOf("LoginGateway_FBLogin").empty());

    openLoginForm();
    click("loginpage/btnFacebook");
    page = opened();
    // The encoded text reads as a redirect to plain http on the loopback address, followed by a
    // colon and the listener's port, which is not fixed.
    ASSERT_NE(page.find("redirect_uri=http%3A%2F%2F127.0.0.1%3A"), std::string::npos) << page;
    const std::string location = browser_.logIn(page, email_, "secret1");
    // rfind with position 0 looks at the start of the text alone, so this is a test for the
    // prefix.
    ASSERT_EQ(location.rfind("http://127.0.0.1:", 0), 0u) << location;
    EXPECT_EQ(location.find('#'), std::string::npos) << "a fragment never reaches the app's listener";
    // Plays the browser following the redirect: this request is what carries the login's answer to
    // the app.
    EXPECT_EQ(browserGet(location), 200);
    ASSERT_TRUE(waitFor([this] { return screenKey() == "choixPseudo"; })) << screenKey();
    EXPECT_EQ(requestsOf("LoginGateway_FBLogin").size(), 1u);
    const std::int64_t id = playerId();
    standin().control("POST", "/_control/players/" + std::to_string(id), {{"pseudo", "Desk"}, {"tutoriel", nullptr}});

    relaunch();
    ASSERT_TRUE(waitFor([this] { return screenKey() == "dgr" || screenKey() == "welcome"; })) << screenKey();
    EXPECT_EQ(playerId(), id);
    ASSERT_TRUE(app->canPublishFB());
    app->publishFB("From my desk", "A post", "http://game.test/p", "http://game.test/i.png");
    page = opened();
    ASSERT_NE(page.find("/graph/dialog/feed?"), std::string::npos) << page;
    // confirm only yields the address of the answer; fetching it delivers the answer to the
    // listener.
    EXPECT_EQ(browserGet(browser_.confirm(page)), 200);
    settle();
    const json feed = standin().control("GET", "facebook/feed/" + user_)["data"];
    ASSERT_EQ(feed.size(), 1u);
    EXPECT_EQ(feed[0]["name"], "From my desk");
    // The answer came in as a request from outside, so the overlay's end is awaited rather than
    // expected at once.
    EXPECT_TRUE(waitFor([this] { return !app->screenMgr()->loadingScreen(); }));
}

} // namespace
} // namespace apptest
