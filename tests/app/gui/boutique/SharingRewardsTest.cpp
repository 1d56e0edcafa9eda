// The sharing rewards on the real stand-in: a share the share sheet reports done is credited once by the server,
// a cancelled one reports nothing; the popup and the screen are left by their close button and the back key.

#include "app/core/PopMessageMgr.h"
#include "app/core/PopupDescriptor.h"
#include "app/core/ScreenMgr.h"
#include "app/core/ServerDefMgr.h"
#include "app/gui/boutique/ShopPopupFixture.h"
#include "app/gui/boutique/SocialOffer.h"
#include "app/gui/player/PlayerInfos.h"
#include "framework/mobile/ConfigXMLManager.h"
#include "platform/services/RecordingShareSheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace apptest {
namespace {

using json = nlohmann::json;
using platform::RecordingShareSheet;
using platform::ShareSheet;

class SharingRewards : public ShopPopups {
protected:
    void SetUp() override {
        ShopPopups::SetUp();
        ShareSheet::provider().install(sheet_);
    }
    void TearDown() override {
        ShopPopups::TearDown();
        ShareSheet::provider().reset();
    }

    // Taps the tier's row and lets the share and its report end.
    void shareTier(const std::string& root, const std::string& type) {
        clickDrawn(root + "/tier_" + type);
        EXPECT_TRUE(waitFor([this] { return !app->screenMgr()->loadingScreen() && sheet_->pendingAnswers() == 0; }));
        advance(1000);
    }
    std::vector<json> shares(const std::string& operation) const {
        std::vector<json> out;
        for (const auto& call : sheet_->calls().calls()) {
            if (call.operation == operation) {
                out.push_back(call.args);
            }
        }
        return out;
    }

