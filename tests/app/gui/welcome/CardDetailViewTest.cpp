#include "app/gui/welcome/CardDetailView.h"
#include "app/WholeAppFixture.h"
#include "app/controls/HolderCards.h"
#include "app/core/AggregatsMgr.h"
#include "app/core/ReferenceManagers.h"
#include "app/core/TxtMgr.h"
#include "app/core/VandroGateway.h"
#include "app/gui/cards/CardBaseMc.h"
#include "app/gui/cards/CardCarouselList.h"
#include "app/gui/cards/CardOwned.h"
#include "app/gui/cards/CardPreview.h"
#include "app/gui/cards/CardStats.h"
#include "app/gui/common/BtnAction.h"
#include "app/gui/player/PlayerInfos.h"
#include "app/gui/player/PlayerInfosPanel.h"
#include "app/gui/welcome/ICardDetailHost.h"
#include "content/GameContent.h"
#include "framework/events/ListenerMgr.h"
#include "ondrel/containers/Layer.h"
#include "ondrel/containers/UIGroup.h"
#include "ondrel/containers/UIScrollGroup.h"
#include "ondrel/controls/UIFTEText.h"
#include "ondrel/controls/UISymbolicText.h"
#include "ondrel/core/managers/LayerManager.h"
#include "platform/display/BitmapData.h"
#include "platform/display/MovieClip.h"
#include "platform/events/MouseEvent.h"
#include "platform/events/TouchEvent.h"
#include "platform/text/TextField.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace {

using json = nlohmann::json;
using framework::Translator;

// The home screen's side of the views, recording what they ask of it.
class FakeHome final : public app::ICardDetailHost {
public:
    // The button is placed in the same 768 by 1024 space that the host reports, at y 914, so that
    // a tap on it lands inside the view's bounds.
    FakeHome() : parent(std::make_shared<ondrel::UIGroup>()), button(std::make_shared<app::BtnAction>("PLAY")) {
        parent->setWidth(768);
        parent->setHeight(1024);
        button->setY(1024 - 110);
        button->setX(94);
    }
    std::shared_ptr<platform::DisplayObjectContainer> viewParent() override { return parent; }
    double viewWidth() const override { return 768; }
    double viewHeight() const override { return 1024; }
    double deckBarY() const override { return 750; }
    double deckBarHeight() const override { return 0.2 * 768; }
    void setHomeContentVisible(bool visible) override { calls.push_back(visible ? "content shown" : "content hidden"); }
    // This call and applyActionButtonRule leave no record, so the exact call list expected in the
    // action-button test holds nothing of them.
    void hideChallengeButton() override {}
    std::shared_ptr<app::BtnAction> actionButton() override { return button; }
    void applyActionButtonRule() override {}
    void setActionButtonFromDeck() override { calls.push_back("deck button"); }
    bool deckFull() const override { return full; }
    // -1 means that no slot is left for the rank and 0 is the first free one, so 0 must not be
    // read as "none".
    int getRangDispo(const std::string& slug) const override { return takenRanks.count(slug) ? -1 : 0; }
    // A card counts as being in the deck through the "active" field of its own record in these
    // tests, not through this answer.
    bool tileInDeck(const Tile&) const override { return false; }
    void addToDeck(const Tile&) override { calls.push_back("add"); }
    // The id is compared with the expected copy, so a removal that named the catalogue id, or
    // another copy, would be logged with that id instead of "remove copy".
    void removeFromDeck(const json& idCollection) override {
        calls.push_back(idCollection == removable ? "remove copy" : "remove " + idCollection.dump());
    }
    void chargerBoutique() override { calls.push_back("shop"); }
    // This is the client's own check. With 1000 here a price of 100 passes, so a purchase that the
    // server must refuse for lack of cash still gets as far as the server.
    bool checkCurrency(const std::string& currency, double amount) override {
        calls.push_back("check " + currency + " " + std::to_string(static_cast<int>(amount)));
        return amount <= cash;
    }
    void setCash(const json& balance) override { calls.push_back("cash " + balance.dump()); }
    const json& cartesAdebloquer() const override { return locked; }

    std::shared_ptr<ondrel::UIGroup> parent;
    std::shared_ptr<app::BtnAction> button;
    bool full = false;
    std::set<std::string> takenRanks;
    json locked = json::object();
    double cash = 1000;
    // The collection id that a removal should name.
    json removable;
    // The calls in the order they came. Tests compare the whole list or its last entry, so a new
    // call recorded by the host can change what they expect.
    std::vector<std::string> calls;
};

