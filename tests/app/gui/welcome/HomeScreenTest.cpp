#include "app/gui/welcome/WelcomeQV.h"

#include "app/LayoutChecks.h"
#include "app/WholeAppFixture.h"
#include "app/assets/Assets.h"
#include "app/controls/HolderCards.h"
#include "app/core/PopupDescriptor.h"
#include "app/core/VandroGateway.h"
#include "app/gui/amis/Amis.h"
#include "app/gui/bannieres/Banniere.h"
#include "app/gui/bannieres/BannieresSlider.h"
#include "app/gui/cards/CardBaseMc.h"
#include "app/gui/common/BtnAction.h"
#include "app/gui/game/MatchMaking.h"
#include "app/gui/ligues/LigueMgr.h"
#include "app/gui/player/PlayerInfos.h"
#include "app/gui/player/PlayerInfosPanel.h"
#include "app/gui/welcome/CardDetailView.h"
#include "app/gui/welcome/RdrCardList.h"
#include "framework/events/ListenerMgr.h"
#include "ondrel/containers/UIListRenderer.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/MovieClip.h"
#include "platform/events/MouseEvent.h"
#include "platform/services/RecordingOpener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace apptest {
namespace {

using framework::Translator;
using nlohmann::json;

// The whole app logged in as a player who owns the five cards of its deck (25 of rank 3, 13 and 16 of rank 2, 1 and 4
// of rank 1) and two more (46 of rank 2, 28 of rank 3), and is shown card 7.
class HomeScreen : public WholeApp {
protected:
    // lastTile names a card whose tile must exist before the test goes on, so a test with another
    // collection has to pass a card it contains. The ASSERTs end this helper only, not the test
    // that called it.
    void open(json extra = json::object(), int lastTile = 28) {
        json state = {{"starter", false},
                      {"cards",
                       {{{"card", 25}},
                        {{"card", 13}},
                        {{"card", 16}},
                        {{"card", 1}},
                        {{"card", 4}},
                        {{"card", 46}},
                        {{"card", 28}}}},
                      {"chosen", {25, 13, 16, 1, 4}},
                      {"items", {{"carte_display", {7}}}}};
        // update replaces whole top-level entries and merges nothing below them: a test that
        // passes its own cards loses the seven above, but keeps the chosen list unless it passes
        // that too.
        state.update(extra);
        player = loginAs(state);
        ASSERT_TRUE(waitForScreen("welcome"));
        // The grid binds its rows one tick at a time.
        ASSERT_TRUE(waitFor([this, lastTile] { return tile(lastTile) != nullptr; }));
        advance(2000);
        // A card has two numbers: its place in the catalogue, used in paths and in the deck, and
        // the id of the player's own copy, used in requests. The map leads from the first to the
        // second.
        const json made = serverState();
        for (const json& card : made["cards"]) {
            collection[card["card"].get<int>()] = card["id"];
        }
    }
    json serverState() const { return standin().control("GET", "/_control/players/" + std::to_string(player)); }
    // Null while another screen is current, so code that waits across a change of screen checks it
    // first.
    app::WelcomeQV* home() const {
        return dynamic_cast<app::WelcomeQV*>(app->screenMgr()->getCurrentScreenInstance().get());
    }
    // The grid tile bound to the card, or null.
    std::shared_ptr<app::RdrCardList> tile(int id) const {
        // Looks through the tiles the grid has now, not through its entries: a card that is
        // scrolled away may have none. The closing count tile holds a number instead of a record,
        // hence the is_object test before the id is read.
        if (!home() || !home()->grid()) {
            return nullptr;
        }
        for (int i = 0; i < home()->grid()->numItems(); ++i) {
            auto row = std::dynamic_pointer_cast<app::RdrCardList>(home()->grid()->getItemAt(i));
            if (row && row->data() && row->data()->is_object() && row->data()->value("id", 0) == id) {
                return row;
            }
        }
        return nullptr;
    }
    // The card in each of the five slots, with 0 for an empty one: taking card 13 out of the usual
    // deck gives 25, 0, 16, 1, 4.
    std::vector<int> deck() const {
        std::vector<int> ids;
        for (int slot = 0; slot < 5; ++slot) {
            auto card = home()->deckTile(slot);
            ids.push_back(card ? card->data()->value("id", 0) : 0);
        }
        return ids;
    }
    // Turns catalogue numbers into the server's ids in the order given. A card missing from the
    // map adds a null, which then makes the comparison fail.
    json collectionIds(std::initializer_list<int> cards) {
        json ids = json::array();
        for (int card : cards) {
            ids.push_back(collection[card]);
        }
        return ids;
    }
    std::string buttonLabel() const { return app->getBtnAction()->getTxt(); }
    // One frame is run first so that the button is laid out after its last change. Nothing here
    // checks that it is shown or enabled, which lets a test tap where a menu lies over it.
    void pressButton() {
        runtime->loop().advanceFrames(1);
        tapOn(*app->getBtnAction());
    }
    // A part of the player panel (the layers are not walked from the stage).
    std::shared_ptr<platform::DisplayObject> panelPart(const std::string& name) const {
        return app->playerInfo() ? descendant(app->playerInfo(), name) : nullptr;
    }
    void tapPanel(const std::string& name) {
        auto part = panelPart(name);
        ASSERT_TRUE(part) << name;
        tapOn(*part);
    }
    int requests(const std::string& action) const { return static_cast<int>(requestsOf(action).size()); }
    // The whole screen as the player sees it, written to build/test-output.
    void screenshot(const std::string& name) {
        settle();
        advance(2500);
        runtime->loop().advanceFrames(3);
        writeScreenshot(name);
    }

