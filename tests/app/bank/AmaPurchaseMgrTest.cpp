/*
 * Runs the Amazon purchase manager against an in-memory store and watches two outputs: the events
 * collected in trace and the bank reports collected in sent. A test buys with buyProduct, calls
 * settle so the store's answer arrives, then plays the bank with answer or fail on an index of
 * sent. The player id given to start picks the path: with 1234 a purchase waits for the bank, with
 * -1 it is registered without it. The store belongs to the fixture and outlives a manager, so a
 * restart shows what a new manager finds again.
 */
#include "app/bank/AmaPurchaseMgr.h"

#include "app/bank/BankNotification.h"
#include "app/bank/PurchaseFixture.h"
#include "platform/store/InMemoryAmazonStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using app::APurchaseMgr;
using banktest::pack;

class AmazonPurchases : public banktest::PurchaseFixture {
protected:
    void SetUp() override {
        PurchaseFixture::SetUp();
        // The third argument makes p1 an entitlement, owned for good once bought; packPlix1 leaves
        // it out and has to be fulfilled after the purchase.
        store->addProduct("p1", "$0.99", true);
        store->addProduct("packPlix1", "$0.99");
    }
    // The list holds "unsold", which SetUp does not add to the store, so one product has no store
    // price. The trace is cleared last: expectations see what happens after the start, while
    // reports resent during the start can still be read in sent.
    std::shared_ptr<banktest::Recording<app::AmaPurchaseMgr>> start(std::int64_t jid = 1234) {
        auto manager = startManager<app::AmaPurchaseMgr>(
            APurchaseMgr::ProductList{pack("packPlix1", 1, 60), pack("p1", 1, 10), pack("unsold", 1, 1)}, 7, jid,
            nullptr);
        trace.clear();
        return manager;
    }
    std::shared_ptr<platform::InMemoryAmazonStore> store = std::make_shared<platform::InMemoryAmazonStore>();
    // Declared after store because members are initialised in order and this one takes the store;
    // on destruction the scope ends first, while the store still exists.
    platform::ServiceProvider<platform::AmazonPurchasing>::Scope installed{platform::AmazonPurchasing::provider(),
                                                                           store};
};

TEST_F(AmazonPurchases, TheActionEndsAtOnceAndAgainWhenTheBankAccepts) {
    auto manager = start();
    manager->buyProduct("p1");
    settle();
    // This first end comes with the store's receipt. PURCHASED is missing because the bank has not
    // answered yet.
    EXPECT_EQ(trace, std::vector<std::string>{APurchaseMgr::ACTION_ENDED});
    ASSERT_EQ(manager->sent.size(), 1U);
    const auto& report = manager->sent[0];
    EXPECT_EQ(report.address, app::BankNotification::url(app::BankNotification::AMAZON_PATH));
    const std::string token = store->entitlements().at(0).purchaseToken;
    // The receipt is compared as one whole text, so a renamed or reordered part fails here. The
    // token is read from the store, which made it.
    EXPECT_EQ(report.fields.get("receipt"), "AmazonPurchaseReceipt(sku=p1,type=ENTITLED,purchaseToken=" + token +
                                                ",subscriptionStartDate=0,subscriptionEndDate=0)");
    EXPECT_EQ(report.fields.get("amazonid"), "amzn1.account.standin");
    EXPECT_EQ(report.fields.get("device"), "ANDROID_DEVICE");
    manager->answer(0, R"({"result": true})");
    EXPECT_EQ(trace, (std::vector<std::string>{APurchaseMgr::ACTION_ENDED, "PurchaseEvent_PURCHASED p1",
                                               APurchaseMgr::ACTION_ENDED}));
}

TEST_F(AmazonPurchases, AnUnansweredReceiptIsKeptAndSentAgainAtStart) {
    auto manager = start();
    manager->buyProduct("packPlix1");
    settle();
    manager->fail(0);
    restart(manager, [this] { return start(); });
    // The receipt could come back twice, from the kept report and from the pack still unfulfilled
    // in the store; one entry shows that both lead to a single send.
    ASSERT_EQ(manager->sent.size(), 1U);
    manager->answer(0, R"({"result": true})");
    EXPECT_EQ(trace, (std::vector<std::string>{"PurchaseEvent_PURCHASED packPlix1", APurchaseMgr::ACTION_ENDED}));
}

