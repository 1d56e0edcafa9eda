/*
 * Checks how the app's screens are loaded, on the whole app with a scripted server. A loading call
 * sets the screen key, adds the screen to the "content" layer, adjusts the player panel, action
 * button and background, and reports the page. The tests also cover when a call is ignored or
 * builds a new screen, which access rights it needs, and how a duel ends. The last ones follow the
 * home screen, which may first ask the server for the daily bonus, depending on the server's time
 * and the next check's timestamp.
 */
#include "app/core/ScreenMgr.h"
#include "app/gui/game/GameInterfaceDozuzeZO.h"
#include "app/gui/game/GameMatchResult.h"

#include "app/Globals.h"
#include "app/WholeAppFixture.h"
#include "app/core/VandroGateway.h"
#include "app/gui/com/DailyBonus.h"
#include "app/gui/common/BtnAction.h"
#include "framework/analytics/Analytic.h"
#include "ondrel/containers/Layer.h"
#include "ondrel/core/managers/LayerManager.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"
#include "platform/tween/Tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using app::ScreenMgr;
using nlohmann::json;

// The app past its start-up (login page shown), with a player panel, an action button and a background.
class Screens : public apptest::WholeApp {
protected:
    // The order matters: the app must have reached its login page before the panel and button are
    // handed over, and initNext() with settle() then brings the background, which fond() reads
    // without a null check.
    void SetUp() override {
        WholeApp::SetUp();
        launch();
        settle();
        ASSERT_EQ(screenKey(), ScreenMgr::KEY_LOGIN);
        panel = std::make_shared<platform::Sprite>();
        panel->graphics().beginFill(0x336699);
        panel->graphics().drawRect(0, 0, 576, 120);
        panel->graphics().endFill();
        app->setPlayerPanel(panel);
        button = std::make_shared<app::BtnAction>("Jouer");
        ondrel::LayerManager::addToLayer(button, "content-overlay");
        app->setBtnAction(button);
        app->initNext();
        settle();
        ASSERT_TRUE(app->background());
    }

    ScreenMgr& screens() { return *app->screenMgr(); }
    // Gives null when no layer has the name, so callers that dereference the result rely on the
    // layer existing.
    static std::shared_ptr<ondrel::Layer> layer(const std::string& name) {
        for (const auto& each : ondrel::LayerManager::getLayers()) {
            if (each->name() == name) {
                return each;
            }
        }
        return nullptr;
    }
    // Shown means attached to a parent; the panel's visible flag is not looked at.
    bool panelShown() const { return panel->parent() != nullptr; }
    std::string fond() const { return app->background()->currentLabel(); }
    // Asks the server which pages it was told of. Reports reach it as requests, so call settle()
    // before reading.
    std::vector<std::string> pagesLogged() const {
        std::vector<std::string> pages;
        for (const auto& entry : standin().control("GET", "/_control/pageLog")) {
            pages.push_back(entry["page"].get<std::string>());
        }
        return pages;
    }

    std::shared_ptr<platform::Sprite> panel;
    std::shared_ptr<app::BtnAction> button;
};

// What a loading call does to the player panel. Keep leaves it as it was, which in the table test
// means shown.
enum class Panel { Keep, Show, Hide };

struct Case {
    const char* key;
    std::function<void(ScreenMgr&)> open;
    Panel panel;
    // False means the button is left visible, as the test set it before opening the screen.
    bool hidesButton;
    const char* fond; // "" leaves the background as it was
};