    std::int64_t player = 0;
    // Filled by open and not cleared by it; a second login overwrites the cards it shares with the
    // first.
    std::map<int, json> collection;
};

TEST_F(HomeScreen, ShowsTheCollectionTilesAndTheDeckTheServerMarks) {
    // Two banners for the picture, one counting down to the end of its campaign.
    const std::int64_t now = 1767225600;
    standin().control("PUT", "/_control/banniereInfos",
                      {{"bannieres",
                        {{{"src", "4.png"},
                          {"show_countdown", 1},
                          {"debut_time", now},
                          {"time_server", now},
                          {"fin_time", now + 2 * 86400 + 5 * 3600 + 200}},
                         {{"src", "5.png"}}}}});
    open();
    // Writes the grid as one list of numbers. The count tile, whose entry is a plain number, is
    // turned negative so that it cannot be taken for a card.
    std::vector<int> order;
    for (const auto& entry : home()->entries()) {
        order.push_back(entry->is_object() ? entry->value("id", 0) : -entry->get<int>());
    }
    // Seven owned cards, the display card and the count tile make nine.
    ASSERT_GE(order.size(), 9U);
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 8), (std::vector<int>{25, 13, 16, 1, 4, 46, 28, 7}))
        << "owned cards by position, then the display card";
    EXPECT_LT(order.back(), 0) << "the count of cards still to unlock closes the grid";
    // The catalogue record is shared, so the id of the owned copy can be read from it without
    // asking the grid.
    EXPECT_EQ((*app->cardHolder()->getCardInfos(46))["idCollection"], collection[46])
        << "the owned-state fields are written into the catalogue record";

    EXPECT_EQ(deck(), (std::vector<int>{25, 13, 16, 1, 4}));
    EXPECT_EQ(buttonLabel(), Translator::tr("_JOUER", "JOUER*"));
    EXPECT_TRUE(app->getBtnAction()->visible());
    EXPECT_TRUE(app->getBtnAction()->enabled());

    struct Case {
        int card;
        bool padlock, plus, minus;
    };
    // One card for each state: 7 is not owned and has the padlock, 46 is owned but finds no free
    // slot, and 13 is in the deck and can be taken out.
    for (const Case& c : {Case{7, true, false, false}, Case{46, false, false, false}, Case{13, false, false, true}}) {
        auto t = tile(c.card);
        ASSERT_TRUE(t) << c.card;
        EXPECT_EQ(t->padlock()->visible(), c.padlock) << c.card;
        EXPECT_EQ(t->plus()->visible(), c.plus) << c.card << " (the deck is full)";
        EXPECT_EQ(t->minus()->visible(), c.minus) << c.card;
    }
    // An owned card's level stands on the badge art, one picture shared by every tile.
    const auto art = std::dynamic_pointer_cast<platform::Bitmap>(app::Assets::get("clipNiveau"));
    ASSERT_TRUE(art && art->bitmapData());
    std::shared_ptr<platform::BitmapData> shared;
    for (int card : {46, 13}) {
        auto badge = std::dynamic_pointer_cast<platform::Bitmap>(descendant(tile(card), "badgeNiveau"));
        ASSERT_TRUE(badge && badge->bitmapData()) << card;
        EXPECT_TRUE(badge->visible()) << card;
        const auto& pixels = *badge->bitmapData();
        ASSERT_EQ(pixels.width(), art->bitmapData()->width());
        ASSERT_EQ(pixels.height(), art->bitmapData()->height());
        for (const auto& [x, y] : {std::pair{pixels.width() / 2, pixels.height() / 2}, std::pair{2, 2}}) {
            EXPECT_EQ(pixels.getPixel32(x, y), art->bitmapData()->getPixel32(x, y)) << card << " at " << x << "," << y;
        }
        // On the first card there is nothing to compare with yet. On the second the pointers must
        // be equal, as equal pixels alone would also fit two copies.
        EXPECT_TRUE(!shared || shared == badge->bitmapData());
        shared = badge->bitmapData();
    }
    EXPECT_TRUE(find("welcome/btnBoutique")) << "the shop button";
    // The home screen's load request has one argument, the size of the app's catalogue.
    EXPECT_EQ(requestsOf("Load_on_load_welcome").back(), json::array({app->cardHolder()->getGlobalList().size()}));
    // The picture shows the banner with its countdown, whichever the strip started with.
    ASSERT_TRUE(home()->bannerStrip());
    // The strip may have started with either banner, so the wait is long enough for it to come
    // round to the one with the countdown.
    ASSERT_TRUE(waitFor([this] { return home()->bannerStrip()->current() == 0; }, 20000));
    screenshot("home.png");
}

// The shop button stands clear of the player panel over it, and the count tile's "+N" is not cut by its tile.
TEST_F(HomeScreen, TheShopButtonAndTheCountTileKeepClearOfThePanelAndInsideTheirTile) {
    // The deck alone, no card shown: more than nine to unlock.
    open({{"cards", {{{"card", 25}}, {{"card", 13}}, {{"card", 16}}, {{"card", 1}}, {{"card", 4}}}},
          {"items", json::object()}},
         4);
    ASSERT_TRUE(home()->entries().back()->is_number()) << "the grid ends with the count tile";
    // The index of the last entry serves as the index of a tile, which holds because so short a
    // list gets a tile for each entry.
    const auto count = std::dynamic_pointer_cast<app::RdrCardList>(
        home()->grid()->getItemAt(static_cast<int>(home()->entries().size()) - 1));
    ASSERT_TRUE(count);
    ASSERT_GE(count->data()->get<int>(), 10) << "a count of two digits";
    // Gives the layout check its parts by name: the panel and the count's text field are reached
    // through their owners, the rest by path from the stage.
    const auto part = [this, &count](const std::string& screen,
                                     const std::string& path) -> std::shared_ptr<platform::DisplayObject> {
        if (path == "panel") {
            return app->playerInfo();
        }
        if (path == "count") {
            return descendant(count, "niveau");
        }
        return find(screen.empty() ? path : screen + "/" + path);
    };
    // Apart asks that the button and the panel do not overlap. Fits, which has no second part,
    // concerns the text within its own field.
    apptest::checkLayout(part, {
                                   {"", "welcome/btnBoutique", apptest::Relation::Apart, "panel"},
                                   {"", "count", apptest::Relation::Fits, ""},
                               });
    screenshot("layout-home.png");
}

