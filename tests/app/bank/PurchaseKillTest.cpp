#include "support/AppPeerProcess.h"
#include "support/ChildProcess.h"
#include "support/StandinSuite.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace {

using nlohmann::json;

enum class Step { AfterPayment, BeforeTheBanksAnswer, AfterTheAnswer };

struct Case {
    const char* name;
    Step step;
};

constexpr int kKillsPerStep = 34;
constexpr std::int64_t kPackPlix = 60;

// The app killed with SIGKILL in the middle of a plix purchase, again and again, each time started again on the same
// storage against the same store and bank: every sale the store took is credited once, none twice and none lost.
// The app runs in a peer process so that nothing of it runs after the kill; each start is the next purchase's too.
// The three stores take turns.
class PurchaseKill : public testsupport::StandinSuite, public testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        testsupport::StandinSuite::SetUp();
        storageRoot_ = testsupport::ChildProcess::makeTempDir("doz-purchase-kill");
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(storageRoot_, ignored);
        testsupport::StandinSuite::TearDown();
    }

    // The app as the store's device runs it, logged in as that device's player, on its home screen.
    void startOn(testsupport::AppPeerProcess& peer, const std::string& store) {
        const std::string device = store == "apple" ? "iphone" : store == "google" ? "android-phone" : "amazon-tablet";
        peer.start(standin().baseUrl(), {"--storage", (storageRoot_ / store).string(), "--device-profile", device});
        peer.call("login kill-" + store);
        peer.call("wait welcome 600");
    }
    json sales() const { return standin().control("GET", "/_control/store/sales")["sales"]; }
    json bank() const { return standin().control("GET", "/_control/bank/credits"); }
    std::int64_t coinsOf(std::int64_t player) const {
        return standin().control("GET", "players/" + std::to_string(player))["coins"].get<std::int64_t>();
    }
    // Polls the stand-in until the condition holds, for at most thirty seconds of real time.
    static bool until(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
        }
        return true;
    }
    // The peer's loop turned until the bank holds as many credits as the store made sales.
    void creditEverySale(testsupport::AppPeerProcess& peer) {
        for (int i = 0; i < 100 && bank()["credits"].size() < sales().size(); ++i) {
            peer.call("advance 500");
        }
    }
    // Each sale once among the credits, to the store's player, and the balance up by each pack once.
    void expectEverySaleCreditedOnce(const std::map<std::string, std::int64_t>& players,
                                     const std::map<std::string, std::int64_t>& startCoins) {
        const json all = sales();
        const json credits = bank()["credits"];
        std::map<std::string, int> creditsOf;
        for (const json& credit : credits) {
            ++creditsOf[credit["store"].get<std::string>() + "/" + credit["transaction"].get<std::string>()];
            EXPECT_EQ(credit["player"], players.at(credit["store"].get<std::string>())) << credit.dump();
        }
        std::map<std::string, std::int64_t> sold;
        for (const json& sale : all) {
            const std::string store = sale["store"].get<std::string>();
            ++sold[store];
            EXPECT_EQ((creditsOf[store + "/" + sale["publicId"].get<std::string>()]), 1) << sale.dump();
        }
        EXPECT_EQ(credits.size(), all.size());
        for (const auto& [store, player] : players) {
            EXPECT_EQ(coinsOf(player) - startCoins.at(store), sold[store] * kPackPlix) << store;
        }
    }

    std::filesystem::path storageRoot_;
};

TEST_P(PurchaseKill, EverySaleIsCreditedOnceWhereverTheAppIsKilled) {
    std::map<std::string, std::int64_t> players;
    std::map<std::string, std::int64_t> startCoins;
    for (const std::string store : {"apple", "google", "amazon"}) {
        players[store] = standin().control(
            "POST", "players", {{"pseudo", "Kill" + store}, {"device", "kill-" + store}, {"tutoriel", nullptr}})["id"];
        startCoins[store] = coinsOf(players[store]);
    }
    int killedMidway = 0;
    for (int kill = 0; kill < kKillsPerStep; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const std::string store = kill % 3 == 0 ? "apple" : kill % 3 == 1 ? "google" : "amazon";
        testsupport::AppPeerProcess peer;
        startOn(peer, store);
        // What an earlier kill left is reported during the start.
        creditEverySale(peer);
        const std::size_t soldBefore = sales().size();
        const std::size_t creditedBefore = bank()["credits"].size();
        const std::int64_t receivedBefore = bank()["received"].get<std::int64_t>();
        const Step step = GetParam().step;
        standin().control("POST", "/_control/bank/hold", {{"on", step == Step::BeforeTheBanksAnswer}});
        peer.call("buy packPlix1");
        // The tap on Buy and what follows it run while the stand-in is watched for the moment to kill.
        peer.send("click paymentSheet/btnBuy");
        const bool reached = until([&] {
            switch (step) {
            case Step::AfterPayment:
                return sales().size() > soldBefore;
            case Step::BeforeTheBanksAnswer:
                return bank()["received"].get<std::int64_t>() > receivedBefore;
            case Step::AfterTheAnswer:
                return bank()["credits"].size() > creditedBefore;
            }
            return false;
        });
        ASSERT_TRUE(reached) << peer.output();
        peer.kill();
        killedMidway += bank()["credits"].size() < sales().size() ? 1 : 0;
        // The bank answers what it held, to an app that is gone.
        standin().control("POST", "/_control/bank/hold", {{"on", false}});
    }
    // Started once more, each store's app reports what is left, and then nothing more.
    for (const std::string store : {"apple", "google", "amazon"}) {
        testsupport::AppPeerProcess peer;
        startOn(peer, store);
        creditEverySale(peer);
        peer.call("advance 5000");
        peer.stop();
    }
    expectEverySaleCreditedOnce(players, startCoins);
    EXPECT_EQ(sales().size(), static_cast<std::size_t>(kKillsPerStep));
    // A kill while the bank held the report left every sale to credit on a later start.
    if (GetParam().step == Step::BeforeTheBanksAnswer) {
        EXPECT_EQ(killedMidway, kKillsPerStep);
    }
}

INSTANTIATE_TEST_SUITE_P(EachStep, PurchaseKill,
                         testing::Values(Case{"AfterPayment", Step::AfterPayment},
                                         Case{"BeforeTheBanksAnswer", Step::BeforeTheBanksAnswer},
                                         Case{"AfterTheAnswer", Step::AfterTheAnswer}),
                         [](const testing::TestParamInfo<Case>& c) { return std::string(c.param.name); });

} // namespace
