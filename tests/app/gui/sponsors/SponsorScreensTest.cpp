#include "app/controls/HolderCards.h"
#include "app/core/ScreenMgr.h"
#include "app/gui/common/BtnAction.h"
#include "app/gui/common/BtnActionDegrad.h"
#include "app/gui/game/GameSelect.h"
#include "app/gui/sponsors/RdrSponsorBase.h"
#include "app/gui/sponsors/SponsorInfos.h"
#include "app/gui/sponsors/SponsorList.h"
#include "app/gui/sponsors/SponsorMenuActif.h"
#include "app/gui/sponsors/SponsorScreen.h"
#include "app/gui/sponsors/SponsorSelect.h"
#include "app/gui/sponsors/SponsorSpec.h"
#include "app/gui/welcome/WelcomeQV.h"
#include "app/mobile/VandroMobile.h"
#include "framework/events/ListenerMgr.h"
#include "ondrel/containers/UIGroup.h"
#include "ondrel/containers/UIListRenderer.h"
#include "ondrel/controls/UIButton.h"
#include "platform/events/MouseEvent.h"
#include "support/WholeAppDriver.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The content's decks: 1 (the starter's, active, competences 11/12/13 at levels 1/2/3), 2 for 600 crystals, 3 for
// 900. The deck screens have no way in from another screen: the tests open them through the navigator.
class SponsorScreens : public testsupport::WholeAppDriver {
protected:
    std::int64_t start(json state = json::object()) {
        const std::int64_t id = loginAs(std::move(state));
        EXPECT_TRUE(waitForScreen("welcome"));
        return id;
    }
    // Gives null when the screen on display is of another type, so the tests use it as a type
    // check as well as a getter.
    template <class Screen> std::shared_ptr<Screen> shown() const {
        return std::dynamic_pointer_cast<Screen>(app->screenMgr()->getCurrentScreenInstance());
    }
    // Any key other than "sponsorlist" opens the deck choice; the wait on the key then fails if
    // another screen was meant. The cast gives null when the wait ended on some other screen.
    template <class Screen> std::shared_ptr<Screen> open(const std::string& key) {
        if (key == "sponsorlist") {
            app->screenMgr()->chargerSponsorList();
        } else {
            app->screenMgr()->chargerSponsorSelect();
        }
        EXPECT_TRUE(waitForScreen(key));
        return shown<Screen>();
    }
    // The row of the list that shows the deck, once the list has bound it.
    std::shared_ptr<app::RdrSponsorBase> rowOf(ondrel::UIListRenderer& list, int deck) {
        // Rows are found by the id in their data and not by position, because the order depends on
        // which decks are owned or active. The list is walked again at each poll, as rows can be
        // bound later. A row without an id counts as 0 and matches no deck used here. The result
        // is null after a timeout.
        std::shared_ptr<app::RdrSponsorBase> found;
        waitFor([&] {
            for (int i = 0; i < list.numItems(); ++i) {
                auto row = std::dynamic_pointer_cast<app::RdrSponsorBase>(list.getItemAt(i));
                if (row && row->data() && row->data()->value("id", 0) == deck && row->visible()) {
                    found = row;
                    return true;
                }
            }
            return false;
        });
        EXPECT_TRUE(found) << "no row shows deck " << deck;
        return found;
    }
    // Goes through the list as a player would, so it also works when another screen is up: the
    // list is opened afresh each time and the detail follows from the tap on the row.
    std::shared_ptr<app::SponsorInfos> openDeck(int deck) {
        auto list = open<app::SponsorList>("sponsorlist");
        tapOn(*rowOf(*list->list(), deck));
        EXPECT_TRUE(waitForScreen("sponsorinfos"));
        return shown<app::SponsorInfos>();
    }
    // The one action button that the screens take turns using. Its text and visibility belong to
    // whichever screen holds it now, so check the screen before reading them.
    app::BtnAction& button() const { return *app->getBtnAction(); }
    // The ASSERT leaves only this helper, not the calling test. Checks that need the button's
    // state right after the tap, before any settling, cannot go through here.
    void tapButton() {
        ASSERT_TRUE(button().visible());
        tapOn(button());
        settle();
    }
    // Returns a copy of the app's own record, so it must be called again after an action to see
    // the change. An unknown deck gives a JSON null.
    json held(int deck) const {
        for (const auto& record : app->cardHolder()->getDecks()) {
            if (record->value("id", 0) == deck) {
                return *record;
            }
        }
        return nullptr;
    }
    json player(std::int64_t id) const { return standin().control("GET", "players/" + std::to_string(id)); }
    std::set<int> activeOnStandin(std::int64_t id) const {
        std::set<int> out;
        // Kept in a local on purpose: looping directly over player(id)["decks"] would walk inside
        // a temporary that is already destroyed.
        const json state = player(id);
        for (const json& deck : state["decks"]) {
            if (deck.value("active", false)) {
                out.insert(deck["deck"].get<int>());
            }
        }
        return out;
    }
    // One flag per competence in the order of the record, so results are compared by position:
    // {true, false, false} means that only the first, 11, is owned.
    static std::vector<bool> owned(const json& competences) {
        std::vector<bool> out;
        for (const json& c : competences) {
            out.push_back(c.value("possede", false));
        }
        return out;
    }
    // The frames let the latest changes be drawn before the capture. Only the writing of the
    // picture is checked, not what it shows.
    void shoot(const std::string& name) {
        runtime->loop().advanceFrames(3);
        fs::path out = fs::path(DOZ_BINARY_DIR) / "test-output";
        fs::create_directories(out);
        EXPECT_TRUE(runtime->writeScreenshot(out / name));
    }
};

