#include "platform/services/OfferWall.h"
#include "platform/core/Settings.h"
#include "platform/display/BitmapData.h"
#include "platform/net/HttpClient.h"
#include "platform/services/Opener.h"
#include "platform/services/RecordingOpener.h"
#include "platform/services/StandinOfferWall.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"
#include "support/StandinProcess.h"

#include "NetTestServer.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::OfferWall;
using platform::StandinOfferWall;

TEST(OfferWallKeys, OnlyAUuidKeyAndATwentyCharacterSecretConnect) {
    // The key is groups of 8, 4, 4, 4 and 12 hexadecimal digits in either case, and the secret is
    // exactly twenty letters or digits. The refused rows before the empty one spoil one of the two
    // and leave the other good, so neither can excuse the other.
    const struct {
        const char* key;
        const char* pass;
        bool ok;
    } cases[] = {
        {"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d", "Dzz0iosWallSecret001", true},
        {"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D", "ABCDEFGHIJ0123456789", true},
        {"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4", "Dzz0iosWallSecret001", false},   // a group short
        {"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4dd", "Dzz0iosWallSecret001", false}, // one too many
        {"0a1b2c3d_4e5f-4a6b-8c7d-9e0f1a2b3c4d", "Dzz0iosWallSecret001", false},  // not a dash
        {"0a1b2c3g-4e5f-4a6b-8c7d-9e0f1a2b3c4d", "Dzz0iosWallSecret001", false},  // not hexadecimal
        {"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d", "Dzz0iosWallSecret00", false},   // 19
        {"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d", "Dzz0iosWallSecret0-1", false},  // not a letter or digit
        {"", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OfferWall::wellFormed({c.key, c.pass}), c.ok) << c.key << " " << c.pass;
    }
}

