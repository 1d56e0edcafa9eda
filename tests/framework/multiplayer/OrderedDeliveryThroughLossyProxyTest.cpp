#include "framework/multiplayer/MultiPlayerFixture.h"
#include "support/FrameProxy.h"

#include <chrono>

namespace multiplayertest {
namespace {

// Counts the streamed commands and checks each comes once, in order.
class InOrder : public Recorder {
public:
    std::int64_t next = 1;
    std::int64_t outOfOrder = 0;
    void commandReceived(std::int32_t sender, const std::string& c, const nlohmann::json& data) override {
        if (c != "tick") {
            Recorder::commandReceived(sender, c, data);
            return;
        }
        if (data == nlohmann::json::array({next})) {
            ++next;
        } else {
            ++outOfOrder;
        }
    }
};

class OrderedDeliveryThroughLossyProxy : public MultiPlayerSuite {};

TEST_F(OrderedDeliveryThroughLossyProxy, EveryCommandArrivesOnceInOrderWhenATenthOfTheFramesGoWrong) {
    constexpr std::int64_t kCommands = 100000;
    constexpr std::int64_t kAhead = 5000; // how far the stream is asked beyond what has arrived
    testsupport::FrameProxy proxy(server().port());
    InOrder delegate;
    auto client = makeClient(delegate);
    enterLobby(*client, delegate, "", proxy.port());
    client->executeServerCommand("Probe", "control", {}, true);
    ASSERT_TRUE(waitFor([&] { return client->library().framesReceived() > 0; }));
    loop.runUntil([] { return false; }, 100); // the control notice is in before the faults start

    proxy.setFaultRate(0.10);
    std::int64_t asked = 0;
    const auto started = std::chrono::steady_clock::now();
    while (delegate.next <= kCommands && delegate.outOfOrder == 0) {
        ASSERT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(240)) << "at " << delegate.next;
        const std::int64_t want = std::min(delegate.next - 1 + kAhead, kCommands);
        const std::int64_t before = delegate.next;
        if (want > asked) {
            asked = want;
            client->executeServerCommand("Probe", "stream", {asked}, true);
        }
        if (!loop.runUntil([&] { return delegate.next > before; }, 100)) {
            // Stalled: a lost request is asked again, and the reclaim timer's time passes on the fake clock.
            client->executeServerCommand("Probe", "stream", {asked}, true);
            loop.advance(framework::MultiPlayerClient::TIME_RECLAIM_MESSAGE);
        }
    }
    EXPECT_EQ(delegate.outOfOrder, 0);
    EXPECT_EQ(delegate.next, kCommands + 1);
    const auto counts = proxy.counts();
    EXPECT_GT(counts.dropped, 1000u);
    EXPECT_GT(counts.duplicated, 1000u);
    EXPECT_GT(counts.reordered, 1000u);
    EXPECT_TRUE(delegate.errors.empty()) << delegate.errors.front();
}

} // namespace
} // namespace multiplayertest