// The prices decide both halves: 700 crystals pay for deck 2 at 600 and leave 100, which is too
// little for deck 3 at 900.
TEST_F(SponsorScreens, ABoughtDeckIsChargedByTheServerAndADeckTooDearIsRefused) {
    const std::int64_t id = start({{"cash", 700}});
    auto list = open<app::SponsorList>("sponsorlist");
    ASSERT_TRUE(list);
    // Owned decks first.
    auto first = std::dynamic_pointer_cast<app::RdrSponsorBase>(list->list()->getItemAt(0));
    // The row object can exist before the list has given it its data, so the id is awaited before
    // it is compared.
    waitFor([&] { return first->data() && first->data()->contains("id"); });
    EXPECT_EQ(first->data()->value("id", 0), 1);
    shoot("decks-list.png");

    tapOn(*rowOf(*list->list(), 2));
    ASSERT_TRUE(waitForScreen("sponsorinfos"));
    EXPECT_EQ(button().getTxt(), framework::Translator::tr("_ACHETER"));
    shoot("deck-detail.png");
    tapButton();
    ASSERT_TRUE(waitForScreen("sponsorlist")) << "bought: the list opens anew";
    // json{2} is the one-element array [2], so this demands exactly one purchase request with the
    // deck as its sole argument.
    EXPECT_EQ(requestsOf("Collection_acheterDeck"), (std::vector<json>{json{2}}));
    // 700 - 600 = 100 on the server; the next check awaits the same figure in the app.
    EXPECT_EQ(player(id)["cash"], 100);
    EXPECT_TRUE(waitFor([this] { return app->playerInfo()->nbCash() == 100; })) << "the balance the server sent";
    EXPECT_TRUE(app::RdrSponsorBase::owned(held(2)));

    // Deck 3 costs 900: the server refuses, the detail stays with its button.
    auto detail = openDeck(3);
    tapButton();
    // The refusal must change nothing, so time is let pass to give an unwanted screen change the
    // chance to happen before the checks.
    advance(500);
    settle();
    EXPECT_EQ(screenKey(), "sponsorinfos");
    // The same instance, not merely the same kind of screen: the detail was not closed and opened
    // again.
    EXPECT_EQ(shown<app::SponsorInfos>(), detail);
    EXPECT_TRUE(button().visible());
    EXPECT_EQ(button().getTxt(), framework::Translator::tr("_ACHETER"));
    EXPECT_FALSE(app::RdrSponsorBase::owned(held(3)));
    EXPECT_EQ(player(id)["cash"], 100);
}

// The screen manager builds the next screen before the home screen goes: the home screen's close must leave the
// shared button's listeners to the screen that took it.
TEST_F(SponsorScreens, TheHomeScreenGoingLeavesTheSharedButtonToTheNextScreen) {
    start();
    ASSERT_TRUE(shown<app::WelcomeQV>());
    int taps = 0;
    // Takes the shared button while the home screen is still up, as a following screen does when
    // it is built.
    auto taken = app->activeBtnAction("NEXT");
    ASSERT_TRUE(taken);
    // Added before showModule, because the home screen closes during that call and this listener
    // has to survive it. The group name "next" is what allows its removal at the end.
    framework::ListenerMgr::addListener(taken, platform::MouseEvent::CLICK,
                                        platform::Listener::function([&taps](platform::Event&) { ++taps; }), "next");
    // An empty group is enough to stand for the next screen; what matters is that the home screen
    // is replaced.
    app->screenMgr()->showModule(std::make_shared<ondrel::UIGroup>(), std::string("next"));
    EXPECT_FALSE(shown<app::WelcomeQV>()) << "the home screen is gone";
    tapOn(button());
    // Exactly one: the listener was neither removed nor joined by a second call.
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(button().getTxt(), "NEXT");
    // The listener holds a reference to the local counter, so it has to go before the test
    // returns.
    framework::ListenerMgr::destroyGroup("next");
}