TEST(OfferWallPoints, TheServicesAnswerGivesWholePointsAndAKnownFullScreenKindOrIsRefused) {
    using View = OfferWall::View;
    // A refusal covers the whole answer: an unknown fullscreen kind loses the points too, instead
    // of giving them without an ad. Numbers must be whole, not negative and within 64 bits, so
    // 1.5, -3 and 1e300 are refused, as is "40" in quotes.
    const struct {
        const char* body;
        std::int64_t earned; // -1: refused
        std::int64_t balance;
        std::optional<View> ready;
    } cases[] = {
        {R"({"earned": 40, "balance": 55})", 40, 55, std::nullopt},
        {R"({"earned": 0, "balance": 0})", 0, 0, std::nullopt},
        {R"({"earned": 0, "balance": 5, "fullscreen": "ad"})", 0, 5, View::FullScreenAd},
        {R"({"earned": 0, "balance": 5, "fullscreen": "video"})", 0, 5, View::Video},
        {R"({"earned": 0, "balance": 5, "fullscreen": "jackpot"})", -1, 0, std::nullopt},
        {R"({"earned": 0, "balance": 5, "fullscreen": true})", -1, 0, std::nullopt},
        {R"({"earned": 40})", -1, 0, std::nullopt},
        {R"({"earned": -3, "balance": 5})", -1, 0, std::nullopt},
        {R"({"earned": 3, "balance": -5})", -1, 0, std::nullopt},
        {R"({"earned": 1.5, "balance": 5})", -1, 0, std::nullopt},
        {R"({"earned": "40", "balance": 5})", -1, 0, std::nullopt},
        {R"({"earned": 1e300, "balance": 5})", -1, 0, std::nullopt},
        {R"({})", -1, 0, std::nullopt},
        {R"([40])", -1, 0, std::nullopt},
        {"not json", -1, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto points = StandinOfferWall::pointsOf(c.body);
        // The -1 in the table stands for "no value". The assertion stops the test on a mismatch,
        // before a missing result could be read.
        ASSERT_EQ(points.has_value(), c.earned >= 0) << c.body;
        if (points) {
            EXPECT_EQ(points->earned, c.earned) << c.body;
            EXPECT_EQ(points->balance, c.balance) << c.body;
            EXPECT_EQ(points->ready, c.ready) << c.body;
        }
    }
}

// The layer against a real stand-in, its pages handed to a recording opener.
class StandinOfferWallTest : public testing::Test {
protected:
    using Event = OfferWall::Event;
    using View = OfferWall::View;

    void SetUp() override {
        standin.start();
        loop.makeCurrent();
        platform::Settings::instance().set("offerwall.address", standin.baseUrl());
        platform::Opener::provider().install(opener);
        player = standin.control("POST", "players", {{"pseudo", "Waller"}, {"password", "secret1"}})["id"]
                     .get<std::int64_t>();
        user = std::to_string(player) + "_1_fr";
        wall->setListener([this](const OfferWall::Notice& notice) { notices.push_back(notice); });
        ASSERT_TRUE(wall->connect({"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d", "Dzz0iosWallSecret001"}, {}));
        wall->setUserId(user);
    }
    void TearDown() override {
        // The settings and the opener provider are shared by the whole process, so what SetUp put
        // there would otherwise reach later tests.
        platform::Settings::instance().erase("offerwall.address");
        platform::Opener::provider().reset();
    }
    // Every request answered and what follows told.
    void settle() {
        // A failed assertion here leaves only this helper, and the calling test goes on to its own
        // checks.
        ASSERT_TRUE(loop.runUntil([] { return platform::HttpClient::instance().activeTransfers() == 0; }));
        loop.advance(1);
    }
    // Keeps the kinds in order of arrival; tests that need a view, an amount or a banner read the
    // notices themselves.
    std::vector<Event> events() const {
        std::vector<Event> out;
        for (const auto& notice : notices) {
            out.push_back(notice.event);
        }
        return out;
    }
    httplib::Result get(const std::string& path) const {
        httplib::Client client(standin.host(), standin.port());
        return client.Get(path);
    }

    // Declared first and so destroyed last, after the wall and the loop that talk to it.
    testsupport::StandinProcess standin;
    platform::Loop loop{std::make_shared<platform::FakeClock>()};
    std::shared_ptr<platform::RecordingOpener> opener = std::make_shared<platform::RecordingOpener>();
    std::shared_ptr<StandinOfferWall> wall = std::make_shared<StandinOfferWall>();
    std::vector<OfferWall::Notice> notices;
    std::int64_t player = 0;
    std::string user;
};

TEST_F(StandinOfferWallTest, TheBannerIsThePictureOfTheAskedSize) {
    const struct {
        int width, height;
        bool served;
    } cases[] = {{320, 50, true}, {640, 100, true}, {300, 50, false}};
    for (const auto& c : cases) {
        notices.clear();
        wall->setBannerSize(c.width, c.height);
        wall->requestBanner();
        settle();
        ASSERT_EQ(events(), std::vector<Event>{c.served ? Event::DisplayBanner : Event::DisplayBannerFailed})
            << c.width;
        if (c.served) {
            // Index 0 exists because the assertion above found exactly one event.
            const auto& banner = notices[0].banner;
            ASSERT_TRUE(banner);
            EXPECT_EQ(banner->width(), c.width);
            EXPECT_EQ(banner->height(), c.height);
            // The top byte of a pixel is its alpha, and 0xFF is fully opaque. The middle of the
            // picture is sampled, for 320 by 50 the pixel at 160, 25.
            EXPECT_EQ(banner->getPixel32(c.width / 2, c.height / 2) >> 24, 0xFFu) << "drawn, not left empty";
        }
    }
    // The stand-in checks the user as on its other routes.
    EXPECT_EQ(get("/offerwall/banner?user=99999999_1_fr&width=320&height=50")->status, 404);
    // A well-formed id of an unknown player gives 404, while an id whose first part is not a
    // number gives 400.
    EXPECT_EQ(get("/offerwall/banner?user=x_1_fr&width=320&height=50")->status, 400);
}

TEST_F(StandinOfferWallTest, ABannerThatIsNotAPictureOfTheAskedSizeIsAFailure) {
    wall->setBannerSize(320, 50);
    // The stand-in's banner spoilt on the way.
    standin.setFault({{"path", "/offerwall/banner"}, {"kind", "notJson"}, {"times", 1}});
    // The fault is set for one time and this request uses it up, so the direct get further down
    // receives a real picture.
    wall->requestBanner();
    settle();
    EXPECT_EQ(events(), std::vector<Event>{Event::DisplayBannerFailed});

    // Bytes no stand-in sends, from a server of the test's.
    const auto large = get("/offerwall/banner?user=" + user + "&width=640&height=100");
    ASSERT_TRUE(large && large->status == 200);
    // 160 by 25 is a valid PNG with the same proportions as 320 by 50, and so is the 640 by 100
    // one. A check of the shape alone would let both through.
    const std::vector<std::uint8_t> small = platform::BitmapData(160, 25, false, 0xFF336699).encodePNG();
    const std::string smaller(small.begin(), small.end());
    const struct {
        const char* name;
        std::string body;
        int status;
    } cases[] = {
        {"a picture cut short", large->body.substr(0, large->body.size() / 2), 200},
        {"a larger picture", large->body, 200},
        {"a smaller picture", smaller, 200},
        {"empty", "", 200},
        {"an error with a picture", large->body, 500},
    };
    for (const auto& c : cases) {
        // A new server for each case, declared before the setting that points to it. The setting
        // is therefore put back before the server stops, and settle has finished the request
        // before either goes.
        nettest::LoopbackServer server;
        server.http().Get("/offerwall/banner", [&c](const httplib::Request&, httplib::Response& res) {
            res.status = c.status;
            res.set_content(c.body, "image/png");
        });
        const nettest::SettingScope address("offerwall.address", server.url("/"));
        notices.clear();
        wall->requestBanner();
        settle();
        EXPECT_EQ(events(), std::vector<Event>{Event::DisplayBannerFailed}) << c.name;
    }
}

TEST_F(StandinOfferWallTest, AFullScreenAdQueuedForThePlayerIsReportedReadyOnceAndOpensItsPage) {
    // A video differs from an ad by one more event, VideoStarted, between the opening and the
    // closing.
    const struct {
        const char* kind;
        View view;
        std::vector<Event> shown;
    } cases[] = {
        {"ad", View::FullScreenAd, {Event::ViewOpening, Event::ViewOpened, Event::ViewClosing, Event::ViewClosed}},
        {"video",
         View::Video,
         {Event::ViewOpening, Event::ViewOpened, Event::VideoStarted, Event::ViewClosing, Event::ViewClosed}},
    };
    for (const auto& c : cases) {
        notices.clear();
        EXPECT_EQ(standin.control("POST", "offerwall/fullscreen", {{"user", user}, {"kind", c.kind}})["queued"],
                  c.kind);
        wall->requestPoints();
        settle();
        // The balance comes first, so the ready notice with its view is at index 1. The player has
        // completed no offer, hence no PointsEarned.
        ASSERT_EQ(events(), (std::vector<Event>{Event::PointsBalance, Event::FullScreenAdReady})) << c.kind;
        EXPECT_EQ(notices[1].view, c.view);
        notices.clear();
        wall->requestPoints();
        settle();
        EXPECT_EQ(events(), std::vector<Event>{Event::PointsBalance}) << "reported once";

        // The opener keeps the addresses of earlier rounds, so the test looks for one more than
        // before rather than for a total.
        const std::size_t opened = opener->opened().size();
        notices.clear();
        wall->showFullScreenAd();
        settle();
        ASSERT_EQ(opener->opened().size(), opened + 1);
        const std::string page = opener->opened().back();
        EXPECT_NE(page.find("/offerwall/fullscreen?user=" + user), std::string::npos) << page;
        EXPECT_EQ(events(), c.shown) << c.kind;
        for (const auto& notice : notices) {
            EXPECT_EQ(notice.view, c.view);
        }
        // The recorded address is cut down to its path and query, since get already knows the
        // host. The opener only recorded it, so this is the first visit and uses the page up.
        const auto shown = get(page.substr(page.find("/offerwall/")));
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->status, 200);
        EXPECT_EQ(get(page.substr(page.find("/offerwall/")))->status, 404) << "shown once";
    }
    // Nothing ready: nothing opens.
    notices.clear();
    // Both queued ads have been shown by now, so the request must fail without reaching the
    // opener.
    const std::size_t opened = opener->opened().size();
    wall->showFullScreenAd();
    settle();
    EXPECT_EQ(events(), std::vector<Event>{Event::FullScreenAdFailed});
    EXPECT_EQ(opener->opened().size(), opened);
}