TEST_F(Screens, EachLoadingOperationShowsItsKeyWithItsChrome) {
    // The keys are compared with the page log in this order, so a row's place matters. The key is
    // not always the method's name: chargerAide(), for one, gives "screenWebView".
    const std::vector<Case> cases = {
        // The home screen itself keeps the button down until it slides it up a second later.
        {"welcome", [](ScreenMgr& s) { s.chargerWelcome(); }, Panel::Show, true, "fond_menu"},
        {"boutique", [](ScreenMgr& s) { s.chargerBoutique(); }, Panel::Show, true, ""},
        {"history", [](ScreenMgr& s) { s.chargerHistory(); }, Panel::Show, true, "fond_menu"},
        {"classement", [](ScreenMgr& s) { s.chargerClassement(); }, Panel::Show, true, "fond_menu"},
        {"screenWebView", [](ScreenMgr& s) { s.chargerAide(); }, Panel::Hide, true, "fond_menu"},
        {"coffre", [](ScreenMgr& s) { s.chargerCoffre(); }, Panel::Hide, false, ""},
        {"sponsorlist", [](ScreenMgr& s) { s.chargerSponsorList(); }, Panel::Keep, false, ""},
        {"sponsorselect", [](ScreenMgr& s) { s.chargerSponsorSelect(); }, Panel::Keep, false, ""},
        {"sponsorinfos", [](ScreenMgr& s) { s.chargerSponsorInfos(json::object()); }, Panel::Keep, false, ""},
        {"gameselect", [](ScreenMgr& s) { s.chargerGameSelect(); }, Panel::Keep, true, ""},
        {"matchmaking",
         [](ScreenMgr& s) {
             // The address file does not come while the screen is looked at.
             standin().setFault({{"kind", "hang"}, {"path", "/config.xml"}, {"times", 1}, {"maxMs", 2000}});
             // The fault is set just before the call and holds for one request, so it hits this
             // screen's own fetch and not an earlier one.
             s.chargerMatchMaking("classique", 0);
         },
         Panel::Hide, true, ""},
        {"spectate",
         [](ScreenMgr& s) {
             // A matchmaking too: its address file does not come either.
             standin().setFault({{"kind", "hang"}, {"path", "/config.xml"}, {"times", 1}, {"maxMs", 2000}});
             s.chargerSpectate();
         },
         Panel::Hide, true, "fond_combat"},
        {"trophees", [](ScreenMgr& s) { s.chargerTrophees(); }, Panel::Show, true, ""},
        {"amis", [](ScreenMgr& s) { s.chargerAmis(); }, Panel::Show, true, ""},
        {"defis", [](ScreenMgr& s) { s.chargerDefis(); }, Panel::Show, true, ""},
        {"invitations", [](ScreenMgr& s) { s.chargerInvitations(); }, Panel::Show, true, ""},
        {"gameinterface", [](ScreenMgr& s) { s.chargerGameInterface(json::object()); }, Panel::Hide, false,
         "fond_combat"},
        {"social", [](ScreenMgr& s) { s.chargerSocial(); }, Panel::Show, false, "fond_menu"},
        {"options", [](ScreenMgr& s) { s.chargerOptions(); }, Panel::Keep, true, ""},
        {"liaisons", [](ScreenMgr& s) { s.chargerLiaisons(); }, Panel::Keep, true, ""},
        {"choixPseudo", [](ScreenMgr& s) { s.chargerChoixPseudo(); }, Panel::Keep, false, ""},
        {"tutoriel", [](ScreenMgr& s) { s.chargerTutoriel(); }, Panel::Hide, true, ""},
        {"loginpage", [](ScreenMgr& s) { s.chargerLoginPage(); }, Panel::Keep, false, ""},
        {"boutiqueCristaux", [](ScreenMgr& s) { s.chargerBoutiqueCristaux(); }, Panel::Keep, true, ""},
        {"boutiqueSocial", [](ScreenMgr& s) { s.chargerBoutiqueSocial(); }, Panel::Keep, true, ""},
        {"community", [](ScreenMgr& s) { s.chargerCommunaute(); }, Panel::Keep, true, ""},
    };
    for (const auto& c : cases) {
        // A known start: the panel shown, the button visible, the background on a frame no case asks for.
        screens().reset();
        app->showPlayerInfo();
        button->setVisible(true);
        // Frame 3 is labelled "fond_des", which rows with an empty fond expect to find unchanged.
        app->changeFond(3);
        c.open(screens());
        EXPECT_EQ(screenKey(), c.key);
        auto shown = screens().getCurrentScreenInstance();
        ASSERT_TRUE(shown) << c.key;
        // The screen is attached at once but stays invisible for two frames, so being on the layer
        // does not yet mean being seen.
        EXPECT_EQ(shown->parent(), layer("content").get()) << c.key;
        EXPECT_FALSE(shown->visible()) << c.key << ": visible two frames after it is added";
        runtime->loop().advanceFrames(2);
        EXPECT_TRUE(shown->visible()) << c.key;
        // Keep and Show both expect the panel, as it was shown before the call; only Hide takes it
        // away.
        EXPECT_EQ(panelShown(), c.panel != Panel::Hide) << c.key;
        EXPECT_EQ(button->visible(), !c.hidesButton) << c.key;
        EXPECT_EQ(fond(), std::string(c.fond).empty() ? "fond_des" : c.fond) << c.key;
    }
    settle();
    std::vector<std::string> keys;
    for (const auto& c : cases) {
        keys.push_back(c.key);
    }
    std::vector<std::string> logged = pagesLogged();
    // Guards the next line, which steps back keys.size() entries from the end of the log.
    ASSERT_GE(logged.size(), keys.size());
    // The log also holds pages from the start-up, such as the login page, so just its tail is
    // compared.
    EXPECT_EQ(std::vector<std::string>(logged.end() - static_cast<std::ptrdiff_t>(keys.size()), logged.end()), keys)
        << "every screen shown is reported, in order";
}