TEST_F(SponsorScreens, AChosenDeckIsActiveAtTheNextIntakeAndTheFightNeedsTwo) {
    // Decks 2 and 3 are added to the starter's deck 1, which makes the three decks expected below,
    // with 1 the only active one.
    const std::int64_t id = start({{"decks", json::array({{{"deck", 2}}, {{"deck", 3}}})}});
    auto select = open<app::SponsorSelect>("sponsorselect");
    ASSERT_TRUE(select);
    ASSERT_EQ(select->decks().size(), 3u);
    EXPECT_EQ(select->decks().front()->value("id", 0), 1) << "active decks first";

    // One active deck is below the minimum of two, so the button brings up a message instead of
    // the fight modes.
    tapButton();
    EXPECT_EQ(popupMessage(), framework::Translator::tr("_DECK_NOT_GOOD_MIN_CARD", "_DECK_NOT_GOOD_MIN_CARD*"));
    app::PopMessageMgr::gI()->closeCurrentPopup();

    // Tapping the only active deck must not leave the player with none.
    tapOn(*rowOf(*select->list(), 1));
    settle();
    EXPECT_EQ(select->activeCount(), 1) << "the only active deck stays the only one";
    tapOn(*rowOf(*select->list(), 2));
    settle();
    EXPECT_EQ(select->activeCount(), 2);
    EXPECT_EQ(activeOnStandin(id), (std::set<int>{1, 2}));
    shoot("deck-select.png");
    tapOn(*rowOf(*select->list(), 3));
    settle();
    EXPECT_EQ(select->activeCount(), 1) << "with two active, a tap leaves the tapped deck alone";
    EXPECT_EQ(requestsOf("Collection_selectDeck"), (std::vector<json>{json{1, false}, json{2, false}, json{3, true}}));
    EXPECT_EQ(activeOnStandin(id), (std::set<int>{3}));

    // Starts the app again for the same player, so the records checked next come from the server's
    // data and not from what the earlier run remembered.
    relaunch();
    ASSERT_TRUE(waitForScreen("welcome"));
    EXPECT_EQ(held(3)["active"], 1) << "the next intake shows the choice";
    EXPECT_EQ(held(1)["active"], 0);

    // The pointer still refers to the screen of the earlier run and must be replaced before use.
    select = open<app::SponsorSelect>("sponsorselect");
    // Deck 3 is active from before, so adding deck 1 reaches the two that the fight needs.
    tapOn(*rowOf(*select->list(), 1));
    settle();
    tapButton();
    EXPECT_EQ(screenKey(), "gameselect");
    // The fight-mode buttons are as wide as the player panel.
    auto modes = shown<app::GameSelect>();
    ASSERT_TRUE(modes);
    ASSERT_TRUE(app->playerPanel());
    // Cut to a whole number, which is what the widths of both buttons are compared with.
    const int panelWidth = static_cast<int>(app->playerPanel()->width());
    // Without this check, buttons as wide as the whole screen could pass the two comparisons
    // below.
    EXPECT_NE(panelWidth, static_cast<int>(app->boundsScaled()->width)) << "the panel is not the screen's width";
    EXPECT_EQ(modes->btnPve()->width(), panelWidth);
    EXPECT_EQ(modes->btnPvp()->width(), panelWidth);
}

