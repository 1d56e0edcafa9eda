#include "app/gui/welcome/LoginPage.h"

#include "app/LayoutChecks.h"
#include "app/WholeAppFixture.h"
#include "app/core/TolmireVandroCache.h"
#include "app/gui/common/BtnAction.h"
#include "app/gui/common/CheckBox.h"
#include "app/gui/common/InputTxt.h"
#include "framework/core/LogMgr.h"
#include "framework/social/google/GooglePlus.h"
#include "ondrel/controls/UIFTEText.h"
#include "platform/services/RecordingOpener.h"
#include "platform/storage/SharedObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace apptest {
namespace {

using nlohmann::json;

// The whole app on its login page against the stand-in's players.
class Login : public WholeApp {
protected:
    app::LoginPage* page() const {
        return dynamic_cast<app::LoginPage*>(app->screenMgr()->getCurrentScreenInstance().get());
    }
    bool menuShown() const {
        const auto& screen = app->screenMgr()->getCurrentScreenInstance();
        return page() && screen->visible() && page()->menu() && find("loginpage/btnInscription") != nullptr;
    }
    // Launched with what the store says, up to the menu.
    void toMenu() {
        launch();
        ASSERT_TRUE(waitFor([this] { return menuShown(); }));
        advance(1000); // the menu's fade
    }
    void openForm(bool inscription) {
        // The menu is laid out and opaque, no popup covers it.
        ASSERT_TRUE(waitFor([this] {
            return menuShown() && page()->menu()->alpha() == 1 && !app::PopMessageMgr::gI()->currentDescriptor();
        }));
        click(inscription ? "loginpage/btnInscription" : "loginpage/btnJouer");
        ASSERT_TRUE(waitFor([this, inscription] {
            return find(inscription ? "loginpage/formInscription" : "loginpage/formLogin") != nullptr;
        }));
        advance(300);
    }
    // Started with the guest login of the store answered only after delayMs of real time, and past the no-answer
    // timers (10 s and 3 s of the fake clock): the menu is coming back while the answer is on its way.
    void startWithASlowGuestLogin(int delayMs) {
        standin().setFault({{"path", "/gateway.php"},
                            {"action", "LoginGateway_autologin"},
                            {"kind", "delay"},
                            {"delayMs", delayMs},
                            {"times", 1}});
        launch();
        ASSERT_TRUE(runtime->loop().runUntil([this] { return page() && page()->timerRunning("loginTimer"); }, 10000));
        advance(13100);
    }
    static std::optional<std::string> stored(const char* key) { return app::TolmireVandroCache().text(key); }
    json makePlayer(const json& state) const { return standin().control("POST", "/_control/players", state); }
    // A player with a nickname, done with the tutorial, who can log in with a password.
    void makeAccount(const std::string& pseudo, const std::string& password) const {
        makePlayer(
            {{"pseudo", pseudo}, {"password", password}, {"email", pseudo + "@mail.test"}, {"tutoriel", nullptr}});
    }
};

TEST_F(Login, AnEmptyStoreGetsADeviceIdentifierAndShowsTheMenuWithNoTimerRunning) {
    toMenu();
    ASSERT_TRUE(stored("uuid2"));
    EXPECT_EQ(page()->uuid(), *stored("uuid2"));
    for (const char* timer : {"preloginTimer", "preloginTimerMsg", "loginTimer", "lTimer"}) {
        EXPECT_FALSE(page()->timerRunning(timer)) << timer;
    }
    EXPECT_TRUE(page()->blockAutologin());
    EXPECT_TRUE(requestsOf("LoginGateway_autologin").empty());
    // The texts of the language were asked for.
    bool texts = false;
    for (const auto& entry : standin().log("/i18n/toXML.php")) {
        texts = texts || entry["query"].get<std::string>() == "lang=" + app->lang().value_or("");
    }
    EXPECT_TRUE(texts);
}

TEST_F(Login, ANewUserSignsUpAndTheNextStartLogsInWithTheStoredPairAlone) {
    toMenu();
    openForm(true);
    EXPECT_FALSE(page()->logo()->visible());
    type("loginpage/formInscription/login", "Newcomer");
    type("loginpage/formInscription/password", "s3cret-pass");
    type("loginpage/formInscription/mail", "newcomer@mail.test");
    click("loginpage/formInscription/cgu");
    click("loginpage/formInscription/btnInscrire");
    // The identifier names the account; the nickname others see comes next, suggested from it.
    ASSERT_TRUE(waitForScreen("choixPseudo")) << screenKey() << " " << popupMessage();
    const auto sent = requestsOf("LoginGateway_inscription");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], json::array({"Newcomer", "s3cret-pass", "newcomer@mail.test", false, true}));
    EXPECT_EQ(stored("autoLog"), "zumrak");
    EXPECT_TRUE(stored("login_pass"));
    EXPECT_TRUE(stored("iv"));
    EXPECT_EQ(app->network(), "zumrak");
    EXPECT_EQ(app->playerInfo()->get("tmpPseudo"), "Newcomer");
    // No login report for a sign-up.
    EXPECT_TRUE(requestsOf("Player_loglogin").empty());

    // The app starts again: the stored pair logs in without input.
    const std::string id = std::to_string(playerId());
    standin().control("POST", "/_control/players/" + id, {{"pseudo", "Newcomer"}, {"tutoriel", nullptr}});
    relaunch();
    ASSERT_NO_FATAL_FAILURE(claimDailyBonus()); // the new player's day 1
    ASSERT_TRUE(waitForScreen("welcome"));
    EXPECT_EQ(requestsOf("LoginGateway_loginBySO").size(), 1u);
    EXPECT_EQ(std::to_string(playerId()), id);
    const auto reports = requestsOf("Player_loglogin");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0][1], "zumrak");
    EXPECT_EQ(reports[0][2], json::object());
}

