/*
 * Drives IOSPurchaseMgr against an in-memory App Store, with the requests to the bank or to
 * receipt verification recorded rather than sent. A payment comes back from the store on later
 * loop turns, which settle() runs; the manager then sends a request, and the test answers it by
 * its index in `sent`. The tests compare the order of events in `trace` with the store's
 * unfinished transactions, since a transaction must stay open until its purchase is registered.
 * Price, restore and offline behaviour are checked on the same set-up.
 */
#include "app/bank/IOSPurchaseMgr.h"

#include "app/bank/BankNotification.h"
#include "app/bank/PurchaseFixture.h"
#include "platform/store/InMemoryAppStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using app::APurchaseMgr;
using banktest::pack;
using Manager = banktest::Recording<app::IOSPurchaseMgr>;

class AppStorePurchases : public banktest::PurchaseFixture {
protected:
    void SetUp() override {
        PurchaseFixture::SetUp();
        // The store's price and currency differ on purpose from what a French device shows for
        // tier 1, so a test can tell which source a value came from.
        store->addProduct("packPlix1", 0.99, "US@currency=USD");
    }
    // Starts a manager that sells one pack of tier 1. startManager has already settled the loop,
    // so the store's answers to the start have arrived and their events are cleared from the
    // trace. Requests made during the start stay in `sent`. A jid of -1 stands for no player id.
    std::shared_ptr<Manager> start(std::int64_t jid = 1234) {
        auto manager =
            startManager<app::IOSPurchaseMgr>(APurchaseMgr::ProductList{pack("packPlix1", 1, 60)}, 7, jid, nullptr);
        trace.clear();
        return manager;
    }
    std::shared_ptr<platform::InMemoryAppStore> store = std::make_shared<platform::InMemoryAppStore>();
    // Declared after `store` because it is built from it; being destroyed first, it also ends the
    // installation while the store still exists. Both are made anew for each test, before SetUp
    // runs.
    platform::ServiceProvider<platform::AppStoreService>::Scope installed{platform::AppStoreService::provider(), store};
};

TEST_F(AppStorePurchases, TheBanksAcceptanceRegistersThenFinishesThenEnds) {
    auto manager = start();
    manager->buyProduct("packPlix1");
    settle();
    ASSERT_EQ(manager->sent.size(), 1U);
    EXPECT_EQ(manager->sent[0].address, app::BankNotification::url(app::BankNotification::APPLE_PATH));
    EXPECT_EQ(manager->sent[0].fields.get("receipt"), "receipt:1000:packPlix1");
    // The store's own price and locale.
    EXPECT_EQ(manager->sent[0].fields.get("cout"), "0.99");
    EXPECT_EQ(manager->sent[0].fields.get("pays"), "US");
    // The bank has been asked but has not answered, so the transaction is still open.
    EXPECT_EQ(store->unfinished().size(), 1U);
    // Added after the fixture's own listener, so its entry follows the PURCHASED one. It notes how
    // many transactions are open at the moment of registration: "unfinished 1" proves that the
    // store is told to finish only afterwards.
    manager->addEventListener(app::PurchaseEvent::PURCHASED, [&](platform::Event&) {
        trace.push_back("unfinished " + std::to_string(store->unfinished().size()));
    });
    manager->answer(0, R"({"result": true})");
    EXPECT_EQ(trace, (std::vector<std::string>{"PurchaseEvent_PURCHASED packPlix1", "unfinished 1",
                                               APurchaseMgr::ACTION_ENDED}));
    EXPECT_TRUE(store->unfinished().empty());
}

TEST_F(AppStorePurchases, ATransactionLeftUnfinishedIsReportedAgainAtTheNextStart) {
    auto manager = start();
    // Charged, but the answer was lost on the way back.
    store->nextPayments.push_back(platform::PaymentAnswer::NetworkLoss);
    manager->buyProduct("packPlix1");
    settle();
    // The manager heard nothing from the store, so it had nothing to report, though the payment
    // was taken.
    EXPECT_TRUE(manager->sent.empty());
    // The restarted manager has its own empty `sent`, so the single request found next was made
    // during the new start. The store object is the same one and still holds the open transaction.
    restart(manager, [this] { return start(); });
    ASSERT_EQ(manager->sent.size(), 1U);
    manager->answer(0, R"({"result": true})");
    EXPECT_EQ(trace, (std::vector<std::string>{"PurchaseEvent_PURCHASED packPlix1", APurchaseMgr::ACTION_ENDED}));
    EXPECT_TRUE(store->unfinished().empty());
}

TEST_F(AppStorePurchases, WithoutAPlayerIdTheStoresVerificationConfirms) {
    // Without a player id, the receipt goes to the store's verification address instead of the
    // bank, as a JSON text body rather than a form.
    auto manager = start(-1);
    manager->buyProduct("packPlix1");
    settle();
    ASSERT_EQ(manager->sent.size(), 1U);
    EXPECT_EQ(manager->sent[0].address, app::IOSPurchaseMgr::verifyUrl(false));
    EXPECT_EQ(manager->sent[0].body, R"({"receipt-data" : "receipt:1000:packPlix1"})");
    // A test receipt: again on the sandbox, and an end after each answer.
    manager->answer(0, R"({"status": 21007})");
    ASSERT_EQ(manager->sent.size(), 2U);
    EXPECT_EQ(manager->sent[1].address, app::IOSPurchaseMgr::verifyUrl(true));
    // The first answer ended the action but confirmed nothing, so the transaction must stay open
    // while the second verification runs.
    EXPECT_EQ(store->unfinished().size(), 1U);
    manager->answer(1, R"({"status": 0, "receipt": {"product_id": "packPlix1", "transaction_id": "1000",
                                                    "unique_identifier": "u"}})");
    EXPECT_EQ(trace, (std::vector<std::string>{APurchaseMgr::ACTION_ENDED, "PurchaseEvent_PURCHASED packPlix1",
                                               APurchaseMgr::ACTION_ENDED}));
    EXPECT_TRUE(store->unfinished().empty());

    // Another status registers nothing and leaves the transaction open.
    manager->buyProduct("packPlix1");
    settle();
    // Index 2 is this second purchase's request, as 0 and 1 were the two verifications of the
    // first.
    manager->answer(2, R"({"status": 21002})");
    EXPECT_EQ(trace.back(), APurchaseMgr::ACTION_ENDED);
    // The count stays at the one registration of the first purchase.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "PurchaseEvent_PURCHASED packPlix1"), 1);
    EXPECT_EQ(store->unfinished().size(), 1U);
}