TEST_F(HomeScreen, ChangesACardByRankPlaysAndTheNextLoadShowsTheDeck) {
    open();
    // Card 13 leaves a rank-2 slot empty. Only cards of that rank may then offer their plus, among
    // them card 13 itself, now back in the collection.
    click("welcome/deck/carte13/moins");
    EXPECT_EQ(deck(), (std::vector<int>{25, 0, 16, 1, 4}));
    EXPECT_EQ(buttonLabel(), Translator::tr("_CHOISIR_5_PERSOS", "CHOISISSEZ 5 PERSONNAGES*"));
    EXPECT_FALSE(app->getBtnAction()->enabled());
    EXPECT_TRUE(tile(46)->plus()->visible()) << "a rank-2 slot is free";
    EXPECT_FALSE(tile(28)->plus()->visible()) << "the rank-3 slot is taken";
    EXPECT_TRUE(tile(13)->plus()->visible());

    click("welcome/grille/carte46/plus");
    EXPECT_EQ(deck(), (std::vector<int>{25, 46, 16, 1, 4})) << "the freed slot is found again for its rank";
    EXPECT_EQ(buttonLabel(), Translator::tr("_JOUER", "JOUER*"));
    // The active flags of the player's cards must follow the deck at once, before anything is
    // sent.
    EXPECT_EQ((*app->cardHolder()->getPlayerCardById(46))["active"], 1);
    EXPECT_EQ((*app->cardHolder()->getPlayerCardById(13))["active"], 0);

    pressButton();
    ASSERT_TRUE(waitFor([this] { return screenKey() == "matchmaking"; })) << screenKey();
    // The request has one argument, the list of the five copies' ids in slot order, hence the list
    // within a list.
    EXPECT_EQ(requestsOf("Collection_selectCartes").back(), json::array({collectionIds({25, 46, 16, 1, 4})}));
    // The server keeps the rank slots in its own order.
    EXPECT_EQ(serverState()["chosen"], collectionIds({25, 16, 46, 1, 4}));

    // A fresh start proves that the deck is read back from the server and not carried over in
    // memory.
    relaunch();
    ASSERT_TRUE(waitForScreen("welcome"));
    ASSERT_TRUE(waitFor([this] { return home() && home()->isDeckFull(); }));
    EXPECT_EQ(deck(), (std::vector<int>{25, 16, 46, 1, 4})) << "the cards fill their slots in grid order";
}

TEST_F(HomeScreen, AChoiceTheServerRefusesShowsItsErrorAndKeepsTheDeck) {
    open();
    // The app's catalogue says card 28 is of rank 2; the server knows it is of rank 3.
    (*app->cardHolder()->getCardInfos(28))["rang"]["slug"] = "rang2";
    click("welcome/deck/carte13/moins");
    click("welcome/grille/carte28/plus");
    ASSERT_EQ(buttonLabel(), Translator::tr("_JOUER", "JOUER*"));
    pressButton();
    ASSERT_TRUE(waitFor([this] { return !popupMessage().empty(); }));
    // Only the start is compared, because the rest of the message is the server's own text.
    EXPECT_EQ(popupMessage().rfind("Erreur : ", 0), 0U) << popupMessage();
    EXPECT_EQ(screenKey(), "welcome");
    EXPECT_TRUE(app->getBtnAction()->visible()) << "the button comes back";
    // The refused choice must not be stored, not even in part.
    EXPECT_EQ(serverState()["chosen"], collectionIds({25, 13, 16, 1, 4}));
}

// The gateway calls back nothing after a network failure: PLAY's button comes back after its time, and a late
// answer to the PLAY given up is dropped.
TEST_F(HomeScreen, APlayWithoutAnAnswerGivesTheButtonBackAndTheNextPlayGoesOn) {
    open();
    // Only the sending of the deck fails. The home screen's own requests are still answered.
    standin().setFault({{"kind", "status"}, {"status", 500}, {"action", "Collection_selectCartes"}});
    pressButton();
    settle();
    EXPECT_FALSE(app->getBtnAction()->visible());
    // Five seconds before the limit the button must still be hidden; the next six seconds end one
    // second past it.
    advance((app::VandroGateway::kNoAnswerSeconds - 5) * 1000);
    EXPECT_FALSE(app->getBtnAction()->visible()) << "not before the time is over";
    advance(6000);
    ASSERT_TRUE(app->getBtnAction()->visible());
    EXPECT_EQ(screenKey(), "welcome");
    standin().clearFaults();
    pressButton();
    ASSERT_TRUE(waitFor([this] { return screenKey() == "matchmaking"; })) << screenKey();
    // The first play, which got no answer, and the second one: the app does not repeat the lost
    // request by itself.
    EXPECT_EQ(requests("Collection_selectCartes"), 2);
}