TEST_F(Login, ANewGuestPlaysWithoutTypingChoosesANicknameAndKeepsItsAccountAcrossStarts) {
    toMenu();
    openForm(false);
    click("loginpage/formLogin/btnJouerMaintenant");
    // A new guest has no nickname yet.
    ASSERT_TRUE(waitForScreen("choixPseudo")) << screenKey();
    const std::int64_t first = playerId();
    ASSERT_NE(first, 0);
    EXPECT_EQ(stored("autoLog"), "mobile");
    EXPECT_EQ(app->network(), "mobile");
    EXPECT_EQ(requestsOf("LoginGateway_autologin").back(), json::array({*stored("uuid2")}));
    const auto reports = requestsOf("Player_loglogin");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0][1], "mobile");

    standin().control("POST", "/_control/players/" + std::to_string(first),
                      {{"pseudo", "Guesty"}, {"tutoriel", nullptr}});
    relaunch();
    ASSERT_NO_FATAL_FAILURE(claimDailyBonus()); // the new player's day 1
    ASSERT_TRUE(waitForScreen("welcome"));
    EXPECT_EQ(playerId(), first);
    EXPECT_EQ(requestsOf("LoginGateway_autologin").back(), json::array({*stored("uuid2")}));

    // The driver's helpers end on the home screen too: a new guest on a new device, a player made on the stand-in.
    const std::string device = *stored("uuid2");
    closeApp();
    platform::SharedObjectRegistry::resetForTesting();
    std::filesystem::remove_all(storage / "stores");
    loginFreshPlayer();
    EXPECT_NE(stored("uuid2"), device);
    EXPECT_NE(playerId(), first);
    closeApp();
    const std::int64_t made = loginAs({{"cash", 77}});
    ASSERT_TRUE(waitForScreen("welcome"));
    EXPECT_EQ(playerId(), made);
    EXPECT_EQ(app->playerInfo()->nbCash(), 77);
}

TEST_F(Login, AWrongPasswordShowsTheServersErrorAndTheMenu) {
    makeAccount("Alice", "right-one");
    toMenu();
    openForm(false);
    type("loginpage/formLogin/login", "Alice");
    type("loginpage/formLogin/password", "wrong-one");
    click("loginpage/formLogin/btnConnecter");
    ASSERT_TRUE(waitFor([this] { return !popupMessage().empty(); }));
    EXPECT_EQ(popupMessage(), framework::Translator::tr("_LOGIN_ER_IDENTIFIANTS"));
    EXPECT_NE(popupMessage(), "");
    EXPECT_TRUE(menuShown());
    EXPECT_EQ(screenKey(), "loginpage");
    EXPECT_FALSE(stored("autoLog"));

    // The right password from the menu hands over.
    app::PopMessageMgr::gI()->closeCurrentPopup();
    openForm(false);
    type("loginpage/formLogin/login", "Alice");
    type("loginpage/formLogin/password", "right-one");
    pressEnter("loginpage/formLogin/password");
    ASSERT_TRUE(waitForScreen("welcome"));
    EXPECT_EQ(stored("autoLog"), "zumrak");
}

