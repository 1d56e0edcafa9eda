#include "platform/core/Settings.h"
#include "platform/display/Stage.h"
#include "platform/net/HttpClient.h"
#include "platform/store/PaymentSheet.h"
#include "platform/store/StandinAmazonStore.h"
#include "platform/store/StandinAppStore.h"
#include "platform/store/StandinGooglePlay.h"
#include "platform/text/TextField.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"
#include "support/StandinProcess.h"

#include "StoreEars.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace platform;
using storetest::AmazonEars;
using storetest::AppStoreEars;
using storetest::GoogleEars;

// The three store layers against a real store stand-in, with a stage for the payment sheet.
class StandinStoresTest : public testing::Test {
protected:
    void SetUp() override {
        standin.start();
        loop.makeCurrent();
        Settings::instance().set("store.address", standin.baseUrl());
        Settings::instance().set("store.account", "tester");
    }
    void TearDown() override {
        Settings::instance().erase("store.address");
        Settings::instance().erase("store.account");
    }

    // Every request answered and the reports that follow them told.
    void settle() {
        ASSERT_TRUE(loop.runUntil([] { return HttpClient::instance().activeTransfers() == 0; }));
        loop.advance(1);
    }
    std::shared_ptr<PaymentSheet> sheet() {
        settle();
        return PaymentSheet::current();
    }
    std::string sheetText(const std::string& name) {
        auto panel =
            std::dynamic_pointer_cast<DisplayObjectContainer>(PaymentSheet::current()->getChildByName("panel"));
        auto field = std::dynamic_pointer_cast<TextField>(panel->getChildByName(name));
        return field ? field->text() : "";
    }
    // A click where the sheet's button is drawn, as the window would give it.
    void press(const std::string& button) {
        auto panel =
            std::dynamic_pointer_cast<DisplayObjectContainer>(PaymentSheet::current()->getChildByName("panel"));
        const Rectangle r = panel->getChildByName(button)->getBounds(&stage);
        stage.pointerDown(r.x + r.width / 2, r.y + r.height / 2);
        stage.pointerUp(r.x + r.width / 2, r.y + r.height / 2);
    }

    testsupport::StandinProcess standin;
    Loop loop{std::make_shared<FakeClock>()};
    Stage stage{768, 1024};
};

TEST_F(StandinStoresTest, AnAppStorePaymentGoesThroughTheSheetAndStaysQueuedUntilFinished) {
    auto store = std::make_shared<StandinAppStore>();
    AppStoreEars ears;
    store->setListener(&ears);
    store->requestProducts({"packPlix1", "nothing"});
    store->addPayment("packPlix1");
    ASSERT_TRUE(sheet());
    EXPECT_EQ(sheetText("product"), "60 plix");
    EXPECT_EQ(sheetText("price"), "$0.99");
    ASSERT_EQ(ears.products.size(), 1U);
    EXPECT_EQ(ears.products[0].priceLocale, "en_US@currency=USD");
    ASSERT_EQ(ears.updates.size(), 1U);
    EXPECT_EQ(ears.updates[0].state, AppStoreTransaction::Purchasing);
    press("btnBuy");
    settle();
    EXPECT_FALSE(PaymentSheet::current());
    ASSERT_EQ(ears.updates.size(), 2U);
    const AppStoreTransaction bought = ears.updates[1];
    EXPECT_EQ(bought.state, AppStoreTransaction::Purchased);
    EXPECT_FALSE(bought.receipt.empty());

    // The app starts again without having finished it.
    store->setListener(nullptr);
    store = std::make_shared<StandinAppStore>();
    AppStoreEars again;
    store->setListener(&again);
    settle();
    ASSERT_EQ(again.updates.size(), 1U);
    EXPECT_EQ(again.updates[0].transactionId, bought.transactionId);
    store->finishTransaction(bought.transactionId);
    settle();
    EXPECT_EQ(again.removed, std::vector<std::string>{bought.transactionId});

    AppStoreEars third;
    auto later = std::make_shared<StandinAppStore>();
    later->setListener(&third);
    settle();
    EXPECT_TRUE(third.updates.empty());
}