// The choice is shown before the server has agreed, so a refusal has to restore the active count,
// the order of the decks and the holder's record, not just the row that was tapped.
TEST_F(SponsorScreens, AChoiceTheServerRefusesIsUndoneOnTheScreen) {
    const std::int64_t id = start({{"decks", json::array({{{"deck", 2}}})}});
    auto select = open<app::SponsorSelect>("sponsorselect");
    // Prepared before the tap, since the tap itself sends the request that this answer refuses.
    standin().script("Collection_selectDeck",
                     {{"success", false}, {"error", {{"type", "message"}, {"key", "_ERREUR_GENERALE"}}}});
    tapOn(*rowOf(*select->list(), 2));
    // Has to stand before settle(), which lets the refusal arrive and take the choice back.
    EXPECT_EQ(select->activeCount(), 2) << "shown at once";
    settle();
    EXPECT_EQ(select->activeCount(), 1);
    EXPECT_EQ(select->decks().front()->value("id", 0), 1);
    EXPECT_EQ(held(2)["active"], 0) << "the holder's record too";
    EXPECT_EQ(activeOnStandin(id), (std::set<int>{1}));
}

TEST_F(SponsorScreens, ACompetenceIsChosenAndTheCompetencesReset) {
    const std::int64_t id = start();
    auto detail = openDeck(1);
    ASSERT_TRUE(detail);
    EXPECT_EQ(button().getTxt(), framework::Translator::tr("_JOUER")) << "an owned deck";
    click("sponsorinfos/tab2");
    settle();
    ASSERT_EQ(detail->tab(), 2);
    // One row per level, 55 apart, and the reset under them.
    EXPECT_EQ(get("sponsorinfos/niveau2")->y() - get("sponsorinfos/niveau1")->y(), app::SponsorInfos::kRowPitch);
    // The reset comes after the rows of levels 1, 2 and 3, which start at 0, 55 and 110, so it
    // stands at 165.
    EXPECT_EQ(get("sponsorinfos/rowReinit")->y(), 3 * app::SponsorInfos::kRowPitch);
    EXPECT_FALSE(find("sponsorinfos/competence12/btnAcheter")) << "level 2 waits for level 1";
    shoot("deck-competences.png");

    click("sponsorinfos/competence11/btnAcheter");
    // Checked before settling: the content ignores the mouse from the tap until the answer, which
    // keeps a second tap from sending another request.
    EXPECT_FALSE(detail->content()->mouseChildren()) << "the controls wait for the answer";
    settle();
    EXPECT_TRUE(detail->content()->mouseChildren());
    // The arguments are the deck, then the competence.
    EXPECT_EQ(requestsOf("Collection_activerCompetence"), (std::vector<json>{json{1, 11}}));
    EXPECT_EQ(owned(held(1)["competences"]), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(find("sponsorinfos/competence12/btnAcheter")) << "the tab is drawn again";
    EXPECT_EQ(player(id)["decks"][0]["competences"], json{11});

    // The tab has just been drawn again, so frames are run before its reset button is clicked.
    runtime->loop().advanceFrames(2);
    click("sponsorinfos/btnReinit");
    settle();
    EXPECT_EQ(requestsOf("Collection_reinitCompetence"), (std::vector<json>{json{1}}));
    EXPECT_EQ(owned(held(1)["competences"]), (std::vector<bool>{false, false, false}));
    // An empty array is expected, not null: the deck keeps its list of competences with nothing in
    // it.
    EXPECT_EQ(player(id)["decks"][0]["competences"], json::array());
}

// Checks the layout with several competences on one level: three of level 1 share the first row
// and one of level 2 has the second to itself.
TEST_F(SponsorScreens, TheCompetencesOfALevelShareItsRow) {
    start();
    json competences = json::array();
    for (int i = 0; i < 3; ++i) {
        competences.push_back({{"competence", 70 + i}, {"nom", fmt::format("C{}", i)}, {"niveau", 1}});
    }
    // The only record marked "achetable", and therefore the only cell with a buy button at the end
    // of this test.
    competences.push_back({{"competence", 80}, {"nom", "D"}, {"niveau", 2}, {"achetable", true}});
    // Replaces the deck's competences in the holder before the detail opens, so that the screen is
    // built from them.
    app->cardHolder()->setDeckInfos(1, "competences", competences);
    auto detail = openDeck(1);
    click("sponsorinfos/tab2");
    settle();
    runtime->loop().advanceFrames(2);
    // Three equal cells after a start at 20. With a width of 625, for example, each is (625 - 25)
    // / 3 = 200 wide and they begin at 20, 220 and 420.
    const double third = (detail->width() - 25) / 3;
    for (int i = 0; i < 3; ++i) {
        auto cell = get("sponsorinfos/competence" + std::to_string(70 + i));
        EXPECT_NEAR(cell->x(), 20 + i * third, 1e-9);
        EXPECT_NEAR(cell->width(), third, 1e-9);
        EXPECT_EQ(cell->y(), 0);
    }
    EXPECT_EQ(get("sponsorinfos/competence80")->y(), app::SponsorInfos::kRowPitch);
    // Two levels make two rows, so the reset stands at 2 * 55 = 110, however many competences
    // share a level.
    EXPECT_EQ(get("sponsorinfos/rowReinit")->y(), 2 * app::SponsorInfos::kRowPitch);
    EXPECT_TRUE(find("sponsorinfos/competence80/btnAcheter"));
    EXPECT_FALSE(find("sponsorinfos/competence70/btnAcheter"));
}

// A request that fails without a usable answer must not lock the player out: the competence tab
// and the purchase button both come back once the screen's waiting time is over.
TEST_F(SponsorScreens, ARequestWithoutAnswerGivesTheScreenBack) {
    start({{"cash", 700}});
    auto detail = openDeck(1);
    click("sponsorinfos/tab2");
    settle();
    // The fault is tied to one action, so the other requests to the same path still get their
    // answers.
    standin().setFault({{"path", "/gateway.php"}, {"kind", "status"}, {"action", "Collection_activerCompetence"}});
    runtime->loop().advanceFrames(2);
    click("sponsorinfos/competence11/btnAcheter");
    settle();
    // The failed request alone does not release the controls; the waiting time does.
    EXPECT_FALSE(detail->content()->mouseChildren());
    // advance() takes milliseconds, while the constant is in seconds.
    advance(app::SponsorScreen::kAnswerWaitSeconds * 1000);
    EXPECT_TRUE(detail->content()->mouseChildren());
    EXPECT_FALSE(app::SponsorInfos::validCompetences(json::array({{{"nom", "x"}}}))) << "a record without a level";

    standin().setFault({{"path", "/gateway.php"}, {"kind", "status"}, {"action", "Collection_acheterDeck"}});
    openDeck(2);
    tapButton();
    EXPECT_FALSE(button().visible()) << "hidden while the purchase is asked";
    advance(app::SponsorScreen::kAnswerWaitSeconds * 1000);
    EXPECT_TRUE(button().visible());
    EXPECT_EQ(button().getTxt(), framework::Translator::tr("_ACHETER"));
    EXPECT_FALSE(app::RdrSponsorBase::owned(held(2)));
}

// The scripted answer is wrong in three ways: key 2 holds a record whose id is 3, key 3 holds a
// string, and "x" is not a deck number. None of it may reach the holder, so neither deck 2 nor
// deck 3 becomes owned, even though one entry says "possede".
TEST_F(SponsorScreens, AnAnswerThatIsNotADeckTableLeavesTheHolderAlone) {
    start({{"cash", 700}});
    openDeck(2);
    standin().script("Collection_acheterDeck",
                     {{"2", {{"id", 3}, {"possede", true}}}, {"3", "not a record"}, {"x", {{"id", 4}}}});
    tapButton();
    advance(500);
    settle();
    EXPECT_EQ(screenKey(), "sponsorinfos");
    EXPECT_FALSE(app::RdrSponsorBase::owned(held(2)));
    EXPECT_FALSE(app::RdrSponsorBase::owned(held(3)));
    EXPECT_TRUE(button().visible());
}

// The list registers its close action as the app's back function, so the back key and the close
// button lead to the same place. Closing a detail goes one step back to the list, not home.
TEST_F(SponsorScreens, TheListsCloseToTheHomeScreenAndTheBackKeyDoesTheSame) {
    start();
    open<app::SponsorList>("sponsorlist");
    // The function is checked before the key is sent, so that a missing registration shows up here
    // and not as a screen that never changes.
    ASSERT_TRUE(app::VandroMobile::backFunction);
    app->onKeyUp(app::VandroMobile::kBackKeyCode);
    EXPECT_TRUE(waitForScreen("welcome"));
    EXPECT_FALSE(app::VandroMobile::backFunction) << "the close action clears the back key";

    // Opening a detail passes through the list again, which registers the back action anew after
    // the close above cleared it.
    auto detail = openDeck(1);
    ASSERT_TRUE(detail);
    ASSERT_TRUE(app::VandroMobile::backFunction) << "the detail leaves the list's back action";
    click("sponsorinfos/btnFermer");
    EXPECT_TRUE(waitForScreen("sponsorlist")) << "the detail's close opens the list";

    open<app::SponsorSelect>("sponsorselect");
    click("sponsorselect/btnFermer");
    EXPECT_TRUE(waitForScreen("welcome"));
}

} // namespace