// The real app logged in as a player of the stand-in's model against the stand-in, with the game's content in the
// holders. The player owns the three levels of group 1 (cards 1, 2, 3) and card 4; card 7 is a display card.
class CardDetailViewTest : public apptest::WholeApp {
protected:
    // The order matters: the player has to exist before a token can be made, the login must be
    // done before the content is put in place, and the holder must be filled before the views are
    // built on it.
    void SetUp() override {
        WholeApp::SetUp();
        launchLoggedIn();
        const json cards = {{{"card", 1}}, {{"card", 2}}, {{"card", 3}}, {{"card", 4}}};
        player = standin().control("POST", "players", {{"starter", false}, {"cash", 150}, {"cards", cards}})["id"];
        const json made = state();
        // The server numbers its copies itself, so the collection ids are read back from its state
        // and kept by catalogue id.
        for (const json& owned : made["cards"]) {
            copies[owned["card"].get<int>()] = owned["id"].get<int>();
        }
        std::string token = standin().control("POST", "tokens", {{"player", player}})["token"].get<std::string>();
        // The answer is ignored; settle() lets the login finish before the holders are filled.
        app::Globals::gateway->executeWithCallback("LoginGateway_relogFromToken", [](const json&) {}, {token});
        settle();

        content::GameContent content =
            content::GameContent::read(std::filesystem::path(DOZ_TEST_SOURCE_DIR) / "assets" / "content");
        app::TxtMgr::setText(content.textes("us"));
        app::AggregatsMgr::setAggregats(content.aggregats());
        app::AggregatsMgr::setCapas(content.capas());
        app::ServerDefMgr::setDefines(content.defines());
        json cartes = content.cartes();
        // The cards' abilities carry an id only, so the name and description ids are copied in
        // from the ability table. The table's keys are text, hence dump(): id 12 is looked up as
        // "12". A missing ability makes at() throw and the set-up fail.
        for (auto& card : cartes) {
            for (auto& ability : card["capacites"]) {
                const json& capa = content.capas().at(ability["id"].dump());
                ability["script_effet"] = {{"id_nom", capa["id_nom"]}, {"id_description", capa["id_description"]}};
            }
        }
        holder->setGlobal(cartes);
        holder->setGroups(content.groupes());
        // Braces around one number make a JSON array, [7], not the number 7.
        holder->setDisplayCards(json{7});
        json players = json::object();
        // Ownership is written in two places that must agree: the player's entry, whose type_cadre
        // of 0 is the ordinary frame, and the holder's record, which carries the collection id
        // that deck and statistics calls use.
        for (int id : {1, 2, 3, 4}) {
            players[std::to_string(id)] = {{"id_carte", id}, {"xp", 1}, {"type_cadre", 0}};
            auto record = holder->getCardInfos(id);
            (*record)["possede"] = true;
            (*record)["active"] = 0;
            (*record)["idCollection"] = copies[id];
        }
        holder->setPlayerCards(players);
        app::CardOwned::setHolderCards(holder);

        home = std::make_unique<FakeHome>();
        ondrel::LayerManager::addToLayer(home->parent, "content");
        ondrel::LayerManager::addToLayer(home->button, "foreground");
        home->removable = copies[2];
        views = std::make_unique<app::CardDetailView>(*home, holder);
    }
    void TearDown() override {
        // The views were built on *home, so they go first, while the host still exists. The holder
        // set on CardOwned is static and would otherwise stay on into the next test.
        views.reset();
        home.reset();
        app::CardOwned::setHolderCards({});
        apptest::clearReferenceManagers();
        WholeApp::TearDown();
    }
    json state() const { return standin().control("GET", "players/" + std::to_string(player)); }
    // Changes the server's balance only; the host's cash stays as it was, which lets the two sides
    // disagree.
    void setServerCash(int cash) const {
        standin().control("POST", "players/" + std::to_string(player), {{"cash", cash}});
    }
    // Fields in extra are merged last, so they win over the three basic ones when a key is the
    // same.
    void seedKills(int card, int kills, json extra = json::object()) {
        json body = {{"player", player}, {"card", card}, {"nb_kills", kills}};
        body.update(extra);
        standin().control("POST", "cards/stats", body);
    }
    std::shared_ptr<json> card(int id) { return holder->getCardInfos(id); }
    static std::string text(const char* key, const char* fallback) { return Translator::tr(key, fallback); }
    std::string label() const { return home->button->getTxt(); }
    bool buttonShown() const { return home->button->visible(); }
    bool buttonEnabled() const { return home->button->enabled(); }
    // A frame is run before the tap so that changes just made to the button are taken in first.
    void clickButton() {
        runtime->loop().advanceFrames(1);
        tapOn(*home->button);
    }
    // Moves the page and then runs the clock on, so that the checks after it see the carousel at
    // rest. A test that needs the state straight after the change calls setIndex itself.
    void moveTo(int index) {
        views->carousel()->setIndex(index);
        advance(600);
    }
    // The tap a listener of the app waits for (a touch tap on a touch device).
    static void fire(platform::DisplayObject& target) {
        if (framework::ListenerMgr::touchInputOn()) {
            target.dispatchEvent(platform::TouchEvent(platform::TouchEvent::TOUCH_TAP));
        } else {
            target.dispatchEvent(platform::MouseEvent(platform::MouseEvent::CLICK));
        }
    }
    int requests(const std::string& action) const {
        auto all = actions();
        return static_cast<int>(std::count(all.begin(), all.end(), action));
    }
    // Null when the page shown is not the statistics page, so callers can also use it to tell
    // which page they are on.
    app::CardStats* statsPage() const { return dynamic_cast<app::CardStats*>(views->carousel()->getCurrentCard()); }
    // The callback is copied out before the popup closes, so it can be called even if closing
    // drops the descriptor. Choice 1 confirms and 0 declines. A failed ASSERT here leaves this
    // helper only; the calling test goes on.
    void answerConfirm(int choice) {
        const auto& shown = app::PopMessageMgr::gI()->currentDescriptor();
        ASSERT_TRUE(shown);
        ASSERT_EQ(shown->type(), "confirm");
        auto callback = shown->callback();
        app::PopMessageMgr::gI()->closeCurrentPopup();
        callback(choice);
    }
    // The mythic unlock of card 3 (kills enough) asked and confirmed, its answer spoilt by the fault.
    void askUnlockThroughFault(json fault) {
        // 50 kills is exactly the number asked for the mythic version, so the button is enabled.
        // The fault is tied to the unlock action alone, which lets the statistics load as usual.
        // There is no settle() after the confirmation: the caller chooses what happens while the
        // request is still out.
        seedKills(3, 50);
        fault["action"] = "Collection_unlockMythique";
        standin().setFault(fault);
        views->setPreviewCard(card(3));
        moveTo(3);
        settle();
        clickButton();
        answerConfirm(1);
    }
    // The whole screen as the player sees it, written to build/test-output.
    void screenshot(const std::string& name) {
        settle();
        advance(600);
        runtime->loop().advanceFrames(3);
        writeScreenshot(name);
    }

