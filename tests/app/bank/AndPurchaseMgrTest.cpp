/*
 * Runs the Google Play manager against an in-memory store where a bought pack stays owned until it
 * is consumed. With a player id the path is purchase, report to the bank, acceptance,
 * registration, then consumption; a refusal or a lost answer leaves the pack owned, so it can be
 * reported again. With -1 the bank is skipped and the pack is registered and consumed directly.
 * The tests step through this with settle for the store and answer or fail for the bank, and read
 * trace, sent and the store's call log.
 */
#include "app/bank/AndPurchaseMgr.h"

#include "app/bank/BankNotification.h"
#include "app/bank/Banque.h"
#include "app/bank/PurchaseFixture.h"
#include "platform/store/InMemoryGooglePlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using app::APurchaseMgr;
using banktest::pack;
using Manager = banktest::Recording<app::AndPurchaseMgr>;

class GooglePlayPurchases : public banktest::PurchaseFixture {
protected:
    void SetUp() override {
        PurchaseFixture::SetUp();
        // The store knows the pack as "packa" while the game's list says "PackA". The manager has
        // to translate both ways: consume goes out with the lower-case id, and events carry the
        // game's.
        store->addProduct("packa", "0,99 €");
    }
    // The key reaches the manager through the extra JSON parameters, so a test can vary it. Events
    // of the start itself are dropped from the trace.
    std::shared_ptr<Manager> start(std::int64_t jid = 1234, const std::string& key = "licence-key") {
        auto manager = startManager<app::AndPurchaseMgr>(APurchaseMgr::ProductList{pack("PackA", 1, 60)}, 7, jid,
                                                         nullptr, nlohmann::json{{"googleLicenceKey", key}});
        trace.clear();
        return manager;
    }
    std::shared_ptr<platform::InMemoryGooglePlay> store = std::make_shared<platform::InMemoryGooglePlay>();
    // Built after store, which it installs as the billing service, and destroyed before it.
    platform::ServiceProvider<platform::GooglePlayBilling>::Scope installed{platform::GooglePlayBilling::provider(),
                                                                            store};
};

TEST_F(GooglePlayPurchases, APurchaseIsConsumedOnlyOnceTheBankAcceptedIt) {
    auto manager = start();
    manager->buyProduct("PackA");
    settle();
    ASSERT_EQ(manager->sent.size(), 1U);
    const auto& report = manager->sent[0];
    EXPECT_EQ(report.address, app::BankNotification::url(app::BankNotification::GOOGLE_PATH));
    EXPECT_EQ(report.fields.get("device"), "ANDROID_DEVICE");
    EXPECT_EQ(report.fields.get("receipt"), store->owned().at("packa").data);
    // Owned until the bank answers.
    EXPECT_EQ(store->owned().count("packa"), 1U);
    // Consuming gives up the store's proof of purchase, so it must not happen before the bank has
    // accepted.
    EXPECT_EQ(store->calls().count("consume"), 0U);
    manager->answer(0, R"({"result": true})");
    settle();
    // One end here, where the Amazon manager gives two: nothing is emitted when the store
    // completes the purchase, and the action stays open until the bank accepts.
    EXPECT_EQ(trace, (std::vector<std::string>{"PurchaseEvent_PURCHASED PackA", APurchaseMgr::ACTION_ENDED}));
    EXPECT_TRUE(store->owned().empty());
    EXPECT_EQ(store->calls().last("consume")->args, nlohmann::json::array({"packa"}));
}

TEST_F(GooglePlayPurchases, ARefusedOrUnansweredPurchaseStaysOwnedAndIsReportedAgain) {
    auto manager = start();
    manager->buyProduct("PackA");
    settle();
    manager->answer(0, R"({"result": false, "code": 3, "error": "unknown"})");
    EXPECT_EQ(store->owned().count("packa"), 1U);
    // Bought again: the store says it is owned, and it is reported once more.
    manager->buyProduct("PackA");
    settle();
    ASSERT_EQ(manager->sent.size(), 2U);
    // Both reports describe the same owned purchase, so the receipt is identical and no second
    // payment took place.
    EXPECT_EQ(manager->sent[1].fields.get("receipt"), manager->sent[0].fields.get("receipt"));
    manager->fail(1);

    // The app stops before any answer: the next start reports it (kept report and the owned purchase, once).
    restart(manager, [this] { return start(); });
    ASSERT_EQ(manager->sent.size(), 1U);
    manager->answer(0, R"({"result": true})");
    settle();
    EXPECT_TRUE(store->owned().empty());
    // Counts registrations instead of comparing the whole trace: the pack was reported by two
    // managers and must still be granted once.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "PurchaseEvent_PURCHASED PackA"), 1);
}

TEST_F(GooglePlayPurchases, WithoutAPlayerIdThePurchaseIsRegisteredThenConsumed) {
    auto manager = start(-1);
    manager->buyProduct("PackA");
    settle();
    // No end yet, although the pack is registered and consumed. On this path ACTION_ENDED arrives
    // when the clock has moved on by MAXTIME_SEC.
    EXPECT_EQ(trace, std::vector<std::string>{"PurchaseEvent_PURCHASED PackA"});
    EXPECT_TRUE(store->owned().empty());
    EXPECT_TRUE(manager->sent.empty());
    loop.advance(APurchaseMgr::MAXTIME_SEC);
    EXPECT_EQ(trace.back(), APurchaseMgr::ACTION_ENDED);
}

TEST_F(GooglePlayPurchases, PricesAndRefusals) {
    // Built by hand and not settled, so that the first price is read before the store's details
    // arrive.
    auto early = std::make_shared<Manager>(APurchaseMgr::ProductList{pack("PackA", 1, 60)}, 7, 1234, nullptr,
                                           nlohmann::json{{"googleLicenceKey", "k"}});
    early->start();
    // Before the store's details: the table in USD, which stays forced.
    setLanguage("fr");
    // The language is French, but the price stays in dollars: tier 1 gives 0.99$ here and not a
    // euro amount. After settle the store's own text replaces it unchanged, comma included.
    EXPECT_EQ(early->getProductPrice("PackA"), "0.99$");
    EXPECT_EQ(app::IOSPriceTier::getCurrentCurrency(), "USD");
    settle();
    EXPECT_EQ(early->getProductPrice("PackA"), "0,99 €");
    // This manager did not come from start, so its events have to be connected to the trace
    // explicitly.
    watch(*early);
    // Queued before the purchase, because the store takes its next payment answer from this list.
    store->nextPayments.push_back(platform::PaymentAnswer::Cancel);
    early->buyProduct("PackA");
    settle();
    EXPECT_EQ(trace, std::vector<std::string>{APurchaseMgr::ACTION_ENDED});
    EXPECT_TRUE(logged("user cancelled"));
}

TEST_F(GooglePlayPurchases, WithoutALicenceKeyNothingReachesTheStore) {
    auto manager = start(1234, "");
    EXPECT_TRUE(logged("ERROR : paramsSup should contains the Google licence key !"));
    // With no connection made at start, the purchase ends at once and without settle; the store's
    // log shows neither connect nor purchase.
    manager->buyProduct("PackA");
    EXPECT_EQ(trace, std::vector<std::string>{APurchaseMgr::ACTION_ENDED});
    EXPECT_EQ(store->calls().count("connect"), 0U);
    EXPECT_EQ(store->calls().count("purchase"), 0U);
}

} // namespace
