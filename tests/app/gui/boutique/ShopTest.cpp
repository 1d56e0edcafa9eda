// The shops on the real servers: boosters bought with plix and crystals, their draw kept, sold, fused or rerolled,
// plix exchanged for crystals, the chests after a duel; every balance the panel shows is the stand-in's.

#include "app/WholeAppDuelFixture.h"
#include "app/controls/HolderCards.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/ScreenMgr.h"
#include "app/gui/boutique/Boutique.h"
#include "app/gui/boutique/BoutiqueCristaux.h"
#include "app/gui/boutique/Coffre.h"
#include "app/gui/boutique/RdrBooster.h"
#include "app/gui/cards/CardPreview.h"
#include "app/gui/game/DuelPlay.h"
#include "app/gui/game/GameInterfaceDozuzeZO.h"
#include "app/gui/game/MatchMaking.h"
#include "app/gui/player/PlayerInfos.h"

#include <set>
#include <string>

namespace apptest {
namespace {

using json = nlohmann::json;

class Shop : public WholeAppWithDuels {
protected:
    // A fixed draw for every test (the stand-in starts its draws again at each reset).
    static void SetUpTestSuite() { startServers(0, {"--shop-seed", "3"}); }

    // Ends a purchase that a test left open before the app goes down. finishAchat is static, so an
    // unfinished opening would not go away with the shop's screen.
    void TearDown() override {
        app::RdrBooster::finishAchat();
        WholeAppWithDuels::TearDown();
    }

    // Five chosen cards of the first level, and the balances; on the home screen.
    void openHome(const json& balances) {
        json state = {{"starter", false},
                      {"cards", {{{"card", 25}}, {{"card", 13}}, {{"card", 16}}, {{"card", 1}}, {{"card", 4}}}},
                      {"chosen", {25, 13, 16, 1, 4}}};
        // update overwrites keys of the same name, so a test can replace the cards or the starter
        // flag here as well as add balances.
        state.update(balances);
        playerId_ = loginAs(state);
        ASSERT_TRUE(waitForScreen("welcome"));
        // Lets the home screen settle, but closes no popup; a test that needs a clear screen
        // closes them itself.
        advance(2500);
    }

    json server() const { return standin().control("GET", "/_control/players/" + std::to_string(playerId_)); }
    // The panel's balances are the stand-in's.
    void expectBalancesAsTheServer() {
        advance(1500); // counters roll
        const json player = server();
        EXPECT_EQ(app->playerInfo()->nbCoins(), player["coins"]);
        EXPECT_EQ(app->playerInfo()->nbCash(), player["cash"]);
    }
    // The catalogue ids of the stand-in's collection.
    std::set<std::int64_t> collection() const {
        std::set<std::int64_t> ids;
        // The player is held in a local on purpose of lifetime: looping straight over
        // server()["cards"] would leave the loop with a reference into a temporary already
        // destroyed.
        const json player = server();
        for (const json& card : player["cards"]) {
            ids.insert(card["card"].get<std::int64_t>());
        }
        return ids;
    }

    // Gives null while another screen is shown, so the wait conditions test the pointer before
    // they use it; during a change of screen that is the normal case.
    template <class Screen> std::shared_ptr<Screen> current() const {
        return std::dynamic_pointer_cast<Screen>(app->screenMgr()->getCurrentScreenInstance());
    }

    void openShop() {
        clickDrawn("welcome/btnBoutique");
        ASSERT_TRUE(waitForScreen("boutique"));
        // The screen's arrival is not enough, as its boosters may come later; booster 2's button
        // stands for the filled list.
        ASSERT_TRUE(waitFor([this] { return find("boutique/booster2/btnAcheter") != nullptr; }));
        advance(1000);
    }
    // Buys the booster after its confirmation; gives the result once its view shows.
    json buy(int booster) {
        clickDrawn("boutique/booster" + std::to_string(booster) + "/btnAcheter");
        // A missing popup is turned into an empty type, so the check fails with a readable message
        // and does not dereference null.
        EXPECT_EQ(app::PopMessageMgr::gI()->currentDescriptor() ? app::PopMessageMgr::gI()->currentDescriptor()->type()
                                                                : std::string(),
                  "confirm");
        answerPopup(0);
        EXPECT_TRUE(waitFor([this] { return find("boutique/resultat/btnGarder") != nullptr; }))
            << "the result after the opening animation";
        // The collect button comes in from the side once the card has grown, and ends in the middle.
        advance(1600);
        // The middle of the button is compared with the middle of its parent, with one pixel
        // allowed for rounding.
        if (auto collect = find("boutique/resultat/btnGarder")) {
            EXPECT_NEAR(collect->x() + collect->width() / 2, collect->parent()->width() / 2, 1);
        }
        auto shop = current<app::Boutique>();
        // Gives a null value when the shop is no longer the current screen. contains is false on
        // null, so the callers' first assertion catches it.
        return shop ? shop->currentBoosterOpen() : json();
    }
    // Presses a result button; waits for the list to show again.
    void pressResult(const std::string& button) {
        // Fits only a result that ends on the shop's list. A reroll, a fusion, a result shown at
        // start and a chest's reward end elsewhere, so those tests click and wait for themselves.
        clickDrawn("boutique/resultat/" + button);
        EXPECT_TRUE(waitFor([this] {
            auto shop = current<app::Boutique>();
            // The draw is cleared and the list is shown in separate steps, so both are awaited; a
            // click made between them could miss the list.
            return shop && shop->currentBoosterOpen().is_null() && shop->list() && shop->list()->visible();
        }));
        advance(1000);
    }