    std::shared_ptr<app::HolderCards> holder = std::make_shared<app::HolderCards>();
    std::unique_ptr<FakeHome> home;
    std::unique_ptr<app::CardDetailView> views;
    std::int64_t player = 0;
    // Catalogue id to the player's collection id.
    std::map<int, int> copies;
};

// Pages 0 to 2 are the card's levels and page 3 the statistics. Card 2 is a second level, so it
// opens at index 1: below it selection is impossible, and above it evolution is offered.
TEST_F(CardDetailViewTest, TheActionButtonFollowsTheLevelShownAndTheDeck) {
    struct Position {
        int index;
        const char* key;
        const char* fallback;
        bool enabled;
        bool shown;
    };
    struct Case {
        const char* name;
        int cardId;
        json fields;
        bool full;
        std::vector<Position> positions;
        // Null when there is no click to make; the view is then closed by a click on the
        // background.
        const char* action; // the click's call at the card's own level, when enabled there
    };
    const Case cases[] = {
        {"an owned level-2 card",
         2,
         json::object(),
         false,
         {{1, "_JOUER_AVEC_CARTE", "Ajouter au deck*", true, true},
          {0, "_SELECTION_IMPOSSIBLE", "Sélection impossible", false, true},
          {2, "_TENTER_EVOLUER", "Tentez de faire évoluer", true, true}},
         "add"},
        {"an exclusive card hides the evolution offer",
         2,
         {{"exclu", 1}},
         false,
         {{2, "_TENTER_EVOLUER", "Tentez de faire évoluer", true, false}},
         nullptr},
        {"a card in the deck",
         2,
         {{"active", 1}},
         false,
         {{1, "_RETIRER_DECK", "Retirer de mon équipe*", true, true}},
         "remove copy"},
        {"a full deck",
         2,
         json::object(),
         true,
         {{1, "_EQUIPE_COMPLETE", "Équipe complète, sélection impossible*", false, true}},
         nullptr},
        {"a button switched off",
         2,
         {{"disableButton", true}},
         false,
         {{1, "", "", false, false}, {0, "", "", false, false}},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = card(c.cardId);
        // The record belongs to the holder and is shared, so a copy is kept and put back at the
        // end of the case. Without it "exclu" or "active" would leak into the cases that follow.
        const json saved = *record;
        record->update(c.fields);
        home->full = c.full;
        home->calls.clear();
        views->setPreviewCard(record);
        ASSERT_TRUE(views->isOpen());
        EXPECT_EQ(views->carousel()->index(), 1);     // its own level
        EXPECT_EQ(views->carousel()->pageCount(), 4); // the player owns the third level
        for (const Position& p : c.positions) {
            SCOPED_TRACE(p.index);
            // The list starts at the page the card opens on, so no move is made there and the
            // button is checked as opening left it.
            if (views->carousel()->index() != p.index) {
                moveTo(p.index);
            }
            EXPECT_EQ(buttonShown(), p.shown);
            if (p.shown) {
                EXPECT_EQ(label(), text(p.key, p.fallback));
                EXPECT_EQ(buttonEnabled(), p.enabled);
            }
        }
        if (c.action) {
            moveTo(1);
            clickButton();
            // The whole list is compared, so the order counts too: opening hides the home content,
            // the click acts on the deck, and closing shows the content again and resets the
            // button.
            EXPECT_EQ(home->calls,
                      (std::vector<std::string>{"content hidden", c.action, "content shown", "deck button"}));
            EXPECT_FALSE(views->isOpen());
        } else {
            views->onFondClick();
        }
        *record = saved;
    }
}

// The rank's message takes the place of the usual label on the level pages and also on the
// statistics page, where the mythic offer would stand.
TEST_F(CardDetailViewTest, WithoutAFreeSlotOfItsRankTheCardCannotBeAddedAtAnyPosition) {
    home->takenRanks = {"rang1"};
    views->setPreviewCard(card(3));
    const std::string expected =
        Translator::tr("_SELECTION_IMPOSSIBLE_GRADE", "Tu ne peux plus ajouter de {0} dans ton équipe", "[rang1]");
    // Starts at card 3's own page, goes down to 0 and back up to 3, so page 1 is reached from both
    // sides and a label left over from the page before would show.
    for (int index : {2, 1, 0, 1, 2, 3}) {
        SCOPED_TRACE(index);
        if (views->carousel()->index() != index) {
            moveTo(index);
        }
        settle();
        EXPECT_EQ(label(), expected);
        EXPECT_FALSE(buttonEnabled());
        EXPECT_TRUE(buttonShown());
    }
}

// Each case opens the same card against a different server answer: full figures, empty ones, or
// none for an unknown copy. An unknown copy leaves the dots turning and the column hidden.
TEST_F(CardDetailViewTest, TheStatisticsPageShowsTheCardsFiguresOnceWithOrWithoutRecords) {
    seedKills(3, 12, {{"max_degats", 31}, {"cumul_degats", 240}, {"ids_max_loose", {9, 14}}});
    // Card 2 gets its own 3 kills so that figures fetched for the wrong card would not match the
    // 12 expected.
    seedKills(2, 3);
    struct Case {
        const char* name;
        int idCollection; // 0: the player's copy
        bool figures;
        int kills;
    };
    const Case cases[] = {
        {"with records", 0, true, 12},
        {"a card with no duel yet", 0, true, 0},
        {"a copy the server does not know", 999, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the second case comes here. It posts the card with no figures, and the page must
        // then show 0 kills rather than the 12 of the case before.
        if (c.kills == 0 && c.figures) {
            standin().control("POST", "cards/stats", {{"player", player}, {"card", 3}});
        }
        (*card(3))["idCollection"] = c.idCollection ? c.idCollection : copies[3];
        // The log is emptied for each case, so the count of one statistics request further down
        // covers this opening alone.
        standin().clearLog();
        views->setPreviewCard(card(3));
        EXPECT_EQ(views->carousel()->pageCount(), 4);
        int changes = 0;
        views->carousel()->addEventListener(platform::Event::CHANGE,
                                            platform::Listener::function([&](platform::Event&) { ++changes; }));
        // Called directly rather than through moveTo, because the dots and the disabled button
        // have to be seen before the answer comes.
        views->carousel()->setIndex(3);
        auto* stats = statsPage();
        ASSERT_TRUE(stats);
        EXPECT_TRUE(stats->waitingDots()->visible());
        EXPECT_EQ(label(), Translator::tr("_UNLOCK_MYTHIQUE", "Version Mythique\n({0} kills + {1} [cash])", 50, 100));
        EXPECT_FALSE(buttonEnabled()); // until the figures come
        settle();
        // One change comes from the move and a second from the figures arriving, so an answer
        // without figures leaves the count at 1.
        EXPECT_EQ(changes, c.figures ? 2 : 1);
        EXPECT_EQ(stats->waitingDots()->visible(), !c.figures);
        EXPECT_EQ(stats->column()->visible(), c.figures);
        // The run's Facebook session shares the figures once they came.
        ASSERT_TRUE(stats->shareButton());
        EXPECT_EQ(stats->shareButton()->visible(), c.figures);
        if (c.figures) {
            EXPECT_EQ(stats->lines()[0]->text(), Translator::tr("_CARD_STATS_NB_KILL", "Nb Kill : {0}", c.kills));
            EXPECT_EQ(stats->winRow()->numChildren(), 1); // the placeholder stays for an empty list
            // The first case was seeded with two ids, 9 and 14, so it has two children; with no
            // records the single child is the placeholder.
            EXPECT_EQ(stats->looseRow()->numChildren(), c.kills ? 2 : 1);
        }
        // Leaving and coming back asks nothing more.
        moveTo(2);
        moveTo(3);
        settle();
        EXPECT_EQ(requests("Collection_getStatistique"), 1);
        // 12 kills are short of 50, and so are 0 or none at all, so the offer stays disabled in
        // all three cases.
        EXPECT_FALSE(buttonEnabled());
        if (c.kills) {
            screenshot("card-stats.png");
        }
        views->onFondClick();
    }
    (*card(3))["idCollection"] = copies[3];
}

// The price of 100 is taken from the player's 150. The 50 left must show on the server and also
// reach the host through setCash.
TEST_F(CardDetailViewTest, AMythicUnlockTheServerGrantsReopensTheDetailInTheMythicFrame) {
    seedKills(3, 50);
    views->setPreviewCard(card(3));
    moveTo(3);
    settle();
    ASSERT_TRUE(statsPage()->canUnlockMythique());
    EXPECT_TRUE(buttonEnabled());
    clickButton();
    EXPECT_EQ(home->calls.back(), "check cash 100");
    answerConfirm(0); // "no" sends nothing
    // Declining must also leave the button usable, since the next click asks the same question
    // again.
    EXPECT_EQ(requests("Collection_unlockMythique"), 0);
    clickButton();
    answerConfirm(1);
    // The button is hidden while the request is out, so a second unlock cannot be asked for before
    // the answer.
    EXPECT_FALSE(buttonShown());
    EXPECT_TRUE(views->unlockPending());
    settle();
    EXPECT_EQ(requests("Collection_unlockMythique"), 1);
    EXPECT_EQ((*holder->getPlayerCardById(3))["type_cadre"], 1);
    ASSERT_TRUE(views->isOpen());
    EXPECT_EQ(views->carousel()->index(), 2); // reopened at the card's level
    EXPECT_EQ(dynamic_cast<app::CardBaseMc*>(views->carousel()->getCurrentCard())->cadreType(), 1);
    EXPECT_EQ(state()["cash"], 50);
    EXPECT_NE(std::find(home->calls.begin(), home->calls.end(), "cash 50"), home->calls.end())
        << "the panel's crystals follow the price taken";
    moveTo(3);
    EXPECT_FALSE(buttonShown()); // mythic already
    moveTo(2);
    EXPECT_EQ(label(), text("_JOUER_AVEC_CARTE", "Ajouter au deck*")); // the add action still works
}

// In the first two cases the client believes the unlock is possible and the server disagrees, so
// the request goes out and is refused. In the third the client itself makes no offer.
TEST_F(CardDetailViewTest, AMythicUnlockTheServerRefusesLeavesTheCardAsItWas) {
    struct Case {
        const char* name;
        int serverKills;
        int serverCash;
        json clientDefines; // merged into the client's defines
        bool enabled;
    };
    const Case cases[] = {
        {"the server counts fewer kills", 49, 150, {{"NB_KILLS_MYTHIQUE", 40}}, true},
        {"the server sees too few crystals", 50, 99, json::object(), true},
        {"no kill define on the client offers nothing", 500, 500, {{"NB_KILLS_MYTHIQUE", nullptr}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The defines are read afresh for each case, so a limit changed by one case does not carry
        // over to the next. A null value replaces the entry; update() does not remove the key.
        json defines =
            content::GameContent::read(std::filesystem::path(DOZ_TEST_SOURCE_DIR) / "assets" / "content").defines();
        defines.update(c.clientDefines);
        app::ServerDefMgr::setDefines(defines);
        seedKills(3, c.serverKills);
        setServerCash(c.serverCash);
        views->setPreviewCard(card(3));
        moveTo(3);
        settle();
        EXPECT_EQ(buttonEnabled(), c.enabled);
        if (c.enabled) {
            clickButton();
            answerConfirm(1);
            settle();
            // The client's record is checked here and the server's own after the block: a refusal
            // must leave the ordinary frame on both sides.
            EXPECT_EQ((*holder->getPlayerCardById(3))["type_cadre"], 0);
            EXPECT_FALSE(buttonShown()); // until the carousel moves
            EXPECT_TRUE(views->isOpen());
            moveTo(2);
            EXPECT_TRUE(buttonShown());
        }
        // Position 2 is card 3, as the cards were given to the player in the order 1, 2, 3, 4.
        EXPECT_EQ(state()["cards"][2]["type_cadre"], 0);
        views->onFondClick();
    }
}

TEST_F(CardDetailViewTest, AnUnlockWithNoAnswerLeavesTheViewUsable) {
    askUnlockThroughFault({{"kind", "status"}, {"status", 500}});
    settle();
    // The clock goes well past the failed answer, so that a popup raised late would still be open
    // at the check below.
    advance(20000);
    settle();
    EXPECT_EQ((*holder->getPlayerCardById(3))["type_cadre"], 0);
    moveTo(2);
    EXPECT_TRUE(buttonShown());
    EXPECT_EQ(label(), text("_JOUER_AVEC_CARTE", "Ajouter au deck*"));
    EXPECT_EQ(app::PopMessageMgr::gI()->currentDescriptor(), nullptr);
    fire(*views->closeButton());
    EXPECT_FALSE(views->isOpen());
    EXPECT_EQ(home->calls.back(), "deck button");
}

// The answer is held back by 300 ms, time enough to close card 3 and open card 2. The grant still
// counts for card 3's record, but it must neither replace the detail now open nor leave the unlock
// marked as pending.
TEST_F(CardDetailViewTest, AGrantThatComesAfterTheViewChangedMarksTheCardWithoutReopening) {
    askUnlockThroughFault({{"kind", "delay"}, {"delayMs", 300}});
    views->onFondClick();
    views->setPreviewCard(card(2));
    settle();
    EXPECT_EQ((*holder->getPlayerCardById(3))["type_cadre"], 1);
    // Both sides are shared pointers, so this asks for the very same record, not just equal
    // contents.
    EXPECT_EQ(views->previewCardData(), card(2)); // the other card's detail stays
    EXPECT_EQ(views->carousel()->index(), 1);
    EXPECT_FALSE(views->unlockPending());
}

TEST_F(CardDetailViewTest, LockedCardsTellHowToObtainThem) {
    // In the shop: a display card the player does not own.
    home->calls.clear();
    views->setPreviewCard(card(7));
    EXPECT_EQ(label(), text("_TENTER_OBTENIR", "TENTEZ D'OBTENIR*"));
    EXPECT_TRUE(buttonEnabled());
    screenshot("card-locked.png");
    clickButton();
    EXPECT_EQ(home->calls.back(), "shop");
    views->onFondClick();

    // By evolving: the level above the one owned.
    views->setPreviewCard(card(4));
    // Card 4 is a first level and opens at index 0, so index 1 is the level above it, which the
    // player does not own.
    moveTo(1);
    EXPECT_EQ(label(), text("_TENTER_EVOLUER", "Tentez de faire évoluer"));
    clickButton();
    EXPECT_EQ(home->calls.back(), "shop");
    views->onFondClick();

    // Unlocked by another card: the detail's box lists the cards still to unlock, the unlock view the unlocker.
    home->locked = {{"8", 4}, {"10", 4}};
    (*card(4))["debloque_cartes"] = {8, 9, 10};
    views->setPreviewCard(card(4));
    ASSERT_TRUE(views->unlockBox());
    EXPECT_EQ(views->unlockCaptionText(), text("_DEBLOQUE", "Débloque") + " : ");
    EXPECT_EQ(views->unlockBox()->numChildren(), 3); // the caption and two portraits (9 is unlocked already)
    // The caption is the title art, with its glowing text, at its own size (smaller in Russian).
    ASSERT_TRUE(views->unlockCaption());
    const auto caption = views->unlockCaption()->getChildByName("txt");
    ASSERT_TRUE(caption);
    EXPECT_FALSE(caption->filters().empty());
    EXPECT_EQ(views->unlockCaptionSize(), 35);
    EXPECT_GT(views->unlockBox()->getChildAt(1)->x(), views->unlockCaption()->x() + caption->width() / 2);
    views->onFondClick();
    // The language belongs to the app, not to the view, so it is kept here and put back. The card
    // is opened again after the change because the caption takes its size when it is built.
    const auto lang = app->lang();
    app->setLang("ru");
    views->setPreviewCard(card(4));
    ASSERT_TRUE(views->unlockBox());
    EXPECT_EQ(views->unlockCaptionSize(), 30);
    app->setLang(lang.value_or("fr"));
    views->onFondClick();
    (*card(4))["debloque_cartes"] = {9};
    views->setPreviewCard(card(4));
    // Card 9 is not among the locked cards, so nothing is left to list and no box is made, not
    // even an empty one with its caption.
    EXPECT_FALSE(views->unlockBox());
    views->onFondClick();

    views->afficheCartesBloquees();
    // The locked cards are the keys of the host's object, which are text and sort as "10", "8".
    // The pages must come in numeric order, as numbers.
    EXPECT_EQ(views->carousel()->ids(), (json{8, 10}));
    EXPECT_FALSE(buttonShown());
    ASSERT_TRUE(views->unlockBox());
    EXPECT_EQ(views->unlockCaptionText(), text("_DEBLOQUEE_PAR", "Débloquée par") + " : ");
    // The caption and a single portrait: the first card shown, 8, is unlocked by card 4.
    ASSERT_EQ(views->unlockBox()->numChildren(), 2);
    auto portrait = views->unlockBox()->getChildAt(1);
    fire(*portrait);
    bool previewOf4 = false;
    for (const auto& layer : ondrel::LayerManager::getLayers()) {
        // The layer's name is part of the loop condition, so layers other than "popup" are passed
        // over without looking at their children.
        for (int i = 0; layer->name() == "popup" && i < layer->numChildren(); ++i) {
            if (auto preview = std::dynamic_pointer_cast<app::CardPreview>(layer->getChildAt(i))) {
                previewOf4 = preview->data == card(4);
                preview->removePreview();
            }
        }
    }
    EXPECT_TRUE(previewOf4);
    moveTo(1);
    EXPECT_FALSE(buttonShown());
    views->onFondClick();
    EXPECT_EQ(home->calls.back(), "deck button");
}

// Russian words are longer: the player panel's menu tab and the ability descriptions of a card's detail take
// their own sizes ("fr" keeps the usual ones).
TEST_F(CardDetailViewTest, RussianTakesItsOwnSizesForThePanelTabAndTheAbilityDescriptions) {
    const auto lang = app->lang();
    // The texts measured may be of either class. Any other object gives 0, which matches none of
    // the expected sizes.
    auto sizeOf = [](const platform::DisplayObject* text) {
        if (const auto* label = dynamic_cast<const ondrel::UIFTEText*>(text)) {
            return static_cast<double>(label->fontSize());
        }
        const auto* field = dynamic_cast<const platform::TextField*>(text);
        return field ? field->defaultTextFormat().size.value_or(0) : 0.0;
    };
    double tabY = 0;
    // French has to come first: its pass stores the tab's usual y, from which the Russian drop is
    // measured.
    for (const std::string language : {"fr", "ru"}) {
        SCOPED_TRACE(language);
        app->setLang(language);
        auto panel = std::make_shared<app::PlayerInfos>(std::make_shared<json>(json{{"pseudo", "Ivan"}}));
        std::shared_ptr<platform::DisplayObject> tab = panel->clip();
        // The same name occurs twice because one "txt_info" holds another, the inner one being the
        // text itself. A missing step turns the chain null, which the ASSERT after the loop
        // reports.
        for (const char* name : {"fond", "txt_info", "txt_info"}) {
            tab = tab && tab->asContainer() ? tab->asContainer()->getChildByName(name) : nullptr;
        }
        ASSERT_TRUE(tab);
        if (language == "fr") {
            tabY = tab->y();
        } else {
            EXPECT_EQ(sizeOf(tab.get()), app::PlayerInfosPanel::kRuTabSize);
            EXPECT_EQ(tab->y(), tabY + app::PlayerInfosPanel::kRuTabDrop);
        }
        panel->release();

        auto shown = std::make_shared<app::CardBaseMc>(card(4), 5);
        runtime->stage().addChild(shown);
        shown->setDetailActive(true);
        auto box = descendant(shown->mcMain(), "box_capa");
        ASSERT_TRUE(box);
        fire(*box);
        auto scroll = std::dynamic_pointer_cast<ondrel::UIScrollGroup>(shown->uiDetail());
        ASSERT_TRUE(scroll);
        // Counted so that a scroll group without descriptions fails the test instead of passing
        // with no size checked.
        int descriptions = 0;
        for (int i = 0; i < scroll->childContainer().numChildren(); ++i) {
            if (auto text = std::dynamic_pointer_cast<ondrel::UISymbolicText>(scroll->childContainer().getChildAt(i))) {
                ++descriptions;
                EXPECT_EQ(text->fontSize(), language == "ru" ? 21u : 24u);
                if (language == "ru") {
                    EXPECT_EQ(text->interline(), 0);
                }
            }
        }
        EXPECT_GT(descriptions, 0);
        runtime->stage().removeChild(shown.get());
    }
    app->setLang(lang.value_or("fr"));
}

// The right has to be refused outright to take the page away: with the entry set to false card 3
// has 3 pages, while true or no entry at all gives 4.
TEST_F(CardDetailViewTest, TheStatisticsPageNeedsTheAccessRight) {
    for (const auto& [access, pages] : std::vector<std::pair<json, int>>{
             {{{"card_stats", false}}, 3}, {{{"card_stats", true}}, 4}, {json::object(), 4}}) {
        SCOPED_TRACE(access.dump());
        app->setAccess(access);
        views->setPreviewCard(card(3));
        EXPECT_EQ(views->carousel()->pageCount(), pages);
        EXPECT_EQ(views->carousel()->index(), 2);
        views->onFondClick();
    }
    // Without the third level there is no statistics page to ask for.
    views->setPreviewCard(card(7));
    // The access last set is the empty object, under which card 3 had its 4 pages, so the missing
    // page here is due to the card and not to the right.
    EXPECT_EQ(views->carousel()->pageCount(), 3);
}

TEST_F(CardDetailViewTest, OnATouchScreenASwipeMovesButNotFromTheActionButtonsStrip) {
    ASSERT_TRUE(framework::ListenerMgr::touchInputOn()); // the phone profile's input
    // Makes the button known to the app, so that the carousel can tell where the button's strip
    // lies.
    app->setBtnAction(home->button);
    auto carousel = std::make_shared<app::CardCarouselList>(holder, &app::CardCarouselList::cardBase, json{1, 2, 3});
    home->parent->addChild(carousel);
    const double bottom = app->boundsScaled()->height;
    const double strip = bottom - home->button->btnHeight();
    // The current page reaches down into the strip.
    carousel->setY(strip - 300);
    carousel->setIndex(0, false);
    runtime->loop().advanceFrames(1);
    auto& stage = runtime->stage();
    // A point 150 to the right of the current page's x, turned into stage coordinates because the
    // pointer works in those.
    const double x = carousel->localToGlobal({carousel->kCurrentX + 150, 0}).x;
    // The first press falls 5 inside the strip and must not start a drag; the second, 20 above it,
    // must.
    for (const auto& [designY, drags] : std::vector<std::pair<double, bool>>{{strip + 5, false}, {strip - 20, true}}) {
        SCOPED_TRACE(designY);
        const double y = app->localToGlobal({0, designY}).y;
        stage.pointerMove(x, y);
        stage.pointerDown(x, y);
        EXPECT_EQ(carousel->dragging(), drags);
        stage.pointerMove(x - 60, y);
        // Checked with the pointer still down: moving 60 to the left is already enough to pass to
        // the next page.
        EXPECT_EQ(carousel->index(), drags ? 1 : 0);
        stage.pointerUp(x - 60, y);
        advance(600);
        // Back to the first page without animation, so that the second press starts from index 0
        // as well.
        carousel->setIndex(0, false);
    }
    home->parent->removeChild(carousel.get());
}

TEST_F(CardDetailViewTest, TheDetailScreenshot) {
    views->setPreviewCard(card(2));
    screenshot("card-detail.png");
    EXPECT_TRUE(views->isOpen());
}

} // namespace
