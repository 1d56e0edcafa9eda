#include "framework/tools/system/InternetChecker.h"

#include "platform/core/Error.h"
#include "platform/net/HttpClient.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"
#include "support/StandinSuite.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using framework::InternetChecker;

// The checker's period and loss delay run on the fake clock; its HEAD requests go to the stand-in's
// "check_connect.php", whose connectivity the control route switches off and on.
class InternetCheckerTest : public testsupport::StandinSuite {
protected:
    void SetUp() override {
        loop.makeCurrent();
        testsupport::StandinSuite::SetUp();
        standin_->setConnectivity(true);
        InternetChecker::resetForTesting();
    }
    void TearDown() override { InternetChecker::resetForTesting(); }

    std::string checkUrl() const { return standin_->baseUrl() + "check_connect.php"; }

    // Starts the watch with the defaults and records each notice with the state read at that time.
    InternetChecker& start() {
        InternetChecker::setUrl(checkUrl());
        InternetChecker::checkCreateAndLaunch();
        InternetChecker* checker = InternetChecker::gI();
        checker->addEventListener(InternetChecker::CONNECTION_CHANGED, [this, checker](platform::Event&) {
            notices.push_back({clock->now(), checker->internetConnected()});
        });
        return *checker;
    }
    static std::size_t heads() {
        std::size_t n = 0;
        for (const auto& entry : standin_->log("/check_connect.php")) {
            n += entry["method"] == "HEAD" ? 1 : 0;
        }
        return n;
    }
    // Lets the check of this period end: the stand-in has seen it and no request is under way.
    void finishCheck(std::size_t expectedHeads) {
        ASSERT_TRUE(loop.runUntil(
            [&] { return heads() >= expectedHeads && platform::HttpClient::instance().activeTransfers() == 0; }, 8000));
    }

    struct Notice {
        double at;
        bool connected;
    };

    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>();
    platform::Loop loop{clock};
    std::vector<Notice> notices;
};

TEST_F(InternetCheckerTest, LossAfterTheDelayAndReturnAtOnce) {
    InternetChecker& checker = start();
    finishCheck(1);
    EXPECT_TRUE(notices.empty()); // the first report agrees with the starting state
    EXPECT_TRUE(checker.internetConnected());

    standin_->setConnectivity(false);
    loop.advance(1000);
    finishCheck(2);
    double lostAt = clock->now();
    EXPECT_FALSE(checker.internetConnected());
    EXPECT_TRUE(notices.empty());

    loop.advance(4999);
    EXPECT_TRUE(notices.empty());
    loop.advance(1);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_DOUBLE_EQ(notices[0].at, lostAt + 5000);
    EXPECT_FALSE(notices[0].connected);

    // Reports that the link is still down change nothing.
    loop.advance(3000);
    finishCheck(heads());
    EXPECT_EQ(notices.size(), 1u);

    standin_->setConnectivity(true);
    double onAt = clock->now();
    loop.advance(1000);
    ASSERT_TRUE(loop.runUntil([&] { return notices.size() == 2; }, 8000));
    EXPECT_TRUE(notices[1].connected);
    EXPECT_LE(notices[1].at, onAt + 1000);

    loop.advance(10000);
    finishCheck(heads());
    EXPECT_EQ(notices.size(), 2u);
}

TEST_F(InternetCheckerTest, ShortDropsAndSuspendsNotifyNoLoss) {
    InternetChecker& checker = start();
    finishCheck(1);

    // The link comes back within the delay: the return is told, the pending loss notice is dropped.
    standin_->setConnectivity(false);
    loop.advance(1000);
    finishCheck(2);
    standin_->setConnectivity(true);
    loop.advance(1000);
    finishCheck(3);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].connected);
    loop.advance(6000);
    finishCheck(heads());
    EXPECT_EQ(notices.size(), 1u);

    // A suspend within the delay cancels the notice.
    notices.clear();
    standin_->setConnectivity(false);
    std::size_t seen = heads();
    loop.advance(1000);
    finishCheck(seen + 1);
    ASSERT_FALSE(checker.internetConnected());
    checker.killDispatch();
    loop.advance(6000);
    finishCheck(heads());
    EXPECT_TRUE(notices.empty());

    // killAllTests stops the polling until the next launch.
    checker.killAllTests();
    std::size_t before = heads();
    loop.advance(5000);
    finishCheck(before);
    EXPECT_EQ(heads(), before);
}

TEST_F(InternetCheckerTest, WritingTheStateRestartsTheLoop) {
    InternetChecker& checker = start();
    finishCheck(1);
    checker.setInternetConnected(false);
    finishCheck(2);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].connected);
    EXPECT_DOUBLE_EQ(notices[0].at, 0);
}

TEST_F(InternetCheckerTest, AddressIsTakenAtEachLaunch) {
    InternetChecker& checker = start();
    finishCheck(1);
    InternetChecker::setUrl(checkUrl() + "?probe=2");
    loop.advance(1000);
    finishCheck(2);
    EXPECT_EQ(standin_->log("/check_connect.php").back()["query"], "");
    checker.launchTestLoop();
    finishCheck(3);
    EXPECT_EQ(standin_->log("/check_connect.php").back()["query"], "probe=2");
}

TEST_F(InternetCheckerTest, OneInstanceAndItsIntervals) {
    EXPECT_EQ(InternetChecker::gI(), nullptr);
    InternetChecker::setUrl(checkUrl());
    // Intervals from server data below a second are raised to one.
    InternetChecker::checkCreateAndLaunch(0, 200);
    InternetChecker* checker = InternetChecker::gI();
    ASSERT_NE(checker, nullptr);
    EXPECT_EQ(checker->POLLINTERVAL_MS, 1000);
    EXPECT_EQ(checker->failInterval, 1000);

    InternetChecker::checkCreateAndLaunch(3000, 9000);
    EXPECT_EQ(InternetChecker::gI(), checker);
    EXPECT_EQ(checker->POLLINTERVAL_MS, 1000);
    try {
        InternetChecker second;
        ADD_FAILURE() << "a second instance was made";
    } catch (const platform::Error& error) {
        EXPECT_STREQ(error.what(), "singleton");
    }
    EXPECT_EQ(InternetChecker::gI(), checker);
    finishCheck(1);
}

} // namespace