TEST_F(StandinStoresTest, AnAppStorePaymentEndsAsTheSheetAndTheStoreSay) {
    struct Case {
        const char* name;
        const char* answer; // the store's, after Buy; null: the sheet is cancelled
        int lastState;
        std::string error;
        std::size_t sales;
    };
    const std::vector<Case> cases = {
        {"cancelled on the sheet", nullptr, AppStoreTransaction::Failed, "cancelled", 0},
        {"refused", "fail", AppStoreTransaction::Failed, "payment declined", 0},
        {"cancelled at the store", "cancel", AppStoreTransaction::Failed, "cancelled", 0},
        {"store silent", "silent", AppStoreTransaction::Purchasing, "", 0},
        {"answer lost", "lost", AppStoreTransaction::Purchasing, "", 1},
    };
    std::size_t sales = 0;
    for (const auto& c : cases) {
        auto store = std::make_shared<StandinAppStore>();
        AppStoreEars ears;
        store->setListener(&ears);
        if (c.answer != nullptr) {
            standin.control("POST", "store/next", {{"answer", c.answer}});
        }
        store->addPayment("packPlix1");
        ASSERT_TRUE(sheet()) << c.name;
        press(c.answer != nullptr ? "btnBuy" : "btnCancel");
        settle();
        ASSERT_FALSE(ears.updates.empty()) << c.name;
        EXPECT_EQ(ears.updates.back().state, c.lastState) << c.name;
        EXPECT_EQ(ears.updates.back().error, c.error) << c.name;
        sales += c.sales;
        EXPECT_EQ(standin.control("GET", "store/sales")["sales"].size(), sales) << c.name;
        store->setListener(nullptr);
    }
    // The lost one's sale comes with the next listener.
    auto store = std::make_shared<StandinAppStore>();
    AppStoreEars ears;
    store->setListener(&ears);
    settle();
    ASSERT_EQ(ears.updates.size(), 1U);
    EXPECT_EQ(ears.updates[0].state, AppStoreTransaction::Purchased);
    // An unknown product fails without a sheet.
    store->addPayment("nothing");
    settle();
    EXPECT_FALSE(PaymentSheet::current());
    ASSERT_EQ(ears.updates.size(), 3U);
    EXPECT_EQ(ears.updates.back().error, "unknown product");
}

TEST_F(StandinStoresTest, AGooglePurchaseStaysOwnedUntilConsumed) {
    auto billing = std::make_shared<StandinGooglePlay>();
    GoogleEars ears;
    billing->setListener(&ears);
    billing->connect("");
    settle();
    billing->connect("another-apps-key");
    settle();
    billing->connect("dozuzezo-standin-licence");
    settle();
    billing->restore(std::vector<std::string>{"packplix1", "packplix2"});
    settle();
    EXPECT_EQ(billing->skuDetails("packplix2"), "$3.99");
    billing->purchase("packplix1", "inapp");
    ASSERT_TRUE(sheet());
    EXPECT_EQ(sheetText("price"), "$0.99");
    press("btnBuy");
    settle();
    auto details = billing->purchaseDetails("packplix1");
    ASSERT_TRUE(details);
    EXPECT_NE(details->data.find(details->orderId), std::string::npos);

    billing->purchase("packplix1", "inapp");
    settle();
    EXPECT_FALSE(PaymentSheet::current());
    billing->consume("packplix1");
    settle();
    billing->purchase("packplix1", "inapp");
    ASSERT_TRUE(sheet());
    press("btnCancel");
    settle();
    billing->purchase("nothing", "inapp");
    settle();
    EXPECT_EQ(ears.heard, (std::vector<std::string>{
                              "connectionError billing unavailable", "connectionError billing unavailable", "connected",
                              "restored", "bought packplix1", "owned packplix1", "consumed packplix1",
                              "purchaseError packplix1 user cancelled", "purchaseError nothing item unavailable"}));
}