// Needs no app, since errorText is static. In a record the text counts, and without one the
// translated key, which here is the key itself as it has no translation. A number becomes its
// digits; null, a list or a record with neither field gives an empty text.
TEST(HomeScreenErrors, AnErrorShowsItsTextNeverARecord) {
    const struct {
        const char* name;
        json error;
        std::string text;
    } cases[] = {
        {"text", "deck refused", "deck refused"},
        {"error record with a text", {{"type", "message"}, {"text", "not yours"}}, "not yours"},
        {"error record with a key", {{"type", "message"}, {"key", "_NO_SUCH_KEY"}}, "_NO_SUCH_KEY"},
        {"error record without either", {{"type", "message"}}, ""},
        {"number", 12, "12"},
        {"null", nullptr, ""},
        {"list", json::array({1, 2}), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(app::WelcomeQV::errorText(c.error), c.text) << c.name;
    }
}

// A card that two catalogue cards unlock is one card still to unlock.
TEST_F(HomeScreen, ACardListedByTwoCardsCountsOnceAmongTheCardsToUnlock) {
    open();
    const int before = home()->nbToUnlock();
    ASSERT_GT(before, 0);
    // The map goes from the id of a card to unlock, written as text, to the id of the card that
    // unlocks it. Parsing turns the text back into the number that catalogue records use.
    const std::string listed = home()->cartesAdebloquerMap().begin().key();
    const json listedId = json::parse(listed);
    const json lister = home()->cartesAdebloquerMap().begin().value();
    // A second catalogue card lists it too.
    bool added = false;
    for (const auto& record : app->cardHolder()->getGlobalList()) {
        // The card that already lists it is passed over, as a second mention in the same record
        // would not test two cards.
        if (record && record->is_object() && record->value("id", json()) != lister) {
            // The access creates the field as null when the record lacks it, so the type is
            // checked before anything is added.
            json& unlocks = (*record)["debloque_cartes"];
            if (!unlocks.is_array()) {
                unlocks = json::array();
            }
            unlocks.push_back(listedId);
            added = true;
            break;
        }
    }
    ASSERT_TRUE(added);
    // The changed catalogue counts from the next opening on, so the home screen is left and opened
    // again.
    app->screenMgr()->chargerHistory();
    settle();
    app->screenMgr()->chargerWelcome();
    ASSERT_TRUE(waitForScreen("welcome"));
    ASSERT_TRUE(home());
    // A count made per mention instead of per card would now be higher by one.
    EXPECT_EQ(home()->nbToUnlock(), before);
    EXPECT_EQ(home()->cartesAdebloquerMap().size(), static_cast<std::size_t>(before));
    ASSERT_FALSE(home()->entries().empty());
    EXPECT_EQ(*home()->entries().back(), before) << "the count tile shows the same count";
}

// More entries than the grid has tiles: the deck comes from the records, and the tiles handed from entry to entry
// as the grid scrolls show their own entry's state, before and after the deck changes.
TEST_F(HomeScreen, ACollectionLargerThanTheGridsTilesFillsTheDeckAndFlagsOnlyItsCards) {
    const std::vector<int> chosen = {25, 13, 16, 1, 4};
    // Forty cards less the five chosen gives positions 1 to 35, and the deck's cards follow at 36
    // to 40, so the deck lies at the far end of the grid.
    json cards = json::array();
    int position = 0;
    for (int id = 1; id <= 40; ++id) {
        if (std::find(chosen.begin(), chosen.end(), id) == chosen.end()) {
            cards.push_back({{"card", id}, {"position", ++position}});
        }
    }
    for (int id : chosen) { // last in the grid, far beyond the first tiles
        cards.push_back({{"card", id}, {"position", ++position}});
    }
    // Logs in without open, which would replace nothing here but waits for the tile of card 28.
    // Card 5, the third entry, is enough to show that the grid is bound.
    player = loginAs({{"starter", false}, {"cards", cards}, {"chosen", chosen}});
    ASSERT_TRUE(waitForScreen("welcome"));
    ASSERT_TRUE(waitFor([this] { return home() && home()->grid() && tile(5) != nullptr; }));
    auto grid = home()->grid();
    ASSERT_LT(grid->numItems(), 40) << "fewer tiles than entries";
    EXPECT_EQ(deck(), chosen) << "the deck from entries without a tile";
    const auto inDeck = [this](int id) {
        const auto ids = deck();
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    // A tile shows its minus exactly when the card it holds at this moment is in the deck. Unbound
    // tiles, the count tile and tiles without a minus are passed over.
    const auto expectTilesFollowTheirEntries = [&](const char* when) {
        for (int i = 0; i < grid->numItems(); ++i) {
            auto row = std::dynamic_pointer_cast<app::RdrCardList>(grid->getItemAt(i));
            if (!row || !row->data() || !row->data()->is_object() || row->isCountTile() || !row->minus()) {
                continue;
            }
            const int id = row->data()->value("id", 0);
            EXPECT_EQ(row->minus()->visible(), inDeck(id)) << when << ": card " << id;
        }
    };
    expectTilesFollowTheirEntries("at the top");
    // Down to the deck's cards, a tile at a time being rebound.
    for (int y = 0; y <= static_cast<int>(grid->contentHeight()); y += 100) {
        grid->setScrollY(y);
        advance(1000);
    }
    // Card 13 is among the last entries, so its tile exists only now.
    ASSERT_TRUE(waitFor([this] { return tile(13) != nullptr; }));
    expectTilesFollowTheirEntries("at the bottom");
    click("welcome/deck/carte13/moins");
    EXPECT_EQ(deck(), (std::vector<int>{25, 0, 16, 1, 4}));
    expectTilesFollowTheirEntries("a card out");
    // The way back is one jump: many tiles change their entry at once, this time after the deck
    // has changed.
    grid->setScrollY(0);
    advance(3000);
    expectTilesFollowTheirEntries("back at the top");
    EXPECT_EQ((*app->cardHolder()->getPlayerCardById(13))["active"], 0);
}

TEST_F(HomeScreen, ThePanelMutesItsSoundAndItsMenuLogsOut) {
    // Set before the login, as the mute button depends on what the server grants the player.
    standin().control("POST", "/_control/access", {{"amis", false}, {"sounds", true}});
    open();
    ASSERT_TRUE(panelPart("btn_mute"));
    ASSERT_TRUE(waitFor([this] { return panelPart("btn_mute")->visible(); }));
    tapPanel("btn_mute");
    settle();
    ASSERT_EQ(requests("Player_setMute"), 1);
    // The app sends 1 for muted, and the server's record must show it as true.
    EXPECT_EQ(requestsOf("Player_setMute").back(), json::array({1}));
    EXPECT_EQ(serverState()["sound_mute"], true);

    tapPanel("txt_info"); // the menu tab
    advance(800);
    ASSERT_TRUE(app->playerInfo()->panel()->isDetailDisplaying());
    ASSERT_TRUE(panelPart("menu_logout"));
    EXPECT_TRUE(panelPart("menu_options"));
    EXPECT_FALSE(panelPart("menu_IA vs IA")) << "the administrator tools are for administrators";
    // The screen below takes no input while the menu is open.
    pressButton();
    settle();
    EXPECT_EQ(requests("Collection_selectCartes"), 0);

    tapPanel("menu_logout");
    ASSERT_TRUE(waitForScreen("loginpage"));
    EXPECT_EQ(requests("LoginGateway_logout"), 1);
    // Being off the stage is enough: the panel object may still exist after the logout.
    EXPECT_FALSE(app->playerPanel() && app->playerPanel()->stage()) << "the panel left the screen";
}

TEST_F(HomeScreen, AdministratorsGetTheirToolsRowAndTheMenuGrowsFurther) {
    struct Case {
        bool admin;
        double height;
    };
    for (const Case& c :
         {Case{false, app::PlayerInfosPanel::kOpenHeight}, Case{true, app::PlayerInfosPanel::kOpenHeightAdmin}}) {
        SCOPED_TRACE(c.admin ? "administrator" : "player");
        // The second case needs a login of its own, so the app of the first one is closed. On the
        // first pass there is none yet.
        if (app) {
            closeApp();
        }
        open({{"admin", c.admin}});
        tapPanel("txt_info"); // the menu tab
        advance(800);
        ASSERT_TRUE(panelPart("menu_logout"));
        // The tools are expected together: the four for an administrator, none of them for a
        // player.
        for (const char* tool : {"menu_IA vs IA", "menu_Spectate", "menu_Trophées", "menu_Amis"}) {
            EXPECT_EQ(panelPart(tool) != nullptr, c.admin) << tool;
        }
        EXPECT_NEAR(app->playerInfo()->clip()->getChildByName("fond")->height(), c.height, 10.0);
        if (c.admin) {
            screenshot("home-menu.png");
            ASSERT_TRUE(app->playerInfo()->panel()->isDetailDisplaying());
            // A popup would take the tap meant for the menu. The message after the assertion is
            // built only when there is a descriptor, so it never reads through a null one.
            const auto& shown = app::PopMessageMgr::gI()->currentDescriptor();
            ASSERT_FALSE(shown) << "a popup over the menu: " << shown->type() << " " << shown->message();
            tapPanel("menu_IA vs IA");
            ASSERT_TRUE(waitFor([this] { return screenKey() == "matchmaking"; }))
                << screenKey() << " menu open: " << app->playerInfo()->panel()->isDetailDisplaying();
            // The device clock's milliseconds, beyond what 32 bits hold.
            auto matchmaking =
                std::dynamic_pointer_cast<app::MatchMaking>(app->screenMgr()->getCurrentScreenInstance());
            ASSERT_TRUE(matchmaking);
            EXPECT_EQ(matchmaking->playMode(), "PvePve");
            EXPECT_GT(matchmaking->serverTime(), std::numeric_limits<std::int32_t>::max());
            // Compared with the app's own clock, with up to a minute between them. The line above
            // rules out a value cut to 32 bits, which could not exceed 2147483647.
            EXPECT_NEAR(static_cast<double>(matchmaking->serverTime()),
                        static_cast<double>(runtime->loop().clock().unixMillis()), 60000.0);
            EXPECT_FALSE(panelPart("menuContent")) << "an entry closes the menu";
        }
    }
}

TEST_F(HomeScreen, TheBannersTheLoadAnswerNamesTurnOnTheFakeClockAboveTheGrid) {
    // The second banner names no time and must stay for the default 5000 ms; only the third has an
    // address to open.
    standin().control("PUT", "/_control/banniereInfos",
                      {{"bannieres",
                        {{{"src", "1.png"}, {"time", 2000}},
                         {{"src", "2.png"}},
                         {{"src", "3.png"}, {"time", 3000}, {"url", "https://example.org/promo"}}}}});
    open();
    const auto& strip = home()->bannerStrip();
    ASSERT_TRUE(strip);
    ASSERT_EQ(strip->bannieres().size(), 3U);
    // The pictures load on their own, so the wait asks for each banner's image to exist before
    // reading its state.
    EXPECT_TRUE(waitFor([&strip] {
        return std::all_of(strip->bannieres().begin(), strip->bannieres().end(),
                           [](const auto& b) { return b->image() && b->image()->isLoaded; });
    })) << "the pictures come from the image root";
    for (const auto& b : strip->bannieres()) {
        EXPECT_TRUE(b->image()->visible()) << "shown once loaded";
    }
    // The bottom edge does not depend on the strip: the grid starts 140 lower and must be 140
    // shorter.
    const double gridBottom = app::Welcome::kGridTop + home()->width() - 25;
    EXPECT_NEAR(home()->grid()->y(), app::Welcome::kGridTop + 140, 0.5) << "the grid moved down below the strip";
    EXPECT_NEAR(home()->grid()->y() + home()->grid()->height(), gridBottom, 0.5) << "its bottom edge stayed";
    EXPECT_NEAR(strip->y(), app::Welcome::kGridTop, 0.5);

    // Each banner stays for its own time ("time", else 5000 ms) on the fake clock, then the next one follows.
    auto untilTurn = [this, &strip] {
        const int from = strip->current();
        double waited = 0;
        while (strip->current() == from && waited < 20000) {
            advance(100);
            waited += 100;
        }
        return waited;
    };
    // The banner now showing has already used part of its time, so this first turn is not
    // measured.
    untilTurn();
    const double times[] = {2000, 5000, 3000};
    // Four turns over three banners include a step from the last one back to the first, (2 + 1) %
    // 3 = 0. The index is taken before the turn, so each wait is compared with the time of the
    // banner that was showing.
    for (int turn = 0; turn < 4; ++turn) {
        const int shown = strip->current();
        EXPECT_NEAR(untilTurn(), times[shown], 100) << "banner " << shown;
        EXPECT_EQ(strip->current(), (shown + 1) % 3);
    }

    // A tap on the banner shown opens its address outside the app; a banner without one does nothing.
    auto opener = std::make_shared<platform::RecordingOpener>();
    // From here to the end of the test the addresses go to the recorder and no browser is opened.
    platform::ServiceProvider<platform::Opener>::Scope scope(platform::Opener::provider(), opener);
    // Index 2 is the banner with the address.
    while (strip->current() != 2) {
        advance(100);
    }
    advance(1000);
    tapOn(*strip);
    EXPECT_EQ(opener->opened(), (std::vector<std::string>{"https://example.org/promo"}));
    // The next banner is the first one, which has no address, so the number of opened addresses
    // must stay at one.
    untilTurn();
    advance(1000);
    tapOn(*strip);
    EXPECT_EQ(opener->opened().size(), 1U);

    // Hidden with the grid while a card detail is open, back when it closes.
    home()->onDetailClick(tile(13));
    EXPECT_FALSE(strip->visible());
    home()->detailView()->onFondClick();
    advance(1000);
    EXPECT_TRUE(strip->visible());
}

TEST_F(HomeScreen, APlayDeckOfFiveLevelThreeCardsIsMarkedAsARankedGame) {
    // Both cases have the same deck, which counts as one for a ranked game each time. Only the
    // access to the leagues decides whether the label exists.
    for (bool ligues : {true, false}) {
        SCOPED_TRACE(ligues ? "with the leagues" : "without the leagues");
        if (app) {
            closeApp();
        }
        standin().control("POST", "/_control/access", {{"ligues", ligues}});
        // Level 3 all: 27 of rank 3, 15 and 18 of rank 2, 3 and 6 of rank 1; 17 is of rank 2 at level 2.
        open({{"cards", {{{"card", 27}}, {{"card", 15}}, {{"card", 18}}, {{"card", 3}}, {{"card", 6}}, {{"card", 17}}}},
              {"chosen", {27, 15, 18, 3, 6}},
              {"items", json::object()}},
             17);
        ASSERT_EQ(buttonLabel(), Translator::tr("_JOUER", "JOUER*"));
        ASSERT_TRUE(home()->isDeckForRanking());
        auto label = home()->rankedLabel();
        if (!ligues) {
            EXPECT_FALSE(label) << "no label without the leagues";
            continue;
        }
        ASSERT_TRUE(label);
        EXPECT_EQ(label->parent(), app->getBtnAction().get()) << "on the action button";
        EXPECT_TRUE(label->visible());
        // Three states follow: an incomplete deck, a full deck with one card of level 2, and the
        // first deck again. The label may show only in the last.
        click("welcome/deck/carte18/moins");
        EXPECT_FALSE(label->visible()) << "no PLAY, no label";
        click("welcome/grille/carte17/plus");
        // The button is back to play, so the label's absence below is due to the card's level and
        // not to a missing card.
        ASSERT_EQ(buttonLabel(), Translator::tr("_JOUER", "JOUER*"));
        EXPECT_FALSE(label->visible()) << "one card of level 2";
        // The new deck tile is laid out at the next frame.
        runtime->loop().advanceFrames(1);
        click("welcome/deck/carte17/moins");
        click("welcome/grille/carte18/plus");
        EXPECT_EQ(deck(), (std::vector<int>{27, 15, 18, 3, 6}));
        EXPECT_TRUE(label->visible());
        // The button is shared and outlives the screen. A label left on it would be carried to the
        // next one.
        app->screenMgr()->chargerBoutique();
        ASSERT_TRUE(waitFor([this] { return screenKey() != "welcome"; }));
        EXPECT_FALSE(label->parent()) << "the closing screen takes it off the button";
    }
}

// The stand-in's league state reaches the home screen in the load answer's block, and its event is told once.
TEST_F(HomeScreen, ALeagueEventOfTheLoadAnswerShowsItsPopupOnce) {
    open();
    EXPECT_EQ(popupMessage(app::LigueMgr::POPUP_TYPE), "") << "a player not yet ranked has no league event";
    // Placed by its points in league 3, promoted.
    standin().control("POST", "/_control/leagues", {{"player", player}, {"points", 1200}, {"status", 6}});
    const json standing = standin().control("GET", "/_control/leagues/" + std::to_string(player));
    // The league is read back from the server instead of being written here, so the test does not
    // repeat the rule that turns points into a league.
    const int ligue = standing["ligue"].get<int>();
    // Going by way of the shop makes the home screen open anew and load again, which is how a new
    // event arrives.
    auto reopenHome = [this] {
        app->screenMgr()->chargerBoutique();
        ASSERT_TRUE(waitFor([this] { return screenKey() != "welcome"; }));
        app->screenMgr()->chargerWelcome();
        ASSERT_TRUE(waitForScreen("welcome"));
        settle();
    };
    reopenHome();
    ASSERT_TRUE(waitFor([this] { return !popupMessage(app::LigueMgr::POPUP_TYPE).empty(); }));
    // The league's name takes the place of {0}. The later check against the undefined name
    // matters, as both sides here would contain it if the table were missing.
    EXPECT_EQ(popupMessage(app::LigueMgr::POPUP_TYPE),
              Translator::tr("MESSAGE_LIGUE_SURCLASSE",
                             "Vous venez d'être surclassé!!! Vous avez été replacé en ligue '{0}'.",
                             app::LigueMgr::getName(ligue)));
    const auto& shown = app::PopMessageMgr::gI()->currentDescriptor();
    EXPECT_EQ(shown->options().value("idLigue", 0), ligue);
    EXPECT_EQ(shown->options().value("popupHeight", 0), app::LigueMgr::kPopupHeight);
    EXPECT_NE(app::LigueMgr::getName(ligue), app::LigueMgr::NAME_UNDEFINED) << "named from the league table";
    app::PopMessageMgr::gI()->closeCurrentPopup();

    // The popup was closed and the screen is loaded once more. An empty message now shows that the
    // event is not told a second time, and the server's status is back at 0.
    reopenHome();
    advance(1000);
    EXPECT_EQ(popupMessage(app::LigueMgr::POPUP_TYPE), "") << "the event was told once";
    EXPECT_EQ(standin().control("GET", "/_control/leagues/" + std::to_string(player))["status"], 0);
}

TEST_F(HomeScreen, TheActionButtonSlidesUpAfterASecondAndNarrowsBesideTheChallengeButton) {
    open();
    auto button = app->getBtnAction();
    // bottom is measured from the display's lower edge: 0 is the button at rest, and minus its own
    // height puts it wholly below the edge.
    EXPECT_NEAR(button->bottom(), 0, 0.01);
    EXPECT_EQ(button->btnWidth(), static_cast<int>(app::WelcomeQV::kNarrowButtonWidth));
    EXPECT_NEAR(button->horizontalCenter(), app::WelcomeQV::kNarrowButtonShift, 0.01);
    auto challenge = home()->challengeButton();
    ASSERT_TRUE(challenge);
    EXPECT_TRUE(challenge->visible());
    // The top edge in display coordinates plus the height gives the bottom edge, which has to meet
    // the stage's height within two units.
    EXPECT_NEAR(challenge->localToGlobal({0, 0}).y + challenge->btnHeight(), runtime->stage().stageHeight(), 2.0)
        << "the challenge button rests on the display's bottom edge";

    // A new opening: the button starts below the display, hidden, and comes up after a second.
    app->screenMgr()->chargerBoutique();
    ASSERT_TRUE(waitFor([this] { return screenKey() != "welcome"; }));
    app->screenMgr()->chargerWelcome();
    // Checked at once, without a wait: time spent here would count towards the second that is
    // measured next.
    ASSERT_EQ(screenKey(), "welcome");
    EXPECT_FALSE(button->visible());
    EXPECT_NEAR(button->bottom(), -button->btnHeight(), 0.01);
    // After 900 ms the button is hidden, at 1100 ms it is visible but still below its place, and
    // at 1800 ms it has arrived.
    advance(900);
    EXPECT_FALSE(button->visible()) << "not before its second";
    advance(200);
    EXPECT_TRUE(button->visible());
    EXPECT_LT(button->bottom(), 0) << "sliding";
    advance(700);
    EXPECT_NEAR(button->bottom(), 0, 0.01);
}

// The grid then keeps its own top, while with banners it starts 140 lower.
TEST_F(HomeScreen, AnEmptyBannerListShowsNoStrip) {
    open();
    EXPECT_FALSE(home()->bannerStrip());
    EXPECT_NEAR(home()->grid()->y(), app::Welcome::kGridTop, 0.5);
}

// The friends badge of the panel and the challenge badge of the home screen follow the stand-in's friends state
// through the friends poll.
TEST_F(HomeScreen, TheBadgesCountRequestsFriendsOnlineAndChallenges) {
    open();
    EXPECT_EQ(home()->challengeBadgeText(), "");
    EXPECT_FALSE(home()->challengeBadgeVisible()) << "no challenge is pending";
    ASSERT_TRUE(panelPart("slot_amis")->visible());
    // With no request received the friends slot leads to the friends list. The same tap at the
    // end, with one request waiting, must lead to the invitations.
    tapPanel("slot_amis");
    ASSERT_TRUE(waitFor([this] { return screenKey() == "amis"; })) << "no request received: " << screenKey();
    app->screenMgr()->chargerWelcome();
    ASSERT_TRUE(waitForScreen("welcome"));
    // Makes another player and logs it in by its token on a session of its own, which is written
    // to the string passed in. Later gateway calls made with that string act as this player.
    auto other = [this](const std::string& pseudo, std::string& session) {
        const json made = standin().control("POST", "/_control/players", {{"pseudo", pseudo}});
        EXPECT_EQ(
            standin().gateway("LoginGateway_relogFromToken", json::array({made["token"]}).dump(), session)["success"],
            true);
        return made["id"].get<std::int64_t>();
    };
    std::string asker;
    std::string challenger;
    std::string online;
    other("Asker", asker);
    const std::int64_t rival = other("Rival", challenger);
    const std::int64_t buddy = other("Buddy", online);
    ASSERT_EQ(standin().gateway("Player_demandeAmi", json::array({json::array({player})}).dump(), asker)["success"],
              true);
    for (std::int64_t friendId : {rival, buddy}) {
        standin().control("POST", "/_control/friends/link", {{"player", player}, {"friend", friendId}});
        standin().control("POST", "/_control/friends/online", {{"player", friendId}, {"online", true}});
    }
    standin().control("POST", "/_control/friends/online", {{"player", player}, {"online", true}});
    ASSERT_EQ(standin().gateway("Player_lancerDefi", json::array({player}).dump(), challenger)["success"], true);

    // A hidden or absent part reads as an empty text, so an old number left in a hidden field is
    // not counted.
    auto count = [this](const char* name) {
        auto part = panelPart(name);
        return part && part->visible() ? app::CardBaseMc::fieldText(part.get()) : std::string();
    };
    struct Expect {
        const char* step;
        std::string received, online, challenges;
    };
    // Waits for the poll, then compares texts and bubbles together: a bubble must be visible
    // exactly when its number is not empty.
    auto check = [&](const Expect& e) {
        SCOPED_TRACE(e.step);
        // The poll's period, and its answer.
        advance(3500);
        settle();
        EXPECT_EQ(count("txt_hors_ligne"), e.received);
        EXPECT_EQ(panelPart("bulle_receptions")->visible(), !e.received.empty());
        EXPECT_EQ(count("txt_en_ligne"), e.online);
        EXPECT_EQ(panelPart("bulle_connectes")->visible(), !e.online.empty());
        EXPECT_EQ(home()->challengeBadgeText(), e.challenges);
        EXPECT_EQ(home()->challengeBadgeVisible(), !e.challenges.empty());
    };
    // The request comes from the first player made; the other two are friends and online, which
    // makes 2, and one of them has sent the challenge.
    check({"a request, two friends online, one of them challenging", "1", "2", "1"});
    // The challenger leaves: an offline friend's challenge is not pending.
    standin().control("POST", "/_control/friends/online", {{"player", rival}, {"online", false}});
    // The request stays at 1, since going offline concerns the rival alone: one friend is still
    // online and no challenge is left to count.
    check({"the challenger offline", "1", "1", ""});

    ASSERT_TRUE(panelPart("slot_amis")->visible());
    tapPanel("slot_amis");
    ASSERT_TRUE(waitFor([this] { return screenKey() == "invitations"; })) << "a request was received: " << screenKey();
}

} // namespace
} // namespace apptest

