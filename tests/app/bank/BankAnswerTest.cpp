#include "app/bank/APurchaseMgr_WithSQLLite.h"

#include "app/bank/BankNotification.h"
#include "app/bank/PurchaseFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using app::APurchaseMgr;
using banktest::pack;

// The store notification's answer, and the mend that loses no purchase: each report is kept in the database before
// it leaves and until the bank answers, and sent again at start and when the link comes back.
class BankAnswer : public banktest::PurchaseFixture {
protected:
    void SetUp() override {
        PurchaseFixture::SetUp();
        manager = startStore({pack("packPlix1", 1, 60)});
        trace.clear();
    }
    void report(const std::string& transaction) {
        const auto product = manager->getProductById("packPlix1");
        manager->notifyBank(app::BankNotification::GOOGLE_PATH, transaction, "receipt of " + transaction, product,
                            app::BankNotification::storeNotification(*product, manager->jid, manager->siteId,
                                                                     "receipt of " + transaction, {}));
    }
    void restartApp() {
        restart(manager, [this] { return startStore({pack("packPlix1", 1, 60)}); });
    }
    static nlohmann::json validated() {
        nlohmann::json states = nlohmann::json::array();
        for (const auto& row : rows("purchase_transactions")) {
            states.push_back(row["validated"]);
        }
        return states;
    }

    std::shared_ptr<banktest::RecordingStoreMgr> manager;
};

TEST_F(BankAnswer, AnAcceptedReportRegistersRunsTheStoreStepAndEnds) {
    report("GPA.1");
    ASSERT_EQ(manager->sent.size(), 1U);
    EXPECT_EQ(manager->sent[0].address, app::BankNotification::url(app::BankNotification::GOOGLE_PATH));
    // Kept before any answer.
    EXPECT_EQ(validated(), nlohmann::json::array({0}));
    manager->answer(0, R"({"result": true})");
    EXPECT_EQ(trace, (std::vector<std::string>{"PurchaseEvent_PURCHASED packPlix1", APurchaseMgr::ACTION_ENDED}));
    EXPECT_EQ(manager->storeSteps, std::vector<std::string>{"GPA.1"});
    EXPECT_EQ(validated(), nlohmann::json::array({1}));
    EXPECT_TRUE(manager->pendingRequests().empty());
}

TEST_F(BankAnswer, RefusalsRegisterNothingAndEndNothing) {
    for (const char* answer : {R"({"result": false, "code": -2, "error": "bad hash"})",
                               R"({"result": false, "code": 3, "error": "unknown receipt"})", "<html>"}) {
        report(std::string("GPA.") + answer);
        manager->answer(manager->sent.size() - 1, answer);
    }
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(manager->storeSteps.empty());
    EXPECT_TRUE(logged("Hash bad hash"));
    EXPECT_TRUE(logged("unknown receipt"));
    EXPECT_TRUE(logged("not JSON"));
    // Answered: not sent again.
    EXPECT_EQ(validated(), nlohmann::json::array({2, 2, 2}));
    setLink(false);
    setLink(true);
    EXPECT_EQ(manager->sent.size(), 3U);
}

TEST_F(BankAnswer, AnUnansweredReportGoesAgainWhenTheLinkReturnsAndAtStart) {
    report("GPA.1");
    manager->fail(0);
    EXPECT_TRUE(trace.empty());
    setLink(false);
    setLink(true);
    ASSERT_EQ(manager->sent.size(), 2U);
    EXPECT_EQ(manager->sent[1].fields.entries(), manager->sent[0].fields.entries());
    // While that one is on its way, another return sends nothing more.
    setLink(false);
    setLink(true);
    EXPECT_EQ(manager->sent.size(), 2U);

    // The app is killed before the answer: the next start sends it again, and its acceptance registers it.
    restartApp();
    ASSERT_EQ(manager->sent.size(), 1U);
    EXPECT_EQ(manager->sent[0].fields.get("receipt"), "receipt of GPA.1");
    trace.clear();
    manager->answer(0, R"({"result": 1})");
    EXPECT_EQ(trace, (std::vector<std::string>{"PurchaseEvent_PURCHASED packPlix1", APurchaseMgr::ACTION_ENDED}));
    EXPECT_EQ(rows("purchases")[0]["qty"], 1);
}

TEST_F(BankAnswer, ATransactionIsRegisteredOnceHoweverOftenItIsReported) {
    report("GPA.1");
    manager->fail(0);
    setLink(false);
    setLink(true);
    trace.clear();
    // The store reports it again while the resent report is on its way: nothing more leaves.
    report("GPA.1");
    ASSERT_EQ(manager->sent.size(), 2U);
    manager->answer(1, R"({"result": true})");
    EXPECT_EQ(trace, (std::vector<std::string>{"PurchaseEvent_PURCHASED packPlix1", APurchaseMgr::ACTION_ENDED}));
    EXPECT_EQ(rows("purchase_transactions").size(), 1U);

    // Accepted already (the app stopped before the store's step): the step runs again, nothing is sent or counted.
    restartApp();
    report("GPA.1");
    EXPECT_TRUE(manager->sent.empty());
    EXPECT_EQ(manager->storeSteps, std::vector<std::string>{"GPA.1"});
    EXPECT_EQ(rows("purchases")[0]["qty"], 1);
}

} // namespace