TEST_F(Screens, AShowingScreenIsNotReloadedExceptTheFiveThatAreRebuiltEachTime) {
    screens().chargerHistory();
    auto first = screens().getCurrentScreenInstance();
    screens().chargerHistory();
    // The same instance shows that the second call was ignored and the screen kept its state.
    EXPECT_EQ(screens().getCurrentScreenInstance(), first);
    for (auto open : std::vector<std::function<void()>>{
             [this] { screens().chargerOptions(); }, [this] { screens().chargerLiaisons(); },
             [this] { screens().chargerBoutiqueCristaux(); }, [this] { screens().chargerBoutiqueSocial(); },
             [this] { screens().chargerCommunaute(); }}) {
        open();
        // Holding the first instance keeps its address taken, so a different pointer does mean a
        // new screen.
        auto once = screens().getCurrentScreenInstance();
        open();
        EXPECT_NE(screens().getCurrentScreenInstance(), once) << screenKey();
    }
}

TEST_F(Screens, FriendScreensNeedTheFriendsAccessAndTheRankingFollowsTheLeagues) {
    // Both false and 0 deny access.
    app->setAccess({{"amis", false}, {"ligues", 0}});
    // Gives the refused calls a screen to leave in place: the key must still be "history" after
    // each.
    screens().chargerHistory();
    for (auto open :
         std::vector<std::function<void()>>{[this] { screens().chargerAmis(); }, [this] { screens().chargerDefis(); },
                                            [this] { screens().chargerInvitations(); }}) {
        open();
        EXPECT_EQ(screenKey(), "history");
    }
    screens().chargerClassement();
    EXPECT_EQ(screens().getCurrentScreenInstance()->name(), "Classement");
    // Null does not deny: "amis" is granted with it, and "defis", which was not set at all, is
    // granted too.
    app->setAccess({{"ligues", true}, {"amis", nullptr}});
    EXPECT_TRUE(app->hasAccess("amis"));
    EXPECT_TRUE(app->hasAccess("defis"));
    // The ranking is already showing, so without a reset the next call would be ignored and the
    // league version not built.
    screens().reset();
    screens().chargerClassement();
    EXPECT_EQ(screens().getCurrentScreenInstance()->name(), "ClassementLigue");
}

TEST_F(Screens, TheFactoriesBuildTheHomeTheDuelAndTheResultScreens) {
    screens().chargerWelcome();
    EXPECT_EQ(screens().getCurrentScreenInstance()->name(), "WelcomeQV");
    app->launchGame(json::object());
    EXPECT_TRUE(app->isInGame());
    // The cast succeeds only if the factory built this app's own duel screen.
    auto duel = std::dynamic_pointer_cast<app::GameInterfaceDozuzeZO>(screens().getCurrentScreenInstance());
    ASSERT_TRUE(duel);

    const json card = {{"id_listing", 1},    {"version", 1}, {"id_nom", 10},
                       {"has_played", true}, {"damage", 2},  {"damage_adversaire", 5}};
    // The braces around card make an array, so each deck holds one card.
    const json result = {{"pseudoUser", "Me"}, {"pseudoOpp", "Them"}, {"deckUser", {card}}, {"deckOpp", {card}}};
    EXPECT_TRUE(std::dynamic_pointer_cast<app::GameMatchResult>(app->createGameMatchResult(
        768, 1024, result, *duel, [] {}, [] {}, [] {})));
    // The duel screen puts the factory's result screen in its own place.
    duel->showMatchResult(result);
    // The result replaces what the duel had on it instead of being laid over it.
    ASSERT_EQ(duel->numChildren(), 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<app::GameMatchResult>(duel->getChildAt(0)));
}

