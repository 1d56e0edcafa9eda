#include "app/Vandro.h"
#include "app/WholeAppFixture.h"
#include "app/bank/APurchaseMgr.h"
#include "app/bank/AmaPurchaseMgr.h"
#include "app/bank/AndPurchaseMgr.h"
#include "app/bank/IOSPurchaseMgr.h"
#include "app/core/ScreenMgr.h"
#include "app/gui/player/PlayerInfos.h"
#include "framework/tools/system/DeviceInfo.h"
#include "framework/tools/system/InternetChecker.h"
#include "platform/device/DeviceProfile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using nlohmann::json;

// `profile` names the device preset; `name` is the store as it appears in the bank's credits, in
// the manager check and in the test's name.
struct Store {
    const char* profile;
    const char* name;
};

// A plix pack bought in the window's payment sheet, on each store's device, against the store and bank stand-ins:
// the shell's direct purchase (a lack of plix with "forceInApp") opens the sheet, Buy pays, the bank credits.
class StorePurchase : public apptest::WholeApp, public testing::WithParamInterface<Store> {
protected:
    void SetUp() override {
        WholeApp::SetUp();
        // The preset replaces the profile left by WholeApp::SetUp, and DeviceInfo is reset so that
        // it does not keep values from that one. This has to be done before the player logs in, as
        // the manager is chosen by device.
        platform::DeviceProfile device = *platform::DeviceProfile::preset(GetParam().profile);
        device.language = "en";
        platform::DeviceProfile::setCurrent(device);
        framework::DeviceInfo::resetForTesting();
        // A test that leaves early on a failed ASSERT never reaches its own switch back on, so the
        // link is restored here.
        standin().setConnectivity(true);
    }
    void buyThroughTheShell() {
        app->handleGatewayCommonErrors(
            {{"error", {{"type", "currency"}, {"currency", "coins"}, {"forceInApp", true}, {"inAppId", "packPlix1"}}}});
    }
    // A missing manager also gives false, because the cast of a null pointer is null. Any name
    // other than "apple" or "google" is checked as Amazon.
    bool managerOfTheStore() const {
        const auto manager = app::APurchaseMgr::gI();
        const std::string name = GetParam().name;
        return name == "apple"    ? std::dynamic_pointer_cast<app::IOSPurchaseMgr>(manager) != nullptr
               : name == "google" ? std::dynamic_pointer_cast<app::AndPurchaseMgr>(manager) != nullptr
                                  : std::dynamic_pointer_cast<app::AmaPurchaseMgr>(manager) != nullptr;
    }
    int coins() const { return app->playerInfo()->nbCoins(); }
    // Started again, the app reports nothing twice: one credit, the pack's plix once.
    void expectCreditedOnceAfterARestart(int before) {
        relaunch();
        ASSERT_TRUE(waitForScreen("welcome"));
        advance(10000);
        settle();
        EXPECT_EQ(credits().size(), 1U);
        EXPECT_EQ(coins(), before + 60);
    }
    json credits() const { return standin().control("GET", "/_control/bank/credits")["credits"]; }
};

TEST_P(StorePurchase, BuyingAPackInThePaymentSheetRaisesTheBalanceOnce) {
    loginFreshPlayer();
    // A failed ASSERT inside loginFreshPlayer returns only from that helper, so the test has to
    // stop itself here.
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(managerOfTheStore());
    const int before = coins();
    buyThroughTheShell();
    ASSERT_TRUE(waitFor([this] { return find("paymentSheet/btnBuy") != nullptr; }));
    shoot(std::string("payment-sheet-") + GetParam().name + ".png");
    click("paymentSheet/btnBuy");
    ASSERT_TRUE(waitFor([&] { return coins() == before + 60; }, 20000)) << coins() - before;
    // The balance is already right; the extra time is there to catch a second credit arriving
    // later.
    advance(10000);
    settle();
    EXPECT_EQ(coins(), before + 60);
    ASSERT_EQ(credits().size(), 1U);
    EXPECT_EQ(credits()[0]["store"], GetParam().name);
    EXPECT_EQ(credits()[0]["player"], playerId());
    EXPECT_FALSE(app->screenMgr()->loadingScreen());

    expectCreditedOnceAfterARestart(before);
}