TEST_F(StandinStoresTest, AnAmazonPurchaseGivesTheStoresSignedReceipt) {
    standin.control("POST", "store/products",
                    {{"id", "vip"},
                     {"kind", "entitled"},
                     {"prices", {{"US", {{"price", 4.99}, {"locale", "en_US@currency=USD"}, {"text", "$4.99"}}}}}});
    auto amazon = std::make_shared<StandinAmazonStore>();
    AmazonEars ears;
    amazon->setListener(&ears);
    amazon->create();
    settle();
    EXPECT_EQ(amazon->currentUserId(), "amzn1.account.tester");
    amazon->loadItemData({"packPlix1", "nothing"});
    settle();
    amazon->purchaseItem("packPlix1");
    ASSERT_TRUE(sheet());
    press("btnBuy");
    settle();
    ASSERT_EQ(ears.receipts.size(), 1U);
    EXPECT_EQ(ears.receipts[0].type, "CONSUMABLE");
    EXPECT_NE(ears.receipts[0].purchaseToken.find('.'), std::string::npos);
    amazon->purchaseItem("vip");
    ASSERT_TRUE(sheet());
    press("btnBuy");
    settle();
    amazon->purchaseItem("vip");
    settle();
    amazon->purchaseItem("nothing");
    settle();
    amazon->restoreTransactions();
    settle();
    // The pack waits for its fulfilment, the entitlement stays.
    EXPECT_EQ(ears.heard, (std::vector<std::string>{"live", "item packPlix1 $0.99", "bought packPlix1", "bought vip",
                                                    "entitled vip", "invalid nothing", "updated 2"}));
    const std::string pack = ears.receipts[0].purchaseToken;
    amazon->notifyFulfillment(pack);
    settle();
    ears.heard.clear();
    amazon->restoreTransactions();
    settle();
    EXPECT_EQ(ears.heard, (std::vector<std::string>{"updated 1"}));
}

// The receipts of a restore are reported to the bank with the user's id: a restore asked at the start, before the
// store said who the user is, waits for that answer (else the bank refused them for a user id of none).
TEST_F(StandinStoresTest, AnAmazonRestoreAskedBeforeTheUserIsKnownWaitsForIt) {
    struct Ears : AmazonEars {
        StandinAmazonStore* store = nullptr;
        std::string userAtUpdate;
        void purchasesUpdated(const std::vector<AmazonReceipt>& rs) override {
            userAtUpdate = store->currentUserId();
            AmazonEars::purchasesUpdated(rs);
        }
    };
    standin.setFault({{"path", "/store/amazon/user"}, {"kind", "delay"}, {"delayMs", 300}, {"times", 1}});
    auto amazon = std::make_shared<StandinAmazonStore>();
    Ears ears;
    ears.store = amazon.get();
    amazon->setListener(&ears);
    amazon->create();
    amazon->restoreTransactions();
    settle();
    settle();
    EXPECT_EQ(ears.heard, (std::vector<std::string>{"live", "updated 0"}));
    EXPECT_EQ(ears.userAtUpdate, "amzn1.account.tester");
}

TEST_F(StandinStoresTest, TheSheetTakesEveryClickWhileItIsUp) {
    bool below = false;
    auto app = std::make_shared<Sprite>();
    app->graphics().beginFill(0xFF0000);
    app->graphics().drawRect(0, 0, 768, 1024);
    app->graphics().endFill();
    app->addEventListener("click", [&](Event&) { below = true; });
    stage.addChild(app);
    std::vector<bool> choices;
    ASSERT_TRUE(PaymentSheet::show({"App Store", "packPlix1", "$0.99"}, [&](bool buy) { choices.push_back(buy); }));
    stage.pointerDown(10, 10);
    stage.pointerUp(10, 10);
    EXPECT_FALSE(below);
    // A second payment's sheet replaces the first, which counts as cancelled.
    ASSERT_TRUE(PaymentSheet::show({"App Store", "packPlix2", "$3.99"}, [&](bool buy) { choices.push_back(buy); }));
    press("btnBuy");
    EXPECT_EQ(choices, (std::vector<bool>{false, true}));
    EXPECT_FALSE(PaymentSheet::current());
    stage.pointerDown(10, 10);
    stage.pointerUp(10, 10);
    EXPECT_TRUE(below);
}

} // namespace
