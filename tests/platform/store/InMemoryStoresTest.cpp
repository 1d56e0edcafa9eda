/*
 * Runs in-memory versions of three app stores through purchase, failure, restore and completion,
 * and compares what a listener hears with an exact list. A test adds products, sets a listener,
 * makes its calls and lets the loop settle before it reads the results. Purchases are kept by the
 * store, not by the listener, so the tests look above all at what is reported again later and what
 * ends that.
 */
#include "platform/store/InMemoryAmazonStore.h"
#include "platform/store/InMemoryAppStore.h"
#include "platform/store/InMemoryGooglePlay.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"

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

struct LoopFixture : testing::Test {
    Loop loop{std::make_shared<FakeClock>()};
    LoopFixture() { loop.makeCurrent(); }
    // One millisecond is enough for the stores to deliver their answers, even to several calls
    // made in a row.
    void settle() { loop.advance(1); }
};

using InMemoryAppStoreTest = LoopFixture;

TEST_F(InMemoryAppStoreTest, AnUnfinishedPurchaseIsReportedAgainToTheNextListenerUntilFinished) {
    auto store = std::make_shared<InMemoryAppStore>();
    store->addProduct("pack1", 0.99, "fr_FR@currency=EUR");
    store->addProduct("other", 1.99, "en_US@currency=USD");
    AppStoreEars first;
    store->setListener(&first);
    // "unknown" was never added and brings no event, and "other" was added but not requested, so a
    // single product line is heard.
    store->requestProducts({"pack1", "unknown"});
    store->addPayment("pack1");
    settle();
    EXPECT_EQ(first.heard,
              (std::vector<std::string>{"product pack1 fr_FR@currency=EUR", "updated 0 pack1", "updated 1 pack1"}));
    std::string id = first.last.at(0).transactionId;
    EXPECT_FALSE(first.last.at(0).receipt.empty());

    // The app starts again without having finished it.
    store->setListener(nullptr);
    AppStoreEars second;
    store->setListener(&second);
    settle();
    // The new listener hears of the purchase with state 1 and the same id; the earlier state 0 is
    // not repeated.
    ASSERT_EQ(second.heard, (std::vector<std::string>{"updated 1 pack1"}));
    EXPECT_EQ(second.last.at(0).transactionId, id);

    store->finishTransaction(id);
    settle();
    EXPECT_EQ(second.heard.back(), "removed " + id);
    AppStoreEars third;
    store->setListener(&third);
    settle();
    EXPECT_TRUE(third.heard.empty());
}

TEST_F(InMemoryAppStoreTest, EachPaymentAnswerEndsAsTheStoreWould) {
    struct Case {
        PaymentAnswer answer;
        std::vector<std::string> heard;
        std::size_t unfinished;
    };
    // NoAnswer and NetworkLoss sound alike to the listener. The difference is in unfinished(),
    // where the lost answer leaves one transaction behind. Cancelled and declined payments both
    // end in state 2 and leave none.
    const std::vector<Case> cases = {
        {PaymentAnswer::Cancel, {"updated 0 pack1", "updated 2 pack1 cancelled"}, 0},
        {PaymentAnswer::Fail, {"updated 0 pack1", "updated 2 pack1 payment declined"}, 0},
        {PaymentAnswer::NoAnswer, {"updated 0 pack1"}, 0},
        {PaymentAnswer::NetworkLoss, {"updated 0 pack1"}, 1},
    };
    for (const auto& c : cases) {
        auto store = std::make_shared<InMemoryAppStore>();
        store->addProduct("pack1", 0.99, "en_US@currency=USD");
        AppStoreEars ears;
        store->setListener(&ears);
        store->nextPayments.push_back(c.answer);
        store->addPayment("pack1");
        settle();
        EXPECT_EQ(ears.heard, c.heard) << paymentAnswerText(c.answer);
        EXPECT_EQ(store->unfinished().size(), c.unfinished) << paymentAnswerText(c.answer);
    }
}

TEST_F(InMemoryAppStoreTest, RestoreGivesBackFinishedNonConsumablesOnly) {
    auto store = std::make_shared<InMemoryAppStore>();
    store->addProduct("pack1", 0.99, "en_US@currency=USD");
    // The last argument, false, marks a product that is not used up, the kind a restore gives
    // back. pack1 is bought and finished as well, but must not return.
    store->addProduct("noads", 2.99, "en_US@currency=USD", false);
    AppStoreEars ears;
    store->setListener(&ears);
    store->addPayment("pack1");
    store->addPayment("noads");
    settle();
    for (const auto& t : store->unfinished()) {
        store->finishTransaction(t.transactionId);
    }
    settle();
    ears.heard.clear();
    store->restoreCompletedTransactions();
    settle();
    EXPECT_EQ(ears.heard, (std::vector<std::string>{"updated 3 noads", "restoreCompleted"}));
    // The restored transaction has state 3 and carries the first purchase with it. This check
    // comes first because the next line dereferences that purchase.
    ASSERT_TRUE(ears.last.at(0).original);
    EXPECT_EQ(ears.last.at(0).original->state, AppStoreTransaction::Purchased);
}

