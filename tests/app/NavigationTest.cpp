// Every screen a player reaches from home has a way back: its close button, and the back key. Driven as a person
// drives the app in a real window: presses go where the objects are drawn, as SDL mouse events at window
// coordinates of a window smaller and bigger than the design, through the window's own event translation.

#include "WholeAppDuelFixture.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/ScreenMgr.h"
#include "app/gui/player/PlayerInfos.h"
#include "app/gui/player/PlayerInfosPanel.h"
#include "app/mobile/VandroMobile.h"

#include <functional>
#include <string>
#include <vector>

namespace apptest {
namespace {

using json = nlohmann::json;

// The real-time server is there for spectating.
class Navigation : public WholeAppWithDuels, public ::testing::WithParamInterface<double> {
protected:
    void SetUp() override {
        windowScale = GetParam();
        WholeAppWithDuels::SetUp();
    }

    // A player with cards of every kind, an administrator (so the tools row is there), on the home screen.
    void openHome() {
        json state = {{"admin", true},
                      {"starter", false},
                      {"cards", {{{"card", 25}}, {{"card", 13}}, {{"card", 16}}, {{"card", 1}}, {{"card", 4}}}},
                      {"chosen", {25, 13, 16, 1, 4}}};
        loginAs(state);
        ASSERT_TRUE(waitForScreen("welcome"));
        ASSERT_TRUE(waitFor([this] { return find("welcome/grille/carte13/portrait") != nullptr; }));
        advance(2000);
    }

    bool panelMenuOpen() const {
        const auto& player = app->playerInfo();
        return player && player->panel() && player->panel()->isDetailDisplaying();
    }

