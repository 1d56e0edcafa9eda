#include "NetTestServer.h"

#include "platform/core/Error.h"
#include "platform/events/StatusEvent.h"
#include "platform/net/HttpClient.h"
#include "platform/net/URLMonitor.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace platform;

// The monitor's period runs on the fake clock; its HEAD requests go to a real loopback server.
struct MonitorFixture : testing::Test {
    static constexpr double kInterval = 250;

    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    Loop loop{clock};
    std::atomic<int> status{200};
    std::atomic<bool> hang{false};
    std::atomic<int> heads{0};
    std::atomic<int> others{0};
    std::mutex mutex;
    std::condition_variable released;
    bool done = false;
    // After everything its handler touches, so that the server stops (and its workers end) first.
    nettest::LoopbackServer server;

    std::vector<std::string> reports;

    void SetUp() override {
        loop.makeCurrent();
        server.http().Get("/check_connect.php", [this](const httplib::Request& req, httplib::Response& res) {
            (req.method == "HEAD" ? heads : others)++;
            if (hang) {
                // Answers only after the check has given up on it.
                std::unique_lock lock(mutex);
                released.wait_for(lock, std::chrono::seconds(5), [this] { return done; });
            }
            res.status = status;
            res.set_content("ok", "text/plain");
        });
    }
    void TearDown() override {
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        released.notify_all();
    }

    void watch(URLMonitor& monitor) {
        monitor.addEventListener(StatusEvent::STATUS, [this](Event& e) {
            auto& s = static_cast<StatusEvent&>(e);
            reports.push_back(std::string(s.available ? "up" : "down") + ":" + s.code);
        });
    }
    // Lets the check of this period finish: the server has seen it and the client is idle again.
    void finishCheck(int expectedHeads) {
        ASSERT_TRUE(loop.runUntil(
            [&] { return heads == expectedHeads && HttpClient::instance().activeTransfers() == 0; }, 8000));
    }
};

TEST_F(MonitorFixture, ReportsTheFirstResultThenOnlyChangesOfAvailability) {
    URLMonitor monitor(URLRequest(server.url("/check_connect.php")));
    monitor.setPollInterval(kInterval);
    watch(monitor);
    monitor.start();
    finishCheck(1);
    EXPECT_EQ(reports, (std::vector<std::string>{"up:Service.available"}));
    EXPECT_TRUE(monitor.available());

    // Nothing new before the period is over.
    loop.advance(kInterval - 1);
    EXPECT_EQ(heads, 1);
    loop.advance(1);
    finishCheck(2);
    EXPECT_EQ(reports.size(), 1u);

    status = 503;
    loop.advance(kInterval);
    finishCheck(3);
    loop.advance(kInterval);
    finishCheck(4);
    EXPECT_EQ(reports, (std::vector<std::string>{"up:Service.available", "down:Service.unavailable"}));
    EXPECT_FALSE(monitor.available());

    status = 204;
    loop.advance(kInterval);
    finishCheck(5);
    EXPECT_EQ(reports.back(), "up:Service.available");
    EXPECT_EQ(others, 0) << "the monitor asks with HEAD only";
}

TEST_F(MonitorFixture, AnAnswerSlowerThanThePeriodCountsAsNoAnswer) {
    URLMonitor monitor(URLRequest(server.url("/check_connect.php")));
    monitor.setPollInterval(kInterval);
    watch(monitor);
    hang = true;
    monitor.start();
    ASSERT_TRUE(loop.runUntil([&] { return !reports.empty(); }, 8000));
    EXPECT_EQ(reports, (std::vector<std::string>{"down:Service.unavailable"}));
}

TEST_F(MonitorFixture, StopEndsTheChecksAndEachStartReportsItsFirstResultAgain) {
    URLMonitor monitor(URLRequest(server.url("/check_connect.php")));
    monitor.setPollInterval(kInterval);
    watch(monitor);
    monitor.start();
    finishCheck(1);
    monitor.stop();
    loop.advance(kInterval * 10);
    EXPECT_EQ(heads, 1);

    monitor.start();
    finishCheck(2);
    EXPECT_EQ(reports, (std::vector<std::string>{"up:Service.available", "up:Service.available"}));
    monitor.stop();

    // A monitor destroyed while its check is under way leaves no transfer that could call it.
    {
        URLMonitor shortLived(URLRequest(server.url("/check_connect.php")));
        watch(shortLived);
        shortLived.start();
        EXPECT_EQ(HttpClient::instance().activeTransfers(), 1u);
    }
    EXPECT_EQ(HttpClient::instance().activeTransfers(), 0u);
    loop.advance(kInterval);
    EXPECT_EQ(reports.size(), 2u);
}

// A process-wide service's monitor can be freed after the loop it ran on (the app torn down after the runtime).
TEST_F(MonitorFixture, AMonitorWaitingForItsPeriodThatOutlivesItsLoopStopsWithoutTouchingIt) {
    auto monitor = std::make_unique<URLMonitor>(URLRequest(server.url("/check_connect.php")));
    monitor->setPollInterval(kInterval);
    {
        Loop shortLived(std::make_shared<FakeClock>());
        shortLived.makeCurrent();
        monitor->start();
        ASSERT_TRUE(
            shortLived.runUntil([&] { return heads == 1 && HttpClient::instance().activeTransfers() == 0; }, 8000));
    }
    loop.makeCurrent();
    monitor.reset();
    EXPECT_EQ(heads, 1);
}

TEST_F(MonitorFixture, APeriodMustBeAFiniteNumberOfMilliseconds) {
    URLMonitor monitor(URLRequest(server.url("/check_connect.php")));
    EXPECT_THROW(monitor.setPollInterval(-1), Error);
    EXPECT_THROW(monitor.setPollInterval(std::numeric_limits<double>::infinity()), Error);
    EXPECT_EQ(monitor.pollInterval(), 0);
}

} // namespace