    std::shared_ptr<RecordingShareSheet> sheet_ = std::make_shared<RecordingShareSheet>();
};

TEST_F(SharingRewards, AShareReportedDoneIsCreditedOnceAndACancelledOneReportsNothing) {
    ASSERT_NO_FATAL_FAILURE(openHome({{"coins", 4}, {"cash", 10}}));
    app->screenMgr()->chargerBoutiqueSocial(true);
    ASSERT_TRUE(waitFor([] { return shownType() == "social"; }));
    advance(1000);
    for (const char* type : {"facebook", "twitter", "email", "rater"}) {
        EXPECT_TRUE(find(std::string("banqueSocial/tier_") + type)) << type;
    }
    writeScreenshot("sharing-rewards.png");

    shareTier("banqueSocial", "email");
    ASSERT_EQ(shares("email").size(), 1u);
    const std::string body = shares("email")[0][0].get<std::string>();
    const json code = app->playerInfo()->get("code_parrainage");
    ASSERT_TRUE(code.is_string()) << code;
    EXPECT_NE(body.find("?parrain=" + code.get<std::string>() + "&aw=mailshare"), std::string::npos) << body;
    const std::string version = framework::ConfigXMLManager::getOption("__.versionNumber");
    ASSERT_EQ(requestsOf(app::SocialOffer::ACTION_SHARED).size(), 1u);
    EXPECT_EQ(requestsOf(app::SocialOffer::ACTION_SHARED)[0], json::array({"email", version}));
    EXPECT_EQ(server()["cash"], 60) << "the tier's crystals, the sponsor reward for a tier without";
    expectBalancesAsTheServer();

    // The same tier again in the same day: reported, credited nothing.
    shareTier("banqueSocial", "email");
    EXPECT_EQ(requestsOf(app::SocialOffer::ACTION_SHARED).size(), 2u);
    EXPECT_EQ(server()["cash"], 60);
    expectBalancesAsTheServer();

    // A tweet goes out with the server's short link; cancelled, it reports nothing.
    sheet_->script().push("tweet", platform::ServiceOutcome::cancelled());
    shareTier("banqueSocial", "twitter");
    ASSERT_EQ(shares("tweet").size(), 1u);
    EXPECT_NE(shares("tweet")[0][0].get<std::string>().find(standin().baseUrl() + "s/"), std::string::npos)
        << shares("tweet")[0][0];
    ASSERT_EQ(requestsOf(app::SocialOffer::ACTION_SHORTEN).size(), 1u);
    EXPECT_NE(requestsOf(app::SocialOffer::ACTION_SHORTEN)[0][0].get<std::string>().find("&aw=twshare"),
              std::string::npos);
    EXPECT_EQ(requestsOf(app::SocialOffer::ACTION_SHARED).size(), 2u);

    clickDrawn("banqueSocial/btnClose");
    EXPECT_TRUE(waitFor([] { return shownType().empty(); }));
}

TEST_F(SharingRewards, ASecondTapWhileAShareIsOnItsWayStartsNothingAndTheBackKeyLeaves) {
    ASSERT_NO_FATAL_FAILURE(openHome({{"cash", 0}}));
    sheet_->script().push("feedPost", platform::ServiceOutcome::success(nullptr, 5000));
    app->screenMgr()->chargerBoutiqueSocial(true);
    ASSERT_TRUE(waitFor([] { return shownType() == "social"; }));
    advance(1000);
    clickDrawn("banqueSocial/tier_facebook");
    advance(100);
    // The overlay is up; a tap that reaches the offer anyway shares nothing more.
    pressBack();
    EXPECT_EQ(shownType(), "social") << "the back key waits for the share";
    EXPECT_TRUE(waitFor([this] { return !app->screenMgr()->loadingScreen(); }));
    advance(1000);
    EXPECT_EQ(shares("feedPost").size(), 1u);
    EXPECT_EQ(server()["cash"], 50);
    expectBalancesAsTheServer();
    pressBack();
    EXPECT_TRUE(waitFor([] { return shownType().empty(); }));
}

TEST_F(SharingRewards, TheScreenListsWhatTheSheetCanShareAndLeadsHome) {
    sheet_->setAvailable(ShareSheet::Kind::Tweet, false);
    ASSERT_NO_FATAL_FAILURE(openHome({{"cash", 0}}));
    for (const bool back : {false, true}) {
        SCOPED_TRACE(back);
        app->screenMgr()->chargerBoutiqueSocial();
        ASSERT_TRUE(waitForScreen("boutiqueSocial"));
        advance(1000);
        EXPECT_TRUE(find("boutiqueSocial/tier_email"));
        EXPECT_FALSE(find("boutiqueSocial/tier_twitter")) << "no tweet sheet here";
        if (back) {
            pressBack();
        } else {
            clickDrawn("boutiqueSocial/btnClose");
        }
        EXPECT_TRUE(waitForScreen("welcome"));
        advance(1000);
    }
}

TEST(SocialOfferTiers, TheRatingOnceClaimedAndTheGenericTierAreLeftOutAndCrystalsDefault) {
    app::ServerDefMgr::setDefines({{"REWARD_CASH_PARRAIN", 50}});
    const json define = json::array({{{"type", "twitter"}, {"nb_cash", 0}},
                                     {{"type", "generic"}, {"nb_cash", 5}},
                                     {{"type", "rater"}, {"nb_cash", 20}},
                                     {{"type", "email"}}});
    RecordingShareSheet sheet;
    const auto types = [](const std::vector<json>& tiers) {
        std::vector<std::string> out;
        for (const json& tier : tiers) {
            out.push_back(tier["type"].get<std::string>() + ":" + tier["nb_cash"].dump() + "@" + tier["index"].dump());
        }
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(types(app::SocialOffer::tiers(define, &sheet, false)), (V{"twitter:50@0", "rater:20@2", "email:50@3"}));
    EXPECT_EQ(types(app::SocialOffer::tiers(define, &sheet, true)), (V{"twitter:50@0", "email:50@3"}));
    EXPECT_EQ(types(app::SocialOffer::tiers(define, nullptr, true)).size(), 4u) << "no sheet: every tier";
    app::ServerDefMgr::setDefines(nullptr);
}

} // namespace
} // namespace apptest