TEST_F(Login, TheFormsCheckTheirFieldsBeforeSendingAnything) {
    toMenu();
    openForm(false);
    // An empty identifier sends nothing, an empty password is sent as it is.
    click("loginpage/formLogin/btnConnecter");
    settle();
    EXPECT_TRUE(requestsOf("LoginGateway_login").empty());
    type("loginpage/formLogin/login", "Nobody");
    click("loginpage/formLogin/btnConnecter");
    ASSERT_TRUE(waitFor([this] { return menuShown(); }));
    EXPECT_EQ(requestsOf("LoginGateway_login"), std::vector<json>{json::array({"Nobody", ""})});
    app::PopMessageMgr::gI()->closeCurrentPopup();

    openForm(true);
    type("loginpage/formInscription/login", "Bob");
    type("loginpage/formInscription/password", "pw");
    click("loginpage/formInscription/btnInscrire");
    settle();
    EXPECT_TRUE(requestsOf("LoginGateway_inscription").empty());
    // Terms unticked: the alert has a text of its own even where the server has none for the key.
    type("loginpage/formInscription/mail", "bob@mail.test");
    click("loginpage/formInscription/btnInscrire");
    settle();
    EXPECT_TRUE(requestsOf("LoginGateway_inscription").empty());
    EXPECT_NE(popupMessage(), "");
    app::PopMessageMgr::gI()->closeCurrentPopup();

    // Enter in the sign-up form's password field logs in; it does not sign up.
    pressEnter("loginpage/formInscription/password");
    settle();
    EXPECT_EQ(requestsOf("LoginGateway_login").size(), 2u);
    EXPECT_EQ(requestsOf("LoginGateway_login").back(), json::array({"Bob", "pw"}));
    EXPECT_TRUE(requestsOf("LoginGateway_inscription").empty());
}

TEST_F(Login, TheTermsLinkOpensTheServersAddressOnlyWhenItIsAWebAddress) {
    auto opener = std::make_shared<platform::RecordingOpener>();
    platform::ServiceProvider<platform::Opener>::Scope scope{platform::Opener::provider(),
                                                             std::static_pointer_cast<platform::Opener>(opener)};
    standin().script("Load_getCGUUrl", {{"url", "https://terms.example/cgu"}});
    standin().script("Load_getCGUUrl", {{"url", "file:///etc/passwd"}});
    toMenu();
    openForm(true);
    click("loginpage/formInscription/voirCgu");
    settle();
    click("loginpage/formInscription/voirCgu");
    settle();
    EXPECT_EQ(requestsOf("Load_getCGUUrl").size(), 2u);
    EXPECT_EQ(opener->opened(), std::vector<std::string>{"https://terms.example/cgu"});
}

TEST_F(Login, ARefusedSignUpShowsTheErrorAndAFreshSignUpForm) {
    makeAccount("Taken", "whatever1");
    toMenu();
    openForm(true);
    type("loginpage/formInscription/login", "Taken");
    type("loginpage/formInscription/password", "another1");
    type("loginpage/formInscription/mail", "other@mail.test");
    click("loginpage/formInscription/cgu");
    click("loginpage/formInscription/optin");
    click("loginpage/formInscription/btnInscrire");
    ASSERT_TRUE(waitFor([this] { return !popupMessage().empty(); }));
    EXPECT_EQ(requestsOf("LoginGateway_inscription").at(0),
              json::array({"Taken", "another1", "other@mail.test", true, true}));
    ASSERT_TRUE(page()->form());
    EXPECT_TRUE(page()->formIsInscription());
    EXPECT_EQ(page()->fieldLogin()->text(), "");
    EXPECT_FALSE(page()->checkCgu()->selected());
    EXPECT_EQ(screenKey(), "loginpage");
}