namespace apptest {
namespace {

// The screens not open yet stand clear of the player panel, inside the screen, under their name in the player's
// language.
TEST_F(HomeScreen, TheScreensNotOpenYetStandClearOfThePanelUnderTheirOwnName) {
    open();
    // A row holds a name for failure messages, the key of the expected title and the call that
    // opens the screen, so another screen takes one more row.
    struct Case {
        const char* name;
        const char* titleKey;
        std::function<void(app::ScreenMgr&)> load;
    };
    const std::vector<Case> cases = {
        {"Social", "_RECRUTEMENT", [](app::ScreenMgr& s) { s.chargerSocial(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.load(*app->screenMgr());
        advance(600);
        auto screen = app->screenMgr()->getCurrentScreenInstance();
        ASSERT_TRUE(screen && screen->stage()) << screenKey();
        // The text is looked up under the key of the screen now open, so the right title on the
        // wrong screen would not be found.
        const std::string shown = textAt(screenKey());
        EXPECT_EQ(shown, Translator::tr(c.titleKey)) << "the name a player reads";
        // The panel and the stage are known by name, and any other name stands for the screen
        // itself.
        const auto part = [this, screen](const std::string&, const std::string& name) {
            return name == "panel" ? std::static_pointer_cast<platform::DisplayObject>(app->playerInfo())
                   : name == "stage"
                       ? std::static_pointer_cast<platform::DisplayObject>(runtime->stage().shared_from_this())
                       : screen;
        };
        checkLayout(part, {{"", "screen", Relation::Apart, "panel"}});
        // The box of what is really drawn, which must lie within 0 and 768 across; its height is
        // not limited here.
        const platform::Rectangle box = drawnBox(*screen);
        EXPECT_GE(box.x, 0);
        EXPECT_LE(box.x + box.width, 768);
        app->screenMgr()->chargerWelcome();
        advance(600);
    }
}

} // namespace
} // namespace apptest

namespace apptest {
namespace {

// The shared action button changes hands between screens: each takes the listeners of the one before off it, never
// the toolkit's own, which keep the button's life on the stage.
TEST_F(HomeScreen, TheActionButtonChangingHandsKeepsTheToolkitsOwnListeners) {
    open();
    auto button = app->getBtnAction();
    ASSERT_TRUE(button && button->stage());
    auto& registry = framework::ListenerMgr::gI();
    // Proves that the toolkit's listener is there to begin with, or the checks after each change
    // would mean nothing.
    ASSERT_TRUE(registry.hasListener(button, platform::Event::REMOVED_FROM_STAGE));
    int clicks = 0;
    // Registered under a group name, as a screen would do it, so that it stands for the listener
    // of the last screen.
    framework::ListenerMgr::addListener(button, platform::MouseEvent::CLICK,
                                        platform::Listener::function([&clicks](platform::Event&) { ++clicks; }),
                                        "aScreen");
    // The two ways a screen changes the button: giving it a new label and hiding it. Each must
    // remove the click listener and leave the two that follow the stage.
    for (const auto& change : std::vector<std::function<void()>>{[this] { app->activeBtnAction("GO"); },
                                                                 [this] { app->hideBtnAction(true); }}) {
        change();
        EXPECT_FALSE(registry.hasListener(button, platform::MouseEvent::CLICK)) << "the last screen's listener";
        EXPECT_TRUE(registry.hasListener(button, platform::Event::REMOVED_FROM_STAGE)) << "the toolkit's own";
        EXPECT_TRUE(registry.hasListener(button, platform::Event::ADDED_TO_STAGE));
        // The change has just removed the listener, so it is added again for the next way to have
        // something to remove.
        framework::ListenerMgr::addListener(button, platform::MouseEvent::CLICK,
                                            platform::Listener::function([&clicks](platform::Event&) { ++clicks; }),
                                            "aScreen");
    }
    // The listener added in the last pass refers to a local counter, so it is removed before the
    // test returns and the counter is gone.
    framework::ListenerMgr::destroyGroup("aScreen");
    EXPECT_EQ(clicks, 0);
}

} // namespace
} // namespace apptest