// A pack is fulfilled at the store only once the bank took it; until then each start finds it there and reports it.
TEST_F(AmazonPurchases, APackIsFulfilledOnlyOnceTheBankTookItAndComesBackAtEachStartUntilThen) {
    auto manager = start();
    manager->buyProduct("packPlix1");
    settle();
    ASSERT_EQ(store->unfulfilled().size(), 1U);
    // A refusal is an answer, so it closes the kept report, unlike fail(0) in the test above. What
    // brings the receipt back after the restart is the pack left in the store.
    manager->answer(0, R"({"result": false, "code": -3, "error": "receipt refused"})");
    EXPECT_EQ(store->unfulfilled().size(), 1U) << "a refusal fulfils nothing";
    // The next start's restore gives the receipt back, and it goes to the bank again.
    restart(manager, [this] { return start(); });
    ASSERT_EQ(manager->sent.size(), 1U);
    EXPECT_NE(manager->sent[0].fields.get("receipt")->find(store->unfulfilled().at(0).purchaseToken),
              std::string::npos);
    manager->answer(0, R"({"result": true})");
    EXPECT_TRUE(store->unfulfilled().empty());
    // And the start after finds nothing to report.
    restart(manager, [this] { return start(); });
    EXPECT_TRUE(manager->sent.empty());
}

TEST_F(AmazonPurchases, PricesRestoresAndRefusals) {
    auto manager = start(-1);
    EXPECT_EQ(manager->getProductPrice("p1"), "$0.99");
    EXPECT_EQ(manager->getProductPrice("unsold"), "Err");
    // Without a player id a purchase is registered with its record at once.
    nlohmann::json receipt;
    // The listener writes to a local by reference, so receipt has to outlive the purchase; it is
    // filled while settle runs.
    manager->addEventListener(app::PurchaseEvent::PURCHASED,
                              [&](platform::Event& e) { receipt = static_cast<app::PurchaseEvent&>(e).receipt; });
    manager->buyProduct("p1");
    settle();
    EXPECT_EQ(trace, (std::vector<std::string>{"PurchaseEvent_PURCHASED p1", APurchaseMgr::ACTION_ENDED}));
    EXPECT_EQ(receipt["store"], "amazon");
    EXPECT_EQ(receipt["unique_identifier"], "amzn1.account.standin");
    EXPECT_EQ(receipt["product_id"], "p1");
    // A second purchase of an entitlement is refused; a restore registers the entitled receipts only.
    trace.clear();
    manager->buyProduct("p1");
    // This id is in neither the manager's list nor the store, yet the action still ends: two
    // refused buys give two ends and no PURCHASED.
    manager->buyProduct("nothing");
    settle();
    EXPECT_EQ(trace, (std::vector<std::string>{APurchaseMgr::ACTION_ENDED, APurchaseMgr::ACTION_ENDED}));
    trace.clear();
    // The pack is bought so that the restore has something to leave out; clearing the trace
    // afterwards keeps its own events out of the comparison.
    manager->buyProduct("packPlix1");
    settle();
    trace.clear();
    manager->restoreAllProducts();
    settle();
    EXPECT_EQ(trace, (std::vector<std::string>{"PurchaseEvent_PURCHASED p1", APurchaseMgr::ACTION_ENDED}));
}

TEST_F(AmazonPurchases, WithoutTheServiceEveryPriceIsAnError) {
    // Set before start, since the manager looks for the service while starting and logs its
    // absence then.
    store->available = false;
    auto manager = start();
    EXPECT_TRUE(logged("Amazon Purchase is not supported on this platform (not android)"));
    EXPECT_EQ(manager->getProductPrice("p1"), "Err");
    manager->buyProduct("p1");
    // No settle is needed: the action ends inside buyProduct, without a call to the store.
    EXPECT_EQ(trace, std::vector<std::string>{APurchaseMgr::ACTION_ENDED});
    EXPECT_EQ(store->calls().count("purchaseItem"), 0U);
}

} // namespace
