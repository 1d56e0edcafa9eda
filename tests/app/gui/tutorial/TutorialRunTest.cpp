#include "app/WholeAppFixture.h"
#include "app/gui/tutorial/Tutoriel.h"
#include "app/tools/PreloadImgMgr.h"
#include "framework/i18n/Translator.h"
#include "ondrel/controls/UIFTEText.h"
#include "platform/display/MovieClip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace apptest {
namespace {

using nlohmann::json;

// The real tutorial file in the whole app against the stand-in.
class TutorialRun : public WholeApp {
protected:
    // The preload keeps its list and position in static state, which would otherwise carry over
    // into the next test.
    void TearDown() override {
        app::PreloadImgMgr::resetForTesting();
        WholeApp::TearDown();
    }
    // Looked up afresh at every call and null when another screen is up. The raw pointer is good
    // only while the tutorial remains the current screen, so it should not be stored.
    app::Tutoriel* tutorial() const {
        return dynamic_cast<app::Tutoriel*>(app->screenMgr()->getCurrentScreenInstance().get());
    }
    // The tutorial on screen with its animation loaded and its buttons hooked.
    void waitForTutorial() {
        // The screen's key is there before its file is read, so the buttons need a second wait.
        // The ASSERTs end only this helper; callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as
        // well.
        ASSERT_TRUE(waitForScreen("tutoriel")) << screenKey();
        ASSERT_TRUE(waitFor([this] { return tutorial() && tutorial()->nextHooked() && tutorial()->previousHooked(); }));
    }
    // A step is over when the animation has stopped by itself.
    void waitForStepEnd() {
        ASSERT_TRUE(waitFor([this] { return !tutorial()->animation()->isPlaying(); }, 10000, 100));
    }
    // Taps a button of the animation once the step has played, and checks the step reached.
    void tapAndReach(const std::string& button, const std::string& label) {
        waitForStepEnd();
        click("tutoriel/" + button);
        EXPECT_EQ(tutorial()->currentLabel(), label) << "after " << button;
    }
    // A missing label gives a text naming its path, so that a failed comparison tells which one
    // was not found instead of showing an empty string.
    std::string labelText(const std::string& path) const {
        auto label = std::dynamic_pointer_cast<ondrel::UIFTEText>(find(path));
        return label ? label->text().value_or("") : std::string("(no label at " + path + ")");
    }
    json player(std::int64_t id) const { return standin().control("GET", "players/" + std::to_string(id)); }
};

// Goes from the guest login to the last step, with two steps back on the way, then ends the
// tutorial and starts the app again to show that it does not return.
TEST_F(TutorialRun, ANewPlayerGoesThroughItForwardAndBackAndReachesTheHomeScreenForGood) {
    // A new guest through the real login page and the nickname choice.
    launch();
    ASSERT_TRUE(waitForScreen("loginpage"));
    ASSERT_TRUE(waitFor([this] { return find("loginpage/btnJouer") != nullptr; }));
    advance(1000);
    click("loginpage/btnJouer");
    ASSERT_TRUE(waitFor([this] { return find("loginpage/btnJouerMaintenant") != nullptr; }));
    advance(300);
    click("loginpage/btnJouerMaintenant");
    ASSERT_TRUE(waitForScreen("choixPseudo")) << screenKey();
    click("choixPseudo/btnContinuer");
    ASSERT_NO_FATAL_FAILURE(claimDailyBonus()); // day 1 comes before the tutorial
    ASSERT_NO_FATAL_FAILURE(waitForTutorial());
    const std::int64_t me = playerId();
    EXPECT_EQ(player(me)["tutoriel"], 1);
    // Any one of the three is enough: no panel yet, a panel on no parent, or a hidden one.
    EXPECT_FALSE(app->playerPanel() && app->playerPanel()->parent() && app->playerPanel()->visible())
        << "no player panel over the tutorial";
    EXPECT_TRUE(tutorial()->preload());
    EXPECT_FALSE(app::PreloadImgMgr::currentArray().empty()) << "the player's card pictures are fetched meanwhile";

    // Translated texts from the server's translations.
    using framework::Translator;
    EXPECT_EQ(labelText("tutoriel/etape1/txt_titre"), Translator::tr("_TUTO_TITRE_COLLECTION"));
    // Guards the comparison above, which would also pass if the label and the translation were
    // both empty.
    EXPECT_NE(Translator::tr("_TUTO_TITRE_COLLECTION"), "");
    EXPECT_EQ(labelText("tutoriel/bouton_suivant/txt"), Translator::tr("_TUTO_SUIVANT"));

    const std::vector<std::string> steps = {"step1", "deck", "jouer", "des", "boutique"};
    tapAndReach("bouton_suivant", "deck");
    waitForStepEnd();
    EXPECT_EQ(labelText("tutoriel/etape2/txt"), Translator::tr("_TUTO_TEXTE_DECK"));
    shoot("tutorial.png");
    // Starts at 2 because "step1" was on screen from the beginning and "deck" was reached before
    // the picture was taken.
    for (std::size_t i = 2; i < steps.size(); ++i) {
        tapAndReach("bouton_suivant", steps[i]);
    }
    tapAndReach("bouton_precedent", "des");
    tapAndReach("bouton_precedent", "jouer");
    tapAndReach("bouton_suivant", "des");
    tapAndReach("bouton_suivant", "boutique");
    // Reaching the last step reports nothing; only leaving it does.
    EXPECT_TRUE(requestsOf(app::Tutoriel::ACTION_FIN).empty());

    // Next on the last step's last frame ends it.
    waitForStepEnd();
    // The animation must rest on the exit frame, since it is there that the next button ends the
    // tutorial instead of moving on.
    EXPECT_EQ(tutorial()->animation()->currentFrame(), tutorial()->exitFrame());
    click("tutoriel/bouton_suivant");
    ASSERT_TRUE(waitForScreen("welcome")) << screenKey();
    EXPECT_EQ(requestsOf(app::Tutoriel::ACTION_FIN).size(), 1u);
    EXPECT_TRUE(player(me)["tutoriel"].is_null());
    EXPECT_EQ(app::PreloadImgMgr::currentIndex(), -1) << "the preload stops with the screen";

    relaunch();
    ASSERT_TRUE(waitForScreen("welcome")) << "the next start goes home";
    // Still the single request from before: the restart neither shows the tutorial nor reports its
    // end again.
    EXPECT_EQ(requestsOf(app::Tutoriel::ACTION_FIN).size(), 1u);
}

// Opened from the menu, the tutorial fetches no pictures ahead. Its close button sends the same
// end request as the last step and can be used again when that request fails.
TEST_F(TutorialRun, FromTheMenuItStartsNoPreloadAndItsCloseButtonTriesAgainAfterAFailedAnswer) {
    loginAs();
    ASSERT_TRUE(waitForScreen("welcome"));
    // The player menu's entry.
    auto panelPart = [this](const std::string& name) {
        // Null as long as the player's panel does not exist, which lets the wait below poll it
        // without further checks.
        return app->playerInfo() ? descendant(app->playerInfo(), name) : nullptr;
    };
    ASSERT_TRUE(waitFor([&] { return panelPart("txt_info") != nullptr; }));
    advance(1000);
    // This tap opens the menu, and the time that follows lets its entries appear before one is
    // looked up.
    tapOn(*panelPart("txt_info"));
    advance(800);
    ASSERT_TRUE(panelPart("menu_tutoriel"));
    tapOn(*panelPart("menu_tutoriel"));
    ASSERT_NO_FATAL_FAILURE(waitForTutorial());
    EXPECT_FALSE(tutorial()->preload());
    EXPECT_EQ(app::PreloadImgMgr::currentIndex(), -1);
    EXPECT_TRUE(app::PreloadImgMgr::currentArray().empty());

    // The close button sits 5 from the right edge.
    const auto& close = tutorial()->closeButton();
    ASSERT_NE(close, nullptr);
    EXPECT_NEAR(close->x() + close->width(), tutorial()->width() - 5, 0.5);

    // Set to fail once: the first close gets an error and the second one goes through.
    standin().setFault(
        {{"kind", "status"}, {"path", "/gateway.php"}, {"action", app::Tutoriel::ACTION_FIN}, {"times", 1}});
    click("tutoriel/btnFermer");
    settle();
    // Leaves time for a wrong change of screen to happen before the tutorial is found still there.
    advance(2000);
    EXPECT_EQ(screenKey(), "tutoriel") << "no answer: the tutorial stays";
    click("tutoriel/btnFermer");
    ASSERT_TRUE(waitForScreen("welcome"));
    // The failed request counts as well, so two closes make two.
    EXPECT_EQ(requestsOf(app::Tutoriel::ACTION_FIN).size(), 2u);
}

} // namespace
} // namespace apptest