using InMemoryGooglePlayTest = LoopFixture;

TEST_F(InMemoryGooglePlayTest, APurchaseStaysOwnedUntilConsumed) {
    auto store = std::make_shared<InMemoryGooglePlay>();
    store->addProduct("packa", "0,99 €");
    GoogleEars ears;
    store->setListener(&ears);
    store->connect("");
    store->connect("licence");
    store->restore(std::vector<std::string>{"packa"});
    store->purchase("packa", "inapp");
    settle();
    EXPECT_EQ(store->skuDetails("packa"), "0,99 €");
    auto details = store->purchaseDetails("packa");
    ASSERT_TRUE(details);
    EXPECT_EQ(details->sku, "packa");
    EXPECT_NE(details->data.find(details->orderId), std::string::npos);

    // The item is still owned, so this is answered with "owned" instead of a second purchase. The
    // first consume() ends the ownership, the second finds nothing to consume, and after that the
    // item can be bought again.
    store->purchase("packa", "inapp");
    store->consume("packa");
    store->consume("packa");
    store->purchase("packa", "inapp");
    settle();
    EXPECT_EQ(ears.heard, (std::vector<std::string>{"connectionError billing unavailable", "connected", "restored",
                                                    "bought packa", "owned packa", "consumed packa",
                                                    "consumeError packa not owned", "bought packa"}));
}

TEST_F(InMemoryGooglePlayTest, ALostAnswerLeavesThePurchaseOwnedForTheNextRestore) {
    auto store = std::make_shared<InMemoryGooglePlay>();
    store->addProduct("packa", "$0.99");
    GoogleEars ears;
    store->setListener(&ears);
    store->connect("licence");
    // Answers are used in order, one for each purchase. Both give the listener an error, but the
    // lost one leaves the item owned, and purchaseDetails() finds it once a restore has run.
    store->nextPayments = {PaymentAnswer::Cancel, PaymentAnswer::NetworkLoss};
    store->purchase("packa", "inapp");
    store->purchase("packa", "inapp");
    settle();
    EXPECT_EQ(ears.heard, (std::vector<std::string>{"connected", "purchaseError packa user cancelled",
                                                    "purchaseError packa network connection lost"}));
    EXPECT_FALSE(store->purchaseDetails("packa"));
    store->restore();
    settle();
    EXPECT_TRUE(store->purchaseDetails("packa"));
}

using InMemoryAmazonStoreTest = LoopFixture;

TEST_F(InMemoryAmazonStoreTest, RestoreReturnsTheEntitledReceiptsAndTheConsumablesNotFulfilled) {
    auto store = std::make_shared<InMemoryAmazonStore>();
    store->addProduct("p1", "$0.99");
    store->addProduct("vip", "$4.99", true);
    AmazonEars ears;
    store->setListener(&ears);
    store->create();
    // The unknown item is left out of the item data without a word, yet buying it is answered with
    // "invalid". The second purchase of vip is answered with "entitled" and adds no receipt.
    store->loadItemData({"p1", "gone"});
    store->purchaseItem("p1");
    store->purchaseItem("gone");
    store->purchaseItem("vip");
    store->purchaseItem("vip");
    store->restoreTransactions();
    settle();
    EXPECT_EQ(ears.heard, (std::vector<std::string>{"sandbox", "item p1 $0.99", "bought p1", "invalid gone",
                                                    "bought vip", "entitled vip", "updated 2"}));
    ASSERT_EQ(ears.receipts.size(), 2U);
    EXPECT_EQ(ears.receipts[0].type, "ENTITLED");
    EXPECT_EQ(ears.receipts[1].type, "CONSUMABLE");
    // Fulfilled, the consumable is no longer given back; the entitlement stays.
    store->notifyFulfillment(ears.receipts[1].purchaseToken);
    // The token above is read before the list is emptied, which leaves the second restore to fill
    // it alone.
    ears.receipts.clear();
    store->restoreTransactions();
    settle();
    ASSERT_EQ(ears.receipts.size(), 1U);
    EXPECT_EQ(ears.receipts[0].sku, "vip");
}

TEST(AmazonReceiptTest, TextFormFillsZeroForMissingDates) {
    // The values are sku, type, token, start date and end date, in that order. A date of 0 is
    // printed as 0, not left out.
    AmazonReceipt r{"p1", "ENTITLED", "tok", 0, 0};
    EXPECT_EQ(r.text(), "AmazonPurchaseReceipt(sku=p1,type=ENTITLED,purchaseToken=tok,subscriptionStartDate=0,"
                        "subscriptionEndDate=0)");
}

} // namespace