TEST_F(Login, WithoutAnAnswerTheTimersTakeThePageBackToTheMenu) {
    rememberGuest("silent-device");
    standin().setFault({{"path", "/gateway.php"},
                        {"action", "LoginGateway_autologin"},
                        {"kind", "hang"},
                        {"maxMs", 3000},
                        {"times", 1}});
    launch();
    // The texts come, then the guest login goes out and gets nothing.
    ASSERT_TRUE(runtime->loop().runUntil([this] { return page() && page()->timerRunning("loginTimer"); }, 10000));
    advance(9900);
    EXPECT_FALSE(page()->menu());
    EXPECT_FALSE(page()->sendLoginOK());
    advance(200);
    EXPECT_EQ(page()->statusText(), framework::Translator::tr("_CONNEXION_ERROR", "Aucune réponse du serveur*"));
    EXPECT_TRUE(page()->timerRunning("lTimer"));
    advance(3000);
    ASSERT_TRUE(waitFor([this] { return menuShown(); }));
    EXPECT_EQ(screenKey(), "loginpage");
    EXPECT_TRUE(page()->blockAutologin());
}

TEST_F(Login, ALateAnswerOverTheMenuKeepsItsKeysButHandsOverOnlyAfterTheNextLogin) {
    const std::int64_t id = loginAs({{"pseudo", "Late"}});
    closeApp();
    ASSERT_NO_FATAL_FAILURE(startWithASlowGuestLogin(1500));
    ASSERT_TRUE(runtime->loop().runUntil([this] { return menuShown(); }, 10000));
    const auto reportsBefore = requestsOf("Player_loglogin").size();
    // The answer comes while the menu shows: stored and reported, but the game does not start.
    ASSERT_TRUE(waitFor([this] { return page()->sendLoginOK(); }));
    settle();
    advance(500);
    EXPECT_EQ(screenKey(), "loginpage");
    EXPECT_FALSE(page()->menu());
    EXPECT_EQ(page()->statusText(),
              framework::Translator::tr("_CONNEXION_OK", "Connexion réussie, chargement du jeu*"));
    // Reported (how often depends on when the first start's last requests reached the stand-in).
    EXPECT_GT(requestsOf("Player_loglogin").size(), reportsBefore);
    EXPECT_EQ(requestsOf("Load_get_datas").size(), 1u); // the first start's only
    EXPECT_EQ(stored("autoLog"), "mobile");

    // The logo brings the menu back; the next login hands over.
    click("loginpage/logo");
    advance(1000);
    openForm(false);
    click("loginpage/formLogin/btnJouerMaintenant");
    ASSERT_TRUE(waitForScreen("welcome"));
    EXPECT_EQ(playerId(), id);
}

TEST_F(Login, AnAnswerToAnEarlierLoginCannotHandOverWithItsAccount) {
    // A slow guest login, then the player logs in with an own account from the menu before it answers.
    rememberGuest("slow-device");
    makeAccount("Carol", "carol-pass");
    ASSERT_NO_FATAL_FAILURE(startWithASlowGuestLogin(5000));
    // No settling from here on: the guest login is still on its way.
    ASSERT_TRUE(runtime->loop().runUntil([this] { return menuShown(); }, 10000));
    advance(1000);
    click("loginpage/btnJouer");
    advance(300);
    type("loginpage/formLogin/login", "Carol");
    type("loginpage/formLogin/password", "carol-pass");
    click("loginpage/formLogin/btnConnecter");
    ASSERT_TRUE(waitForScreen("welcome"));
    settle();
    advance(1000);
    EXPECT_EQ(stored("autoLog"), "zumrak");
    EXPECT_EQ(app->network(), "zumrak");
    const auto reports = requestsOf("Player_loglogin");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0][1], "zumrak");
}

TEST_F(Login, AnAnswerThatIsJustTrueHandsOverAndStoresNoNetwork) {
    standin().script("LoginGateway_login", true);
    standin().script("Player_loglogin", json::object());
    standin().script("Load_get_datas", {{"player", {{"id", 5}, {"pseudo", "Plain"}, {"tutoriel", nullptr}}}});
    toMenu();
    openForm(false);
    type("loginpage/formLogin/login", "Plain");
    pressEnter("loginpage/formLogin/login");
    ASSERT_TRUE(waitForScreen("welcome"));
    EXPECT_FALSE(stored("autoLog"));
    EXPECT_FALSE(app->network());
}