TEST_F(Screens, CloseGameEndsTheDuelsAnimationsOnlyAndGoesHome) {
    screens().chargerMatchMaking("classique", 0);
    auto duel = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(screens().getCurrentScreenInstance());
    ASSERT_TRUE(duel);
    auto child = std::make_shared<platform::Sprite>();
    // The delayed call below hangs on this child rather than on the screen, so closing must reach
    // what lies inside the duel as well.
    duel->addChild(child);
    int duelCalls = 0;
    int otherCalls = 0;
    platform::Tween::delayedCall(child, 1, [&duelCalls] { ++duelCalls; });
    // The panel lies outside the duel, so its call has to survive.
    platform::Tween::delayedCall(panel, 1, [&otherCalls] { ++otherCalls; });
    app->closeGame();
    EXPECT_FALSE(app->isInGame());
    EXPECT_EQ(screenKey(), "welcome");
    // Both calls were due after 1 s; 2 s later the cancelled one is still at 0 and the other at 1.
    advance(2000);
    EXPECT_EQ(duelCalls, 0);
    EXPECT_EQ(otherCalls, 1) << "what the menus or popups animate is left alone";
}

TEST_F(Screens, TheActionButtonLosesItsListenersWhenTakenAndTheBackgroundsDoNotPileUp) {
    auto taken = app->activeBtnAction("Combattre", true);
    // The app hands out the one shared button, relabelled and made visible, rather than a new one.
    ASSERT_EQ(taken, button);
    EXPECT_TRUE(button->visible());
    EXPECT_EQ(button->getTxt(), "Combattre");
    app->hideBtnAction();
    EXPECT_FALSE(button->visible());
    app->showPlayerInfo();
    // The second call must not add the panel again, so the layer holds one child.
    app->showPlayerInfo();
    EXPECT_EQ(layer("foreground")->numChildren(), 1);
    app->initNext();
    // Together with the call in SetUp() this is the third, yet one background remains.
    app->initNext();
    settle();
    EXPECT_EQ(layer("background")->numChildren(), 1);
}

} // namespace

namespace {

TEST_F(Screens, EveryScreenShownIsReportedToTheAnalyticsOnce) {
    ASSERT_TRUE(framework::Analytic::gI()->configured());
    // Drops the pages reported during start-up, so the trace holds those of this test alone.
    analytics->calls().clear();
    screens().chargerHistory();
    screens().chargerHistory();
    screens().chargerOptions();
    screens().chargerOptions();
    // "history" appears once because its second call is ignored, "options" twice because that
    // screen is rebuilt on each call.
    EXPECT_EQ(analytics->calls().trace(), "trackPageView(history) trackPageView(options) trackPageView(options)");
}

// The home screen asks for the daily bonus first when its check is due by the server's time, counted from when that
// time arrived.
TEST_F(Screens, TheHomeScreenAsksForTheDailyBonusWhenItsCheckIsDue) {
    const double serverNow = 1'700'000'000;
    const struct {
        const char* name;
        double nextCheck; // relative to the server's time; NaN: unset
        json answer;      // of "DailyBonus_query"
        bool asks;
        const char* key;
        double nextAfter; // relative; NaN: unchanged
    } cases[] = {
        {"unset", std::nan(""), json::object(), false, "welcome", std::nan("")},
        {"later", 60, json::object(), false, "welcome", 60},
        {"due, nothing waits", -1, {{"success", false}, {"next_check", serverNow + 500}}, true, "welcome", 500},
        {"due, a reward waits", -1, {{"success", true}, {"next_check", serverNow + 900}}, true, "dgr", 900},
        {"due, next_check 0 is no time", -1, {{"success", false}, {"next_check", 0}}, true, "welcome", -1},
        {"due, empty answer", -1, json::object(), true, "welcome", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Moves away from the home screen, which the previous row may have left showing and which
        // would then not load again.
        screens().chargerHistory();
        // The server's time arrives two hours after the start: the check counts from its arrival.
        advance(2 * 3600 * 1000);
        app::Globals::setTimeStampPhp(static_cast<std::int64_t>(serverNow));
        // Adding NaN gives NaN, so the unset row stays unset.
        app::DailyBonus::nextCheckTimestamp = serverNow + c.nextCheck;
        standin().control("PUT", "dailyBonus", c.answer);
        settle();
        // Clears the log after the history screen has settled, so the count below covers the home
        // screen's requests alone.
        standin().clearLog();
        screens().chargerWelcome();
        settle();
        const auto sent = actions();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "DailyBonus_query"), c.asks ? 1 : 0);
        EXPECT_EQ(screenKey(), c.key);
        // NaN is not equal to itself, so an unchanged unset value has to be checked with isnan.
        if (std::isnan(c.nextAfter)) {
            EXPECT_EQ(std::isnan(app::DailyBonus::nextCheckTimestamp), std::isnan(c.nextCheck));
        } else {
            EXPECT_EQ(app::DailyBonus::nextCheckTimestamp, serverNow + c.nextAfter);
        }
    }
}