TEST_P(StorePurchase, ACancelledPaymentEndsTheWaitAndCreditsNothing) {
    loginFreshPlayer();
    ASSERT_FALSE(HasFatalFailure());
    // Both rounds run in the same app, so the second also shows that a cancelled purchase does not
    // block the next one.
    const int before = coins();
    // By its Cancel button, then by the back key, which the sheet takes before the app.
    for (const bool byTheBackKey : {false, true}) {
        SCOPED_TRACE(byTheBackKey ? "back key" : "Cancel");
        buyThroughTheShell();
        ASSERT_TRUE(waitFor([this] { return find("paymentSheet/btnCancel") != nullptr; }));
        // The wait is on while the sheet is open, so its end below is caused by the cancelling.
        EXPECT_TRUE(app->screenMgr()->loadingScreen());
        if (byTheBackKey) {
            pressBack();
        } else {
            click("paymentSheet/btnCancel");
        }
        ASSERT_TRUE(waitFor([this] { return !app->screenMgr()->loadingScreen(); }));
        EXPECT_EQ(find("paymentSheet"), nullptr);
        EXPECT_EQ(popupMessage("confirm"), "") << "the app's quit prompt came up below the sheet";
        EXPECT_EQ(coins(), before);
        EXPECT_TRUE(credits().empty());
    }
}

TEST_P(StorePurchase, OfflineNoSheetOpensAndNothingIsCharged) {
    loginFreshPlayer();
    ASSERT_FALSE(HasFatalFailure());
    const int before = coins();
    standin().setConnectivity(false);
    ASSERT_TRUE(waitFor([] {
        auto* watch = framework::InternetChecker::gI();
        return watch && !watch->internetConnected();
    }));
    standin().setConnectivity(true);
    buyThroughTheShell();
    EXPECT_FALSE(find("paymentSheet"));
    ASSERT_TRUE(waitFor([this] { return !app->screenMgr()->loadingScreen(); }));
    EXPECT_EQ(coins(), before);
    EXPECT_TRUE(credits().empty());
}

TEST_P(StorePurchase, AStoreThatNeverAnswersEndsTheWaitByTheTimerOrTheLinkLoss) {
    loginFreshPlayer();
    ASSERT_FALSE(HasFatalFailure());
    // Applies to the next payment, so it must be set before Buy is clicked.
    standin().control("POST", "/_control/store/next", {{"answer", "silent"}});
    buyThroughTheShell();
    ASSERT_TRUE(waitFor([this] { return find("paymentSheet/btnBuy") != nullptr; }));
    click("paymentSheet/btnBuy");
    // MAXTIME_SEC is in the same unit as advance(). This stops 1000 short of the limit, where the
    // wait must still be on; the 4000 that follow end 3000 past it.
    advance(app::APurchaseMgr::MAXTIME_SEC - 1000);
    settle();
    EXPECT_TRUE(app->screenMgr()->loadingScreen());
    advance(4000);
    settle();
    if (std::string(GetParam().name) == "amazon") {
        // No action timer on Amazon: only a loss of the link ends it.
        EXPECT_TRUE(app->screenMgr()->loadingScreen());
        standin().setConnectivity(false);
    }
    // On Apple and Google the timer has ended the wait by now; on Amazon this waits for the app to
    // notice the lost link.
    ASSERT_TRUE(waitFor([this] { return !app->screenMgr()->loadingScreen(); }, 20000));
    EXPECT_TRUE(credits().empty());
    standin().setConnectivity(true);
}

TEST_P(StorePurchase, APaymentWhoseAnswerWasLostIsCreditedOnceAfterTheNextStart) {
    loginFreshPlayer();
    ASSERT_FALSE(HasFatalFailure());
    const int before = coins();
    // The store takes the payment but its answer never reaches the app, so a sale exists that the
    // bank has not heard of.
    standin().control("POST", "/_control/store/next", {{"answer", "lost"}});
    buyThroughTheShell();
    ASSERT_TRUE(waitFor([this] { return find("paymentSheet/btnBuy") != nullptr; }));
    click("paymentSheet/btnBuy");
    // Nothing comes back: the action timer ends the wait.
    advance(app::APurchaseMgr::MAXTIME_SEC + 3000);
    settle();
    EXPECT_FALSE(app->screenMgr()->loadingScreen());
    EXPECT_TRUE(credits().empty());
    // Started again while the store holds the paid sale: the bank credits it during the start-up.
    relaunch();
    ASSERT_TRUE(waitForScreen("welcome")) << screenKey();
    // Two separate waits, since the bank records the credit before the app's balance has to show
    // it.
    ASSERT_TRUE(waitFor([this] { return credits().size() == 1; }, 20000));
    ASSERT_TRUE(waitFor([&] { return coins() == before + 60; }, 20000)) << coins() - before;
    // Relaunches a second time: the sale was credited on the previous start, and this one must not
    // report it again.
    expectCreditedOnceAfterARestart(before);
}

// The store's name ends each test's name, as in
// EachStore/StorePurchase.OfflineNoSheetOpensAndNothingIsCharged/apple, so names must be unique
// and free of spaces or hyphens.
INSTANTIATE_TEST_SUITE_P(EachStore, StorePurchase,
                         testing::Values(Store{"iphone", "apple"}, Store{"android-phone", "google"},
                                         Store{"amazon-tablet", "amazon"}),
                         [](const testing::TestParamInfo<Store>& store) { return std::string(store.param.name); });

} // namespace