    std::int64_t playerId_ = 0;
};

TEST_F(Shop, ABoosterBoughtWithPlixOrCrystalsGivesTheServersCardToTheCollection) {
    ASSERT_NO_FATAL_FAILURE(openHome({{"coins", 40}, {"cash", 150}}));
    ASSERT_NO_FATAL_FAILURE(openShop());
    writeScreenshot("shop-boosters.png");
    // Booster 2 is paid in plix and booster 1 in crystals, so one run covers both balances.
    for (const int booster : {2, 1}) {
        SCOPED_TRACE(booster);
        const json drawn = buy(booster);
        ASSERT_TRUE(drawn.contains("status")) << drawn.dump();
        if (booster == 2) {
            writeScreenshot("shop-result.png");
        }
        // Checked before and after the result is collected, because the price is taken at the
        // opening while a duplicate's crystals come with the collecting.
        expectBalancesAsTheServer();
        const std::int64_t card = drawn["id_carte"].get<std::int64_t>();
        const int status = drawn["status"].get<int>();
        pressResult("btnGarder");
        expectBalancesAsTheServer();
        // Kept, or in the place of the owned card it upgrades; a duplicate stays the one owned copy.
        EXPECT_EQ(collection().count(card), 1u);
        EXPECT_TRUE(app->cardHolder()->getPlayerCardById(card)) << "the app's collection is the server's";
        // An upgrade takes the place of the card named in "owned", so that older card must have
        // left the collection.
        if (status == app::Boutique::BOOSTER_STATUS_UPGRADABLE ||
            status == app::Boutique::BOOSTER_STATUS_XP_UPGRADABLE) {
            EXPECT_EQ(collection().count(drawn["owned"].get<std::int64_t>()), 0u);
        }
    }
    // Only booster 2 took plix: 40 - 10 = 30.
    EXPECT_EQ(server()["coins"], 30);
    EXPECT_EQ(requestsOf("BoutiqueGateway_boosterOuvrir").size(), 2u);
}

TEST_F(Shop, APromotedBoosterShowsItsOldPriceItsDiscountAndIsPaidTheServersNewPrice) {
    ASSERT_NO_FATAL_FAILURE(openHome({{"coins", 40}}));
    const std::int64_t now = standin().control("GET", "/_control/clock")["now"].get<std::int64_t>();
    // Set before the shop is opened, so the list is built with the promotion already running.
    standin().control("POST", "/_control/promotion", {{"debut", now - 60}, {"fin", now + 3600}});
    ASSERT_NO_FATAL_FAILURE(openShop());
    ASSERT_TRUE(find("boutique/booster3/btnAcheter/promo")) << "the content gives booster 3 20 % off";
    EXPECT_EQ(textAt("boutique/booster3/btnAcheter/promo/txt_prix"), "30");
    // 20 % off 30 is 6, which leaves 24.
    EXPECT_EQ(textAt("boutique/booster3/btnAcheter/promo/txt_nb"), "24");
    EXPECT_EQ(textAt("boutique/booster3/btnAcheter/promo/macaron_promo/txt"), "-20%");
    EXPECT_FALSE(find("boutique/booster2/btnAcheter/promo")) << "a booster without a discount keeps its plain button";
    writeScreenshot("shop-promotion.png");

    const json drawn = buy(3);
    ASSERT_TRUE(drawn.contains("status")) << drawn.dump();
    // The server took the reduced price: 40 - 24 = 16. At the full price 10 would be left.
    EXPECT_EQ(server()["coins"], 16);
    pressResult("btnGarder");
    expectBalancesAsTheServer();
}

TEST_F(Shop, ABoosterOpenedAndNotCollectedIsShownAtTheNextStartThenHome) {
    ASSERT_NO_FATAL_FAILURE(openHome({{"coins", 40}}));
    ASSERT_NO_FATAL_FAILURE(openShop());
    const json drawn = buy(2);
    ASSERT_TRUE(drawn.contains("id_carte"));
    // The app starts again with the draw paid but not collected, so what it shows next can only
    // come from the server.
    relaunch();
    ASSERT_TRUE(waitForScreen("boutique"));
    ASSERT_TRUE(waitFor([this] { return find("boutique/resultat/btnGarder") != nullptr; }));
    EXPECT_EQ(current<app::Boutique>()->currentBoosterOpen()["id_carte"], drawn["id_carte"]);
    // The collect button needs this time to slide in before it can be clicked.
    advance(1600);
    clickDrawn("boutique/resultat/btnGarder");
    EXPECT_TRUE(waitForScreen("welcome")) << "a result handed in ends at home";
    EXPECT_EQ(collection().count(drawn["id_carte"].get<std::int64_t>()), 1u);
}

TEST_F(Shop, ADuplicateIsSoldForItsCrystalsOrFusedAndOneRerollIsOffered) {
    // Owning every rare group's second level, a draw of the rare booster is a duplicate or an upgrade.
    json cards = json::array();
    // Cards are numbered three to a group, so the second level of group g is (g - 1) * 3 + 2:
    // group 6 gives 17 and group 22 gives 65.
    for (const int group : {6, 9, 11, 12, 17, 21, 22}) {
        cards.push_back({{"card", (group - 1) * 3 + 2}});
    }
    // 400 plix cover the longest run: twelve boosters at 30 and one reroll at 2 come to 362.
    json state = {{"starter", false}, {"cards", cards}, {"coins", 400}, {"cash", 0}};
    playerId_ = loginAs(state);
    ASSERT_TRUE(waitForScreen("welcome"));
    advance(2500);
    ASSERT_NO_FATAL_FAILURE(openShop());

    bool sold = false;
    bool fused = false;
    bool rerolled = false;
    // What each draw gives is not chosen by the test, so it buys until a sale, a fusion and a
    // reroll have all been seen, or until twelve attempts are spent.
    for (int attempt = 0; attempt < 12 && !(sold && fused && rerolled); ++attempt) {
        json drawn = buy(3);
        // A new draw still has its one reroll; the default of 0 makes a draw without the field
        // fail here.
        ASSERT_EQ(drawn.value("retry", 0), 1);
        if (!rerolled) {
            const std::int64_t coins = server()["coins"].get<std::int64_t>();
            clickDrawn("boutique/resultat/btnRelancer");
            answerPopup(0);
            // The old draw's button may be gone for a while, so the wait asks for a draw and its
            // collect button together.
            ASSERT_TRUE(waitFor([this] {
                auto shop = current<app::Boutique>();
                return shop && shop->currentBoosterOpen().is_object() && find("boutique/resultat/btnGarder");
            }));
            advance(1000);
            // Read again, as the reroll has replaced the draw and the rest of the round must judge
            // the new card.
            drawn = current<app::Boutique>()->currentBoosterOpen();
            EXPECT_EQ(drawn["retry"], 0);
            EXPECT_FALSE(find("boutique/resultat/btnRelancer")) << "one reroll";
            EXPECT_EQ(server()["coins"], coins - 2);
            expectBalancesAsTheServer();
            rerolled = true;
        }
        // A card that is no duplicate can be neither sold nor fused; it is kept and the next
        // booster is bought.
        if (drawn["status"] != app::Boutique::BOOSTER_STATUS_OWNED) {
            pressResult("btnGarder");
            continue;
        }
        const std::int64_t card = drawn["id_carte"].get<std::int64_t>();
        if (!sold) {
            writeScreenshot("shop-duplicate.png");
            const std::int64_t cash = server()["cash"].get<std::int64_t>();
            // On a duplicate the collect button sells the copy, and the draw's "gain" says for how
            // many crystals.
            pressResult("btnGarder");
            EXPECT_EQ(server()["cash"], cash + drawn["gain"].get<std::int64_t>());
            expectBalancesAsTheServer();
            sold = true;
            continue;
        }
        // Reached only by a duplicate that comes after the sale, so the two uses are tried on
        // different draws.
        ASSERT_TRUE(find("boutique/resultat/btnFusion"));
        clickDrawn("boutique/resultat/btnFusion");
        // The fusion is confirmed with the shell's action button, not with a popup, so the test
        // waits for that button to appear.
        ASSERT_TRUE(waitFor([this] { return app->getBtnAction() && app->getBtnAction()->visible(); }));
        advance(600);
        tapOn(*app->getBtnAction());
        EXPECT_TRUE(waitFor([this] { return current<app::Boutique>()->currentBoosterOpen().is_null(); }));
        const json player = server();
        // The server's list is searched for the fused card, which must now hold the one point the
        // copy gave it; the app's own copy is compared just below.
        for (const json& owned : player["cards"]) {
            if (owned["card"] == card) {
                EXPECT_EQ(owned["xp"], 1);
            }
        }
        EXPECT_EQ((*app->cardHolder()->getPlayerCardById(card))["xp"], 1);
        fused = true;
    }
    // Fails if the twelve draws did not bring all three cases. The fixed seed makes the draws
    // repeat from run to run, so a change of seed or content can show up here.
    EXPECT_TRUE(sold && fused && rerolled);
}

TEST_F(Shop, ARefusedOpeningLeavesTheBalancesAndASecondTapSendsNothing) {
    ASSERT_NO_FATAL_FAILURE(openHome({{"coins", 40}, {"cash", 0}}));
    ASSERT_NO_FATAL_FAILURE(openShop());
    // The server's plix are spent elsewhere: the app still shows 40.
    standin().control("POST", "/_control/players/" + std::to_string(playerId_), {{"coins", 5}});
    clickDrawn("boutique/booster2/btnAcheter");
    // Tapped before the first purchase is confirmed, so the single answer that follows can send
    // one opening at most.
    clickDrawn("boutique/booster3/btnAcheter");
    answerPopup(0);
    EXPECT_TRUE(waitFor([this] { return !current<app::Boutique>()->opening(); }));
    EXPECT_EQ(requestsOf("BoutiqueGateway_boosterOuvrir").size(), 1u) << "the guarded second tap sent nothing";
    // The app keeps its 40 although the server now holds 5: a refusal neither takes the price nor
    // brings the new balance.
    EXPECT_EQ(app->playerInfo()->nbCoins(), 40) << "a refusal changes no balance on screen";
    // A short balance on screen sends nothing at all.
    app::PopMessageMgr::gI()->closeCurrentPopup();
    advance(2500);
    // Changes the app's figure only. The shop compares the price with what it shows, so it stops
    // before any request and the count stays at 1.
    app->playerInfo()->setNbCash(10);
    clickDrawn("boutique/booster1/btnAcheter");
    advance(1000);
    EXPECT_EQ(requestsOf("BoutiqueGateway_boosterOuvrir").size(), 1u);
}

TEST_F(Shop, AnOpeningThatGetsNoAnswerGivesTheShopBackAfterTheNoAnswerWait) {
    ASSERT_NO_FATAL_FAILURE(openHome({{"coins", 40}}));
    ASSERT_NO_FATAL_FAILURE(openShop());
    // The request is left hanging, so the app gets neither a draw nor a refusal and has to give up
    // by its own wait.
    standin().setFault(
        {{"path", "/gateway.php"}, {"action", "BoutiqueGateway_boosterOuvrir"}, {"kind", "hang"}, {"maxMs", 300}});
    clickDrawn("boutique/booster2/btnAcheter");
    answerPopup(0);
    advance(5000);
    ASSERT_TRUE(current<app::Boutique>()->opening()) << "the animation waits for the draw";
    clickDrawn("boutique/booster3/btnAcheter");
    EXPECT_EQ(app::PopMessageMgr::gI()->currentDescriptor(), nullptr) << "no second purchase while one is on its way";
    // Lifted before the long wait, so that whatever the shop asks once it gives up is answered.
    standin().clearFaults();
    // The shell's no-answer wait, then the list again (or the booster the server did open).
    EXPECT_TRUE(waitFor(
        [this] {
            // Either ending is accepted, the list or the opened booster, but in both the shop must
            // have stopped opening and requesting.
            auto shop = current<app::Boutique>();
            return shop && !shop->opening() && !shop->requesting() &&
                   ((shop->list() && shop->list()->visible()) || find("boutique/resultat/btnGarder"));
        },
        60000, 500));
    // Compared with the server and not with a fixed number, since the price is taken or not
    // depending on whether the opening went through.
    EXPECT_EQ(app->playerInfo()->nbCoins(), server()["coins"]);
}

TEST_F(Shop, PlixAreExchangedForCrystalsAtTheServersPriceAndARefusalLeavesTheBalances) {
    ASSERT_NO_FATAL_FAILURE(openHome({{"coins", 60}, {"cash", 7}}));
    clickDrawn("clip_cash");
    ASSERT_TRUE(waitForScreen("boutiqueCristaux"));
    ASSERT_TRUE(waitFor([this] { return find("boutiqueCristaux/pack1") != nullptr; }));
    advance(1000);
    writeScreenshot("crystal-shop.png");
    clickDrawn("boutiqueCristaux/pack1");
    answerPopup(0);
    EXPECT_TRUE(waitFor([this] { return current<app::BoutiqueCristaux>()->bought(); }));
    // The pack costs 50 plix and brings 550 crystals: 60 - 50 = 10 and 7 + 550 = 557.
    EXPECT_EQ(server()["coins"], 10);
    EXPECT_EQ(server()["cash"], 557);
    expectBalancesAsTheServer();

    // Spent elsewhere: the server refuses, the screen keeps its balances.
    standin().control("POST", "/_control/players/" + std::to_string(playerId_), {{"coins", 0}});
    clickDrawn("boutiqueCristaux/pack0");
    answerPopup(0);
    advance(1000);
    // The server now has 0 plix, yet the screen keeps the 10 and the 557 it had after the
    // exchange.
    EXPECT_EQ(app->playerInfo()->nbCoins(), 10);
    EXPECT_EQ(app->playerInfo()->nbCash(), 557);
    app::PopMessageMgr::gI()->closeCurrentPopup();
    advance(1000);
    // After an exchange, closing leads home.
    clickDrawn("boutiqueCristaux/btnClose");
    EXPECT_TRUE(waitForScreen("welcome"));
}

TEST_F(Shop, AfterADuelTheFreeChestAndAPaidOneGiveTheServersRewards) {
    ASSERT_NO_FATAL_FAILURE(openHome({{"coins", 30}, {"cash", 0}}));
    // Popups may follow one another, so they are closed one by one; the limit of ten keeps a popup
    // that returns from looping for ever.
    for (int i = 0; i < 10 && app::PopMessageMgr::gI()->currentDescriptor(); ++i) {
        app::PopMessageMgr::gI()->closeCurrentPopup();
        advance(800);
    }
    app::MatchMaking::playPve();
    ASSERT_TRUE(waitFor([this] { return screenKey() == app::ScreenMgr::KEY_GAMEINTERFACE; }));
    auto duel = std::dynamic_pointer_cast<app::GameInterfaceDozuzeZO>(app->screenMgr()->getCurrentScreenInstance());
    ASSERT_TRUE(duel);
    auto result = playToResult(*this, *duel);
    ASSERT_TRUE(result);
    ASSERT_TRUE(waitFor([&] { return result->buttonsShown(); }, 20000));
    advance(1000);
    // The duel's end can bring popups of its own, which would cover the button tapped next.
    for (int i = 0; i < 10 && app::PopMessageMgr::gI()->currentDescriptor(); ++i) {
        app::PopMessageMgr::gI()->closeCurrentPopup();
        advance(800);
    }
    ASSERT_TRUE(result->chestOffered());
    tapOn(*result->mainButton());
    ASSERT_TRUE(waitFor([this] { return current<app::Coffre>() && current<app::Coffre>()->chestCount() == 6; }));
    advance(1000);
    writeScreenshot("chest.png");
    // A first-level card the player does not own is marked new.
    const json contents = current<app::Coffre>()->contents();
    for (std::size_t i = 0; i < contents.size(); ++i) {
        // Stays null for a reward that is not a card and for a card the app does not know, and
        // such chests are skipped.
        const auto card =
            contents[i]["type"] == "card" ? app->cardHolder()->getCardInfos(contents[i]["value"]) : nullptr;
        if (card && (*card).value("exclu", 0) != 1) {
            // Both conditions count: a card of a higher level gets no mark even when the player
            // lacks it, and a first-level card he owns gets none either.
            const bool fresh = (*card)["niveau"] == 1 && !app->cardHolder()->playerHasCard((*card)["id"]);
            EXPECT_EQ(find("coffre/coffre" + std::to_string(i) + "/imgCoffreNew") != nullptr, fresh) << i;
        }
    }
    // A card of the set on show opens full screen when tapped, and its preview closes again.
    for (std::size_t i = 0; i < contents.size(); ++i) {
        if (contents[i]["type"] == "card" && app->cardHolder()->getCardInfos(contents[i]["value"])) {
            clickDrawn("coffre/coffre" + std::to_string(i) + "/carte");
            advance(500);
            auto preview = std::dynamic_pointer_cast<app::CardPreview>(find("cardPreview"));
            ASSERT_TRUE(preview) << "no preview of the chest's card " << i;
            EXPECT_EQ((*preview->data)["id"], contents[i]["value"]);
            preview->removePreview();
            advance(500);
            // One preview is enough; the loop only looks for the first chest that holds a known
            // card.
            break;
        }
    }
    ASSERT_TRUE(app->getBtnAction() && app->getBtnAction()->visible());
    tapOn(*app->getBtnAction()); // shuffle
    // The chests gather and hide behind the shuffle animation, which loops before they come back.
    ASSERT_TRUE(waitFor([this] { return find("coffre/shuffleAnim") != nullptr; }, 5000, 20));
    EXPECT_FALSE(get("coffre/coffre0")->visible());
    ASSERT_TRUE(waitFor([this] { return current<app::Coffre>()->readyToOpen(); }));
    EXPECT_FALSE(find("coffre/shuffleAnim"));
    EXPECT_TRUE(get("coffre/coffre0")->visible());
    // Kept to check later that the shop returns to this same screen and not to a new one, which
    // would have lost its count of opened chests.
    const auto chest = current<app::Coffre>();

    // Takes a reward wherever it is shown: crystals in the popup, a card or booster in the shop that comes back.
    const auto take = [&] {
        advance(1000);
        // A card has already led to the shop at this point, so only crystals and boosters still
        // need the button.
        if (screenKey() != "boutique") {
            // Crystals are collected, a booster is opened, by the action button under the reward.
            ASSERT_TRUE(app->getBtnAction() && app->getBtnAction()->visible());
            tapOn(*app->getBtnAction());
            advance(1500);
        }
        // Asked a second time and not as an else, since opening a booster with the button also
        // leads to the shop.
        if (screenKey() == "boutique") {
            ASSERT_TRUE(waitFor([this] { return find("boutique/resultat/btnGarder") != nullptr; }));
            advance(1000);
            writeScreenshot("chest-reward.png");
            clickDrawn("boutique/resultat/btnGarder");
            ASSERT_TRUE(waitFor([&] { return screenKey() == "coffre" && current<app::Coffre>() == chest; }));
            advance(1500);
        }
    };
    // The free chest opens at the tap, with no confirmation to answer.
    clickDrawn("coffre/coffre3");
    ASSERT_NO_FATAL_FAILURE(take());
    EXPECT_EQ(chest->opened(), 1u);
    expectBalancesAsTheServer();

    clickDrawn("coffre/coffre0");
    // The second chest is a paid one and asks first. It costs 5 plix, which takes the 30 down to
    // 25.
    answerPopup(0);
    ASSERT_NO_FATAL_FAILURE(take());
    EXPECT_EQ(chest->opened(), 2u);
    EXPECT_EQ(server()["coins"], 25);
    expectBalancesAsTheServer();
    EXPECT_EQ(requestsOf("Coffres_ouvrir_coffre").size(), 1u);
}

TEST_F(Shop, WithoutEnergyTheChestOffersTheRefill) {
    ASSERT_NO_FATAL_FAILURE(openHome({{"coins", 30}, {"energy", 0}, {"energy_max", 5}, {"energy_regen", 4102444800}}));
    // Opens the chest screen directly, as a player without energy needs no duel to be offered the
    // refill.
    app->screenMgr()->chargerCoffre();
    ASSERT_TRUE(waitFor([this] { return find("coffre/btnRefill") != nullptr; }));
    advance(1000);
    clickDrawn("coffre/btnRefill");
    answerPopup(0);
    // The chests appear only once the refill has been paid, so their number also shows that it
    // went through.
    EXPECT_TRUE(waitFor([this] { return current<app::Coffre>() && current<app::Coffre>()->chestCount() == 6; }));
    // The refill costs 10 plix: 30 - 10 = 20.
    EXPECT_EQ(server()["coins"], 20);
    expectBalancesAsTheServer();
}

} // namespace
} // namespace apptest