TEST_F(StandinOfferWallTest, EarnedPointsAndTheBalanceComeFromTheStandinsCredits) {
    httplib::Client service(standin.host(), standin.port());
    // The balance is the running total and earned is what came in since the last request: install
    // gives 40 and 40, then video gives 45 and 5.
    const struct {
        const char* offer;
        std::int64_t balance, earned;
    } completed[] = {{"install", 40, 40}, {"video", 45, 5}};
    for (const auto& c : completed) {
        notices.clear();
        ASSERT_TRUE(service.Post("/_control/offerwall/complete",
                                 nlohmann::json{{"user", user}, {"offer", c.offer}}.dump(), "application/json"));
        wall->requestPoints();
        settle();
        ASSERT_EQ(events(), (std::vector<Event>{Event::PointsBalance, Event::PointsEarned})) << c.offer;
        EXPECT_EQ(notices[0].amount, c.balance);
        EXPECT_EQ(notices[1].amount, c.earned);
    }
    notices.clear();
    // An answer that cannot be read gives a single failure, with no balance or earned notice
    // beside it.
    standin.setFault({{"path", "/offerwall/points"}, {"kind", "notJson"}, {"times", 1}});
    wall->requestPoints();
    settle();
    EXPECT_EQ(events(), std::vector<Event>{Event::PointsBalanceFailed});
}

} // namespace