TEST_F(Login, LogoutForgetsTheCredentialAndTheTokenAndShowsTheLoginPage) {
    makeAccount("Dave", "dave-pass");
    toMenu();
    openForm(false);
    type("loginpage/formLogin/login", "Dave");
    type("loginpage/formLogin/password", "dave-pass");
    click("loginpage/formLogin/btnConnecter");
    ASSERT_TRUE(waitForScreen("welcome"));
    ASSERT_TRUE(stored("login_pass"));
    ASSERT_TRUE(stored("token"));
    app->logout();
    ASSERT_TRUE(waitForScreen("loginpage"));
    for (const char* key : {"autoLog", "login_pass", "iv", "token"}) {
        EXPECT_FALSE(stored(key)) << key;
    }
    EXPECT_TRUE(stored("uuid2"));
    EXPECT_FALSE(app->playerPanel() && app->playerPanel()->parent());
    // The store's file stays the owner's alone.
    bool found = false;
    for (const auto& file : std::filesystem::directory_iterator(storage / "stores")) {
        if (file.path().filename().string().find("TolmireVandroCache") != std::string::npos) {
            found = true;
            EXPECT_EQ(file.status().permissions() & std::filesystem::perms::all,
                      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(Login, TheLanguageFlagsComeInRowsOfTenAndReloadTheTexts) {
    json langues = json::array();
    for (int i = 0; i < 11; ++i) {
        langues.push_back({{"code", i % 2 ? "us" : "fr"}, {"langToLoad", i % 2 ? "us" : "fr"}});
    }
    standin().setData("defines", {{"LANGUES", langues}});
    toMenu();
    auto flags = get("loginpage/flags");
    ASSERT_EQ(flags->asContainer()->numChildren(), 2);
    EXPECT_EQ(flags->asContainer()->getChildAt(0)->asContainer()->numChildren(), 10);
    EXPECT_EQ(flags->asContainer()->getChildAt(1)->asContainer()->numChildren(), 1);
    standin().clearLog();
    click("loginpage/flag_fr");
    EXPECT_EQ(page()->statusText(), framework::Translator::tr("_CONNEXION_LOADING_LANG", "Loading texts"));
    ASSERT_TRUE(waitFor([this] { return menuShown(); }));
    EXPECT_EQ(app->lang(), "fr");
    const auto texts = standin().log("/i18n/toXML.php");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0]["query"].get<std::string>().find("lang=fr"), std::string::npos);
}

// The flags of the stand-in's languages: each tap brings the menu back with its buttons in the language chosen.
TEST_F(Login, AFlagShowsTheMenuAgainInTheLanguageItChose) {
    toMenu();
    const struct {
        const char* flag;
        const char* signUp;
        const char* play;
    } cases[] = {
        {"flag_fr", "INSCRIPTION", "JOUER"}, {"flag_us", "SIGN UP", "PLAY"}, {"flag_fr", "INSCRIPTION", "JOUER"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        ASSERT_TRUE(waitFor([this] { return menuShown() && page()->menu()->alpha() == 1; }));
        click(std::string("loginpage/") + c.flag);
        ASSERT_TRUE(waitFor([this] { return menuShown() && !page()->statusShown(); }));
        settle();
        advance(1000); // the menu's fade
        auto signUp = std::dynamic_pointer_cast<app::BtnAction>(get("loginpage/btnInscription"));
        auto play = std::dynamic_pointer_cast<app::BtnAction>(get("loginpage/btnJouer"));
        ASSERT_TRUE(signUp && play);
        EXPECT_EQ(signUp->getTxt(), c.signUp);
        EXPECT_EQ(play->getTxt(), c.play);
    }
}

// A stored network that the page cannot log in with falls back to the menu at once: nothing is awaited, so no
// no-answer timer may later take the page back over a form being filled in.
TEST_F(Login, TheFallbackToTheMenuLeavesAnOpenFormAndItsTextAlone) {
    // Google after a logout from it (an emptied refresh token), and an own account without its pair.
    const json stores[] = {{{"network", "googleplus"}}, {{"network", "zumrak"}}};
    for (const auto& store : stores) {
        SCOPED_TRACE(store.dump());
        app::TolmireVandroCache().storeLogin(store);
        auto google = platform::SharedObject::getLocal(framework::GooglePlus::CACHE_NAME);
        google->data()[framework::GooglePlus::REFRESH_TOKEN] = "";
        google->flush();
        launch();
        ASSERT_TRUE(waitFor([this] { return menuShown(); }));
        advance(1000);
        for (const char* timer : {"preloginTimer", "preloginTimerMsg", "loginTimer", "lTimer"}) {
            EXPECT_FALSE(page()->timerRunning(timer)) << timer;
        }
        openForm(false);
        type("loginpage/formLogin/login", "Erin");
        type("loginpage/formLogin/password", "erin-pass");
        advance(25000);
        ASSERT_TRUE(find("loginpage/formLogin"));
        ASSERT_TRUE(page()->fieldLogin() && page()->fieldPassword());
        EXPECT_EQ(page()->fieldLogin()->text(), "Erin");
        EXPECT_EQ(page()->fieldPassword()->text(), "erin-pass");
        EXPECT_TRUE(requestsOf("LoginGateway_login").empty());
        closeApp();
    }
}

// With our fonts the sign-up form's texts are wider than the rows the form gives them, and its rows taller than its
// panel: the texts shrink to their rows, the column keeps inside the panel and the typed text sits in the middle of
// its field. The terms alert keeps its button under its message.
TEST_F(Login, TheSignUpFormsPartsStandApartInsideTheirPanelAndItsAlertKeepsItsButtonClose) {
    toMenu();
    openForm(true);
    type("loginpage/formInscription/login", "Someone");
    type("loginpage/formInscription/password", "secret12");
    type("loginpage/formInscription/mail", "someone@mail.test");
    const std::string form = "loginpage/formInscription";
    writeScreenshot("layout-signup.png");
    checkLayout(*this, {
                           {form, "cgu", Relation::Apart, "txt_cgu/txt"},
                           {form, "txt_cgu/txt", Relation::Apart, "voirCgu/txt"},
                           {form, "optin", Relation::Apart, "txt_optin/txt"},
                           {form, "btnJouerMaintenant", Relation::Inside, "panel"},
                           {form, "btnInscrire", Relation::Apart, "txt_optin/txt"},
                       });
    // The typed line and the placeholder's in the middle of the field, a little in from its left edge.
    for (const char* name : {"login", "password", "mail"}) {
        SCOPED_TRACE(name);
        const auto field = get(form + "/" + name);
        const auto background = drawnBox(*std::dynamic_pointer_cast<app::InputTxt>(field)->clip());
        const auto typed = textBoxOf(*inputField(form + "/" + name));
        EXPECT_NEAR(typed.y + typed.height / 2, background.y + background.height / 2, 2);
        EXPECT_GE(typed.x, background.x + 5);
    }

    click(form + "/btnInscrire");
    ASSERT_TRUE(waitFor([this] { return !popupMessage().empty(); }));
    advance(600);
    writeScreenshot("layout-terms-alert.png");
    // Its two lines at their size, not shrunk to one line's room.
    const auto message = std::dynamic_pointer_cast<ondrel::UIFTEText>(find("popMessage/content/txt"));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->scaleX(), 1);
    checkLayout(*this, {
                           {"popMessage", "buttons", Relation::Below, "content/box"},
                           {"popMessage", "content/txt", Relation::Inside, "content/box"},
                       });
}

TEST_F(Login, DrawsTheMenuTheSignUpFormWithAnErrorAndTheFirstScreen) {
    makeAccount("Taken", "whatever1");
    toMenu();
    shoot("login-page.png");

    openForm(true);
    type("loginpage/formInscription/login", "Taken");
    type("loginpage/formInscription/password", "another1");
    type("loginpage/formInscription/mail", "taken@mail.test");
    click("loginpage/formInscription/cgu");
    click("loginpage/formInscription/btnInscrire");
    ASSERT_TRUE(waitFor([this] { return !popupMessage().empty(); }));
    shoot("login-signup-error.png");

    app::PopMessageMgr::gI()->closeCurrentPopup();
    type("loginpage/formInscription/login", "Taken");
    type("loginpage/formInscription/password", "whatever1");
    pressEnter("loginpage/formInscription/password");
    ASSERT_TRUE(waitForScreen("welcome"));
    shoot("login-first-screen.png");
}

} // namespace
} // namespace apptest
