// The bank's popups on the real stand-in, on an Android phone whose store is the store stand-in: the plix bank
// reached by a lack of plix, its packs bought in the payment sheet; every balance shown is the stand-in's.

#include "app/bank/APurchaseMgr.h"
#include "app/bank/FTapjoy.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/PopupDescriptor.h"
#include "app/core/ScreenMgr.h"
#include "app/gui/boutique/BanquePlix.h"
#include "app/gui/boutique/Promotions.h"
#include "app/gui/boutique/ShopPopupFixture.h"
#include "app/gui/player/PlayerInfos.h"
#include "framework/i18n/Translator.h"
#include "framework/tools/system/DeviceInfo.h"
#include "platform/device/DeviceProfile.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/services/Opener.h"
#include "platform/services/RecordingOpener.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace apptest {
namespace {

using json = nlohmann::json;

// The shop popup fixture with an Android phone as the device. The profile, the offer wall facade
// and the opener are shared by the whole process, so they are set or reset around each test.
class BankPopups : public ShopPopups {
protected:
    void SetUp() override {
        ShopPopups::SetUp();
        platform::DeviceProfile device = *platform::DeviceProfile::preset("android-phone");
        // The profile is made current before DeviceInfo is reset and before a test opens the home
        // screen, so the app starts with the phone's values.
        platform::DeviceProfile::setCurrent(device);
        framework::DeviceInfo::resetForTesting();
        standin().setConnectivity(true);
    }
    void TearDown() override {
        ShopPopups::TearDown();
        // The facade and the opener are reset even for tests that did not touch them, so that a
        // wall or a recorder from one test is not met by the next.
        app::FTapjoy::resetForTesting();
        platform::Opener::provider().reset();
    }
};

TEST_F(BankPopups, WithoutPlixTheEnergyRefillOpensTheBankWhereAPackIsBoughtThenTheRefill) {
    // The numbers chain through the test: 5 plix are too few for the refill, the first pack brings
    // them to 65, so it is worth 60, and the refill then leaves 55, so it costs 10.
    ASSERT_NO_FATAL_FAILURE(openHome({{"coins", 5}, {"energy", 0}, {"energy_max", 5}, {"energy_regen", 4102444800}}));
    clickDrawn("btn_energie_refill");
    ASSERT_TRUE(popupShown("banque"));
    const std::string message = app::PopMessageMgr::gI()->currentDescriptor()->message();
    // Looks for the text inside the message rather than comparing the whole, as the popup may put
    // more around it.
    EXPECT_NE(message.find(framework::Translator::tr("_PAS_ASSEZ_PLIX")), std::string::npos) << message;
    // The message takes the fifth pack's room (no offer wall here).
    for (const int pack : {0, 1, 2, 3}) {
        EXPECT_TRUE(find("banquePlix/pack" + std::to_string(pack))) << pack;
    }
    EXPECT_FALSE(find("banquePlix/pack4"));
    EXPECT_FALSE(find("banquePlix/offerWall"));
    // Opening the bank is also reported to the server as a page view, and it has to be the latest
    // one.
    EXPECT_EQ(requestsOf("Load_log_page").back(), json::array({"banque"}));
    writeScreenshot("bank-popup.png");

    clickDrawn("banquePlix/pack0");
    // The payment sheet comes up only after an exchange with the store, so it is waited for and
    // not expected at once.
    ASSERT_TRUE(waitFor([this] { return find("paymentSheet/btnBuy") != nullptr; }));
    EXPECT_TRUE(app->screenMgr()->loadingScreen()) << "the overlay holds the popup while the store pays";
    // A tap that reaches a pack while the purchase runs buys nothing more.
    auto bank = std::dynamic_pointer_cast<app::BanquePlix>(app::PopMessageMgr::gI()->handlerOf("banque"));
    // The cast gives null if the popup's handler is of another type; both that and the running
    // purchase must hold, or the second buy below would prove nothing.
    ASSERT_TRUE(bank && bank->buying());
    // Counts logged requests whose path starts with "/store/": rfind with position 0 can match at
    // the very beginning only.
    const auto storeRequests = [this] {
        std::size_t count = 0;
        for (const json& entry : standin().log()) {
            count += entry["path"].get<std::string>().rfind("/store/", 0) == 0 ? 1 : 0;
        }
        return count;
    };
    const std::size_t before = storeRequests();
    // Called on the handler directly, since the overlay covers the packs and a click would not
    // reach them.
    bank->buy({{"inAppProductId", "packPlix2"}});
    // Leaves time for a request to be sent, so that an unchanged count means none was made.
    advance(500);
    EXPECT_EQ(storeRequests(), before);
    click("paymentSheet/btnBuy");
    // Waits for both the balance and the end of the overlay, because the next clicks need the
    // screen free.
    ASSERT_TRUE(
        waitFor([this] { return app->playerInfo()->nbCoins() == 65 && !app->screenMgr()->loadingScreen(); }, 20000));
    EXPECT_EQ(shownType(), "banque") << "the popup stays open for another pack";
    expectBalancesAsTheServer();

    // Bought a moment ago: closing leads nowhere else.
    clickDrawn("banquePlix/btnClose");
    EXPECT_TRUE(waitFor([] { return shownType().empty(); }));
    // A popup opened late would show within these two seconds. Without a purchase, leaving the
    // bank leads to the "social" popup.
    advance(2000);
    EXPECT_EQ(shownType(), "");
    clickDrawn("btn_energie_refill");
    ASSERT_TRUE(popupShown("confirm"));
    answerPopup(0);
    // The refill fills energy up to the maximum of 5 set at the start. The server's own state is
    // read here, then compared with what the app shows.
    ASSERT_TRUE(waitFor([this] { return server()["energy"] == 5; }));
    EXPECT_EQ(server()["coins"], 55);
    expectBalancesAsTheServer();
}

TEST_F(BankPopups, ACancelledPaymentReloadsTheBalancesAndTheBackKeyLeadsToTheSharingRewards) {
    ASSERT_NO_FATAL_FAILURE(openHome({{"coins", 3}, {"cash", 9}}));
    app->screenMgr()->chargerBoutiquePlix("");
    ASSERT_TRUE(popupShown("banque"));
    for (const int pack : {0, 1, 2, 3, 4}) {
        EXPECT_TRUE(find("banquePlix/pack" + std::to_string(pack))) << "without a message every pack: " << pack;
    }
    // Credited elsewhere while the popup is open: the reload after the flow shows the server's balance.
    standin().control("POST", "/_control/players/" + std::to_string(playerId_), {{"coins", 33}});
    clickDrawn("banquePlix/pack2");
    ASSERT_TRUE(waitFor([this] { return find("paymentSheet/btnCancel") != nullptr; }));
    click("paymentSheet/btnCancel");
    // Stops half a second short of the reload delay, when the cancelled payment is over but the
    // balances have not been asked for yet. The overlay must still hold there, or a player could
    // tap on old balances.
    advance(app::BanquePlix::kReloadDelayMs - 500);
    EXPECT_TRUE(app->screenMgr()->loadingScreen()) << "the overlay stays until the reload";
    ASSERT_TRUE(waitFor([this] { return !app->screenMgr()->loadingScreen(); }));
    expectBalancesAsTheServer();
    // The store's credit list shows that the cancelled payment gave nothing; the 33 plix came from
    // the control call above.
    EXPECT_TRUE(standin().control("GET", "/_control/bank/credits")["credits"].empty());

    pressBack();
    EXPECT_TRUE(popupShown("social")) << "no purchase was made: the sharing rewards follow";
}

TEST_F(BankPopups, ARunningPromotionCountsDownAndSellsItsPackAtTheServersPlix) {
    ASSERT_NO_FATAL_FAILURE(openHome({{"coins", 2}}));
    const std::int64_t now = standin().control("GET", "/_control/clock")["now"].get<std::int64_t>();
    const std::int64_t fin = now + 2 * 3600 + 3 * 60 + 4;
    standin().control("POST", "/_control/promotion", {{"debut", now - 60}, {"fin", fin}});
    app::PopMessageMgr::gI()->showCustomMessage("promo", "", {}, {}, {{"no_bg", true}, {"alpha", 1}});
    ASSERT_TRUE(popupShown("promo"));
    // Works out the expected text at the moment of the call, so it follows the clock as the test
    // advances it. The end is captured by value and stays fixed.
    const auto countdown = [this, fin] { return app::Promotions::countdownText(fin, clock->unixMillis()); };
    EXPECT_EQ(textAt("promotions/txt_timer"), countdown());
    // Kept before the clock moves; comparing with the new expected text alone would not show that
    // the display had changed.
    const std::string before = textAt("promotions/txt_timer");
    advance(1000);
    EXPECT_NE(textAt("promotions/txt_timer"), before) << "the countdown ticks";
    EXPECT_EQ(textAt("promotions/txt_timer"), countdown());
    EXPECT_EQ(textAt("promotions/pack2/txt_cristaux"), "1200");
    EXPECT_EQ(textAt("promotions/pack2/txt_prix_barre"), "800");
    EXPECT_EQ(textAt("promotions/pack2/txt_meill_vente"), framework::Translator::tr("_PROMO_POPULAR"));
    EXPECT_EQ(textAt("promotions/pack3/txt_meill_vente"), framework::Translator::tr("_PROMO_BEST"));
    // The amount comes from the store, so only its presence is checked.
    EXPECT_FALSE(textAt("promotions/pack2/txt_prix_euros").empty()) << "the store's price";
    writeScreenshot("promotions.png");

    clickDrawn("promotions/pack2");
    ASSERT_TRUE(waitFor([this] { return find("paymentSheet/btnBuy") != nullptr; }));
    click("paymentSheet/btnBuy");
    ASSERT_TRUE(waitFor([] { return shownType().empty(); }, 20000)) << "the end of the purchase closes the popup";
    EXPECT_FALSE(app->screenMgr()->loadingScreen());
    // The pack adds its 1200 to the 2 plix at the start. The server is waited for first and the
    // app second, since the app learns the balance from the server.
    ASSERT_TRUE(waitFor([this] { return server()["coins"] == 1202; }, 20000));
    ASSERT_TRUE(waitFor([this] { return app->playerInfo()->nbCoins() == 1202; }, 20000));
    expectBalancesAsTheServer();
}

TEST_F(BankPopups, AnEndedPromotionSellsNothingAndTheCloseButtonOrTheBackKeyLeaves) {
    ASSERT_NO_FATAL_FAILURE(openHome({{"coins", 2}}));
    // Two rounds on the same home screen, first by the button, then by the back key. Each round
    // must leave no popup, or the next would not start clean.
    for (const bool back : {false, true}) {
        SCOPED_TRACE(back);
        app::PopMessageMgr::gI()->showCustomMessage("promo", "", {}, {}, {{"no_bg", true}, {"alpha", 1}});
        ASSERT_TRUE(popupShown("promo"));
        // No promotion was started in this test, so the popup shows its ended text and hides the
        // pack.
        EXPECT_EQ(textAt("promotions/txt_timer"), framework::Translator::tr("_PROMO_FINI"));
        EXPECT_FALSE(get("promotions/pack1")->visible());
        if (back) {
            pressBack();
        } else {
            clickDrawn("promotions/btnClose");
        }
        EXPECT_TRUE(waitFor([] { return shownType().empty(); }));
        advance(1000);
    }
}

TEST_F(BankPopups, APromotionThatNeverAnswersStaysClosable) {
    ASSERT_NO_FATAL_FAILURE(openHome({{"coins", 2}}));
    // Only the promotions request is held up, so the home screen and the popup itself still work
    // while the answer is missing.
    standin().setFault({{"path", "/gateway.php"}, {"action", "Load_get_promos"}, {"kind", "hang"}, {"maxMs", 300}});
    app::PopMessageMgr::gI()->showCustomMessage("promo", "", {}, {}, {{"no_bg", true}, {"alpha", 1}});
    ASSERT_TRUE(popupShown("promo"));
    clickDrawn("promotions/btnClose");
    EXPECT_TRUE(waitFor([] { return shownType().empty(); }));
    standin().clearFaults();
}

TEST(PromotionCountdown, HoursMinutesAndSecondsLeft) {
    // The current time is in milliseconds and the end in seconds: 1'000'000'000'000 ms is the same
    // moment as 1'000'000'000 s. With 59 s to go and 1 ms gone, 58.999 s are left, cut down to 58.
    // An end 5 s ago is held at zero rather than going negative.
    const double now = 1'000'000'000'000.0;
    const std::int64_t at = 1'000'000'000;
    EXPECT_EQ(app::Promotions::countdownText(at + 2 * 3600 + 3 * 60 + 4, now), "02:03:04");
    EXPECT_EQ(app::Promotions::countdownText(at + 100 * 3600, now), "100:00:00") << "hours are not bounded";
    EXPECT_EQ(app::Promotions::countdownText(at + 59, now + 1), "00:00:58") << "the current second counts as begun";
    EXPECT_EQ(app::Promotions::countdownText(at - 5, now), "00:00:00") << "a passed end";
}

// The wall where enabled: its page opens outside, the advertisers' reports credit the stand-in, and the app shows
// the stand-in's balance once the player is back.
TEST_F(BankPopups, PlixEarnedOnTheOfferWallAreTheServersAndTheWallIsOpenedByOneFacade) {
    // Installed before the home screen opens, so that each page the app would open outside is
    // recorded instead.
    auto opener = std::make_shared<platform::RecordingOpener>();
    platform::Opener::provider().install(opener);
    // The switch is set before the home screen opens, so that the app finds it among the data it
    // loads.
    standin().setData("defines", {{"ACTIVATE_TAPJOY_ANDROID", true}});
    ASSERT_NO_FATAL_FAILURE(openHome({{"coins", 5}, {"cash", 0}}));
    app->screenMgr()->chargerBoutiquePlix("");
    ASSERT_TRUE(popupShown("banque"));
    ASSERT_TRUE(find("banquePlix/offerWall"));
    EXPECT_EQ(textAt("banquePlix/offerWall/txt_nb"), framework::Translator::tr("_PLIX_FREE", "Gratuits"));
    EXPECT_EQ(textAt("banquePlix/offerWall/txt_prix"), "");
    // Counted before the click, so that the check below sees reloads caused by the wall and not
    // those of the start.
    const std::size_t checks = requestsOf("Player_cashCheck").size();
    clickDrawn("banquePlix/offerWall");
    advance(500);
    auto wall = app::FTapjoy::gI();
    ASSERT_TRUE(wall);
    EXPECT_TRUE(wall->connected() && wall->isAndroid());
    ASSERT_EQ(opener->opened().size(), 1u);
    // The same id is expected in the page's address and sent in the advertiser's report, which is
    // how the credit finds this player.
    const std::string user = app::FTapjoy::userId(playerId_, "1", *app->lang());
    EXPECT_NE(opener->opened()[0].find("/offerwall/wall?user=" + user), std::string::npos) << opener->opened()[0];
    EXPECT_GT(requestsOf("Player_cashCheck").size(), checks) << "the closed wall reloads the balances";

    // An advertiser reports an offer done, twice: the stand-in credits it once.
    httplib::Client service(standin().host(), standin().port());
    for (int i = 0; i < 2; ++i) {
        const auto done = service.Post("/_control/offerwall/complete",
                                       json{{"user", user}, {"offer", "install"}}.dump(), "application/json");
        ASSERT_TRUE(done && done->status == 200);
    }
    // One offer adds 40 to the 5 at the start; if the repeated report counted, the balance would
    // be 85.
    EXPECT_EQ(server()["coins"], 45);
    // Back in the app: the points earned meanwhile, then the stand-in's balance.
    platform::Event activate(platform::Event::ACTIVATE);
    // Coming back to the app is played by sending the activation event to the stage.
    app->stage()->dispatchEvent(activate);
    ASSERT_TRUE(waitFor([this] { return app->playerInfo()->nbCoins() == 45; }));
    expectBalancesAsTheServer();
    // The first activation also brought the stand-in's banner, the large one on this phone's screen.
    ASSERT_TRUE(waitFor([&wall] { return wall->numChildren() == 1; }));
    EXPECT_EQ(wall->displayAd()->bitmapData()->width(), 640);
    // Centred on a stage 1080 wide: (1080 - 640) / 2 puts the banner at 220.
    EXPECT_DOUBLE_EQ(wall->displayAd()->x(), (1080 - 640) / 2.0);

    // The service has a full-screen ad for the player: told at the next activation, its page opens outside and
    // its closing reloads the balances.
    standin().control("POST", "offerwall/fullscreen", {{"user", user}, {"kind", "ad"}});
    // Taken just before the activation, because both the earlier wall and the first return have
    // already caused reloads.
    const std::size_t reloads = requestsOf("Player_cashCheck").size();
    app->stage()->dispatchEvent(activate);
    ASSERT_TRUE(waitFor([&opener] { return opener->opened().size() == 2; }));
    EXPECT_NE(opener->opened()[1].find("/offerwall/fullscreen?user=" + user), std::string::npos);
    EXPECT_EQ(wall->numChildren(), 0) << "the banner is taken out on Android";
    EXPECT_TRUE(waitFor([&] { return requestsOf("Player_cashCheck").size() > reloads; }));

    // A second opening reuses the facade.
    clickDrawn("banquePlix/offerWall");
    advance(500);
    EXPECT_EQ(app::FTapjoy::gI(), wall);
    // Three pages in order: the wall, the full-screen ad, then the wall again.
    EXPECT_EQ(opener->opened().size(), 3u);
    clickDrawn("banquePlix/btnClose");
    // Plix earned on the wall are not a purchase, so closing the bank still leads to the sharing
    // rewards.
    EXPECT_TRUE(waitFor([] { return shownType() == "social"; }));
}

TEST(BanquePlixRows, AMessageTakesTheRoomOfOnePackAndTheOfferWallComesLast) {
    json packs = json::array();
    for (int i = 0; i < 5; ++i) {
        packs.push_back({{"nb_plix", 10 * (i + 1)}, {"inAppProductId", "packPlix" + std::to_string(i + 1)}});
    }
    // Names each row by its "index" as JSON text where it has one, and otherwise by its product
    // id, so that a whole list can be compared in one line.
    const auto indexes = [](const std::vector<json>& rows) {
        std::vector<std::string> out;
        for (const json& row : rows) {
            out.push_back(row.contains("index") ? row["index"].dump() : row["inAppProductId"].get<std::string>());
        }
        return out;
    };
    using V = std::vector<std::string>;
    // A message alone drops the last pack and leaves four rows. With the wall as well, the pack at
    // index 1 is the one left out, and the wall's row brings the list back to five.
    EXPECT_EQ(indexes(app::BanquePlix::packRows(packs, false, false)), (V{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(indexes(app::BanquePlix::packRows(packs, true, false)), (V{"0", "1", "2", "3"}));
    EXPECT_EQ(indexes(app::BanquePlix::packRows(packs, true, true)), (V{"0", "2", "3", "4", "tapjoy"}));
    // The wall's row has the same fields as a pack but holds a text in place of the amount and -1
    // as its price tier, so code reading these rows can't take "nb_plix" to be a number.
    const json free = app::BanquePlix::packRows(packs, false, true).back();
    EXPECT_EQ(free["nb_plix"], framework::Translator::tr("_PLIX_FREE", "Gratuits"));
    EXPECT_EQ(free["priceTier"], -1);
}

} // namespace
} // namespace apptest