// Without an answer to the daily check the home screen still comes after the gateway's time, and a later call
// loads it again instead of being refused under the old screen.
TEST_F(Screens, WithoutAnAnswerToTheDailyCheckTheHomeScreenComesAfterItsTime) {
    app::Globals::setTimeStampPhp(1000);
    // 900 lies before the server's 1000, so the check is due.
    app::DailyBonus::nextCheckTimestamp = 900;
    // The fault hits this one action once, so later requests are answered normally.
    standin().setFault(
        {{"kind", "status"}, {"status", 500}, {"path", "/gateway.php"}, {"action", "DailyBonus_query"}, {"times", 1}});
    screens().chargerHistory();
    settle();
    const auto history = screens().getCurrentScreenInstance();
    screens().chargerWelcome();
    settle();
    EXPECT_EQ(screens().getCurrentScreenInstance(), history) << "the old screen stays while the check is awaited";
    // Stops 1 s short of the gateway's limit, where the old screen must still stand; the 1.5 s
    // that follow pass the limit by half a second.
    advance(app::VandroGateway::kNoAnswerSeconds * 1000 - 1000);
    EXPECT_EQ(screens().getCurrentScreenInstance(), history);
    advance(1500);
    const auto home = screens().getCurrentScreenInstance();
    EXPECT_NE(home, history);
    EXPECT_EQ(screenKey(), "welcome");
    // A check still marked as pending would block this call, so it shows that the wait has been
    // cleared.
    screens().chargerHistory();
    settle();
    EXPECT_NE(screens().getCurrentScreenInstance(), home) << "a later screen is not refused";
}

// The player may go on before the daily check answers: a late answer with nothing to claim leaves that screen.
TEST_F(Screens, ALateAnswerToTheDailyCheckLeavesTheScreenThePlayerWentTo) {
    app::Globals::setTimeStampPhp(1000);
    app::DailyBonus::nextCheckTimestamp = 900;
    standin().control("PUT", "dailyBonus", {{"success", false}, {"next_check", 5000}});
    // The 300 ms delay leaves time to open the options before the answer; the 500 ms advanced
    // later go beyond it.
    standin().setFault(
        {{"kind", "delay"}, {"delayMs", 300}, {"path", "/gateway.php"}, {"action", "DailyBonus_query"}, {"times", 1}});
    screens().chargerHistory();
    settle();
    screens().chargerWelcome();
    // Called while the check is still unanswered, so the home screen is not yet there when the
    // player moves on.
    screens().chargerOptions();
    settle();
    advance(500);
    EXPECT_EQ(screenKey(), "options");
    EXPECT_EQ(app::DailyBonus::nextCheckTimestamp, 5000) << "the answer was read";
}

TEST_F(Screens, TheDailyCheckBecomesDueAsTheServersTimeRunsOn) {
    app::Globals::setTimeStampPhp(1000);
    // Due 60 s after the server's time was set.
    app::DailyBonus::nextCheckTimestamp = 1060;
    standin().control("PUT", "dailyBonus", {{"success", false}, {"next_check", 5000}});
    screens().chargerHistory();
    // Brings the server's time to about 1059, just short of 1060.
    advance(59000);
    screens().chargerWelcome();
    settle();
    // An answer would have set 5000, so the unchanged value shows that the server was not asked.
    EXPECT_EQ(app::DailyBonus::nextCheckTimestamp, 1060) << "59 s on, not due yet";
    screens().chargerHistory();
    // With the 59 s before, this makes 61 s, so the time has passed 1060 and the next home screen
    // asks.
    advance(2000);
    screens().chargerWelcome();
    settle();
    EXPECT_EQ(app::DailyBonus::nextCheckTimestamp, 5000);
    EXPECT_EQ(screenKey(), "welcome");
}

} // namespace