    // The player panel's menu opened by its tab, then its entry pressed.
    std::function<void()> menuEntry(const std::string& name) {
        return [this, name] {
            clickDrawn("txt_info");
            advance(800);
            ASSERT_TRUE(panelMenuOpen());
            clickDrawn("menu_" + name);
        };
    }
    std::function<void()> press(const std::string& path) {
        return [this, path] { clickDrawn(path); };
    }
    // Screens that no tap of the home screen leads to directly (after a duel, or from a screen not listed here).
    std::function<void()> through(void (app::ScreenMgr::*charger)()) {
        return [this, charger] { (*app->screenMgr().*charger)(); };
    }
};

struct Way {
    std::string name;
    // Opens it from home.
    std::function<void()> open;
    // The screen key while it shows; the close button's path (none: only the back key leads away); the screen its
    // close leads to.
    std::string key;
    std::string close;
    std::string leadsTo = "welcome";
};

TEST_P(Navigation, EveryScreenFromHomeIsLeftByItsCloseButtonAndByTheBackKey) {
    ASSERT_NO_FATAL_FAILURE(openHome());
    const std::vector<Way> ways = {
        {"card detail", press("welcome/grille/carte13/portrait"), "welcome", "welcome/btnClose"},
        {"unlock view", press("welcome/grille/cartesAdebloquer"), "welcome", "welcome/btnClose"},
        {"options", menuEntry("options"), "options", "options/btnClose"},
        {"tutorial", menuEntry("tutoriel"), "tutoriel", "tutoriel/btnFermer"},
        {"help", menuEntry("aide"), "screenWebView", "screenWebView/btnClose"},
        {"rankings", menuEntry("classement"), "classement", "classement/btnClose"},
        {"history", menuEntry("historique"), "history", "history/btnClose"},
        {"recruitment", menuEntry("recrutement"), "boutiqueSocial", "boutiqueSocial/btnClose"},
        {"community", menuEntry("communaute"), "community", "community/btnClose"},
        {"account links", menuEntry("liaison"), "liaisons", "liaisons/btnClose"},
        {"spectating", menuEntry("Spectate"), "spectate", "spectate/btnClose"},
        {"trophies", menuEntry("Trophées"), "trophees", "trophees/btnClose"},
        {"friends", menuEntry("Amis"), "amis", "amis/btnFermer"},
        {"challenges", through(&app::ScreenMgr::chargerDefis), "defis", "defis/btnFermer"},
        {"friend requests", through(&app::ScreenMgr::chargerInvitations), "invitations", "invitations/btnFermer",
         "amis"},
        {"shop", press("welcome/btnBoutique"), "boutique", "boutique/btnClose"},
        // Nothing bought: the crystal shop leads to the sharing rewards.
        {"crystal shop", press("clip_cash"), "boutiqueCristaux", "boutiqueCristaux/btnClose", "boutiqueSocial"},
        {"chest", through(&app::ScreenMgr::chargerCoffre), "coffre", "coffre/btnClose"},
        {"deck list", through(&app::ScreenMgr::chargerSponsorList), "sponsorlist", "sponsorlist/btnFermer"},
        {"deck choice", through(&app::ScreenMgr::chargerSponsorSelect), "sponsorselect", "sponsorselect/btnFermer"},
        // No close button: only the back key, back to the choice of decks.
        {"game choice", through(&app::ScreenMgr::chargerGameSelect), "gameselect", "", "sponsorselect"},
    };
    for (const Way& way : ways) {
        for (const bool byBackKey : {false, true}) {
            if (!byBackKey && way.close.empty()) {
                continue;
            }
            SCOPED_TRACE(way.name + (byBackKey ? ", by the back key" : ", by its close button"));
            // A fresh home screen, also after a way that did not lead back.
            if (screenKey() != "welcome" || find("welcome/btnClose") || app::PopMessageMgr::gI()->currentPopup()) {
                app::PopMessageMgr::gI()->closeCurrentPopup();
                app->screenMgr()->reset();
                app->screenMgr()->chargerWelcome();
                ASSERT_TRUE(waitForScreen("welcome"));
            }
            // The home screen's buttons fade in.
            advance(2500);
            ASSERT_NO_FATAL_FAILURE(way.open());
            const std::string& close = way.close;
            const auto shown = [&] {
                return screenKey() == way.key &&
                       (close.empty() || (find(close) && drawnBounds(*find(close)).width > 0));
            };
            ASSERT_TRUE(waitFor(shown)) << "shown: " << screenKey();
            advance(1000);
            if (byBackKey) {
                pressBack();
            } else {
                clickDrawn(close);
            }
            const auto left = [&] { return screenKey() == way.leadsTo && (close.empty() || !find(close)); };
            EXPECT_TRUE(waitFor(left, 5000))
                << "still on " << screenKey() << (!close.empty() && find(close) ? " with its close button" : "");
            EXPECT_TRUE(app::PopMessageMgr::gI()->currentDescriptor() == nullptr) << "no quit prompt on the way back";
        }
    }
}

TEST_P(Navigation, TheBackKeyClosesAPopupAndThePanelMenuFirstAndOffersToQuitOnlyAtHome) {
    ASSERT_NO_FATAL_FAILURE(openHome());
    // The menu open: back closes it.
    clickDrawn("txt_info");
    advance(800);
    ASSERT_TRUE(panelMenuOpen());
    pressBack();
    advance(800);
    EXPECT_FALSE(panelMenuOpen());
    EXPECT_EQ(app::PopMessageMgr::gI()->currentDescriptor(), nullptr);

    // An alert over a screen: back dismisses it (its callback runs) and leaves the screen where it is.
    clickDrawn("welcome/btnBoutique");
    ASSERT_TRUE(waitForScreen("boutique"));
    bool answered = false;
    app::PopMessageMgr::gI()->showAlertMessage("note", [&](const json&) { answered = true; });
    advance(600);
    pressBack();
    advance(1000);
    EXPECT_TRUE(answered);
    EXPECT_EQ(app::PopMessageMgr::gI()->currentDescriptor(), nullptr);
    EXPECT_EQ(screenKey(), "boutique");
    pressBack();
    ASSERT_TRUE(waitForScreen("welcome"));

    // At home: the quit prompt, and a second press takes it away without quitting.
    pressBack();
    advance(600);
    ASSERT_TRUE(app::PopMessageMgr::gI()->currentDescriptor());
    EXPECT_EQ(app::PopMessageMgr::gI()->currentDescriptor()->type(), "confirm");
    pressBack();
    advance(1000);
    EXPECT_EQ(app::PopMessageMgr::gI()->currentDescriptor(), nullptr);
    EXPECT_EQ(screenKey(), "welcome");
}

TEST_P(Navigation, TheBackKeyClosesAnOverlayBeforeItLeavesTheScreenUnderIt) {
    // An own account, so that the options page offers the password change.
    loginAs({{"password", "secret1"}, {"email", "nav@example.test"}});
    ASSERT_TRUE(waitForScreen("welcome"));
    advance(2500);
    clickDrawn("txt_info");
    advance(800);
    clickDrawn("menu_options");
    ASSERT_TRUE(waitForScreen("options"));
    advance(1000);
    clickDrawn("options/btnModifierPass");
    ASSERT_TRUE(waitFor([this] { return find("optionsModifPass") != nullptr; }));
    advance(600);
    pressBack();
    EXPECT_TRUE(waitFor([this] { return !find("optionsModifPass"); }));
    EXPECT_EQ(screenKey(), "options");
    // Its close button gives the back key back to the page as well.
    clickDrawn("options/btnModifierPass");
    ASSERT_TRUE(waitFor([this] { return find("optionsModifPass") != nullptr; }));
    advance(600);
    clickDrawn("optionsModifPass/btnClose");
    EXPECT_TRUE(waitFor([this] { return !find("optionsModifPass"); }));
    pressBack();
    EXPECT_TRUE(waitForScreen("welcome"));
}

TEST_P(Navigation, OnTheLoginPageTheBackKeyClosesTheFormThenOffersToQuit) {
    launch();
    ASSERT_TRUE(waitForScreen("loginpage"));
    ASSERT_TRUE(waitFor([this] { return find("loginpage/btnJouer") != nullptr; }));
    advance(1000); // the menu's fade
    clickDrawn("loginpage/btnJouer");
    ASSERT_TRUE(waitFor([this] { return find("loginpage/close") != nullptr; }));
    advance(300);
    pressBack();
    EXPECT_TRUE(waitFor([this] { return !find("loginpage/close") && find("loginpage/btnJouer"); }));
    EXPECT_EQ(app::PopMessageMgr::gI()->currentDescriptor(), nullptr);
    advance(1000);
    pressBack();
    advance(600);
    ASSERT_TRUE(app::PopMessageMgr::gI()->currentDescriptor());
    EXPECT_EQ(app::PopMessageMgr::gI()->currentDescriptor()->type(), "confirm");
}

INSTANTIATE_TEST_SUITE_P(WindowScales, Navigation, ::testing::Values(0.75, 1.25),
                         [](const ::testing::TestParamInfo<double>& scale) {
                             return scale.param < 1 ? std::string("Smaller") : std::string("Bigger");
                         });

} // namespace
} // namespace apptest