TEST_F(AppStorePurchases, CancelledOfflineAndSilentPayments) {
    auto manager = start();
    // Taken in order, one per payment: the first purchase is cancelled, the second is never
    // answered.
    store->nextPayments = {platform::PaymentAnswer::Cancel, platform::PaymentAnswer::NoAnswer};
    manager->buyProduct("packPlix1");
    settle();
    EXPECT_EQ(trace, std::vector<std::string>{APurchaseMgr::ACTION_ENDED});
    EXPECT_FALSE(manager->timerRunning());

    // The store never answers: the timer ends the action once.
    trace.clear();
    manager->buyProduct("packPlix1");
    settle();
    loop.advance(APurchaseMgr::MAXTIME_SEC);
    // Advancing a second full period shows that the timer does not fire again; a repeating one
    // would leave two ACTION_ENDED entries.
    loop.advance(APurchaseMgr::MAXTIME_SEC);
    EXPECT_EQ(trace, std::vector<std::string>{APurchaseMgr::ACTION_ENDED});

    // Offline: refused before the store hears of it.
    trace.clear();
    setLink(false);
    // Drops whatever the link's change itself put in the trace, so that only the two refused
    // actions are compared.
    trace.clear();
    // Compared with the count after the refusals, as the two earlier payments already reached the
    // store.
    const auto payments = store->calls().count("addPayment");
    manager->buyProduct("packPlix1");
    manager->restoreAllProducts();
    EXPECT_EQ(trace, (std::vector<std::string>{APurchaseMgr::ABORTED_NOINTERNET, APurchaseMgr::ACTION_ENDED,
                                               APurchaseMgr::ABORTED_NOINTERNET, APurchaseMgr::ACTION_ENDED}));
    EXPECT_EQ(store->calls().count("addPayment"), payments);
    // None of the three purchases led to a report: one cancelled, one unanswered, one refused.
    EXPECT_TRUE(manager->sent.empty());
}

TEST_F(AppStorePurchases, ARestoreRegistersTheEarlierPurchasesAndReportsItsEnd) {
    store->addProduct("unlock", 2.99, "US@currency=USD", false);
    // start() lists only the pack, so this manager is made directly with a product that is not a
    // consumable pack.
    auto manager = startManager<app::IOSPurchaseMgr>(
        APurchaseMgr::ProductList{std::make_shared<app::APurchasableProduct>("unlock", "Unlock", 3)}, 7, 1234, nullptr);
    manager->buyProduct("unlock");
    settle();
    manager->answer(0, R"({"result": true})");
    // Readable only once the bank's acceptance has finished the transaction; the restore must
    // later hand back this same id.
    const std::string bought = store->finished().at(0).transactionId;
    trace.clear();
    nlohmann::json receipt;
    // Added after the purchase, so it catches only the receipt of the restored one.
    manager->addEventListener(app::PurchaseEvent::PURCHASED,
                              [&](platform::Event& e) { receipt = static_cast<app::PurchaseEvent&>(e).receipt; });
    manager->restoreAllProducts();
    settle();
    // Registered with the earlier transaction's id, without the bank; the end is the timer's.
    EXPECT_EQ(trace, (std::vector<std::string>{"PurchaseEvent_PURCHASED unlock", APurchaseMgr::RESTORE_COMPLETE}));
    EXPECT_EQ(receipt, (nlohmann::json{{"transaction_id", bought}, {"unique_identifier", bought}}));
    // Still the report of the first purchase; the restore sent nothing.
    EXPECT_EQ(manager->sent.size(), 1U);
    EXPECT_TRUE(manager->timerRunning());

    store->failRestore = true;
    trace.clear();
    manager->restoreAllProducts();
    settle();
    EXPECT_EQ(trace, std::vector<std::string>{APurchaseMgr::RESTORE_FAILED});
}

TEST_F(AppStorePurchases, ThePriceFollowsTheDeviceLanguage) {
    // Set before the start, since the fixture's setLanguage resets the price list's currency.
    setLanguage("fr");
    auto manager = start();
    // The displayed price comes from the tier list, tier 1 in EUR, and not from the store's 0.99
    // USD, which is kept on the product. An id that is not listed gives an empty text.
    EXPECT_EQ(manager->getProductPrice("packPlix1"), "0.89€");
    EXPECT_EQ(manager->getProductPrice("other"), "");
    // The store's description arrived all the same.
    EXPECT_EQ(manager->getProductById("packPlix1")->price, 0.99);
    EXPECT_EQ(manager->getProductById("packPlix1")->currency(), "USD");
}

} // namespace
